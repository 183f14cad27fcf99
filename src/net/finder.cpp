// Finding servers.
#include "net/finder.h"

#include <SDL_net.h>

#include "core/state.h"
#include "net/codec.h"
#include "net/session.h"
#include "net/transport.h"

TFoundServer Found[MaxFound];
int FoundCount = 0;
bool FindLan = false;
uint32_t FindRound = 0;

namespace {

// The answers the finder takes in one call; a flood of others waits for the next.
constexpr int AnswersPerCall = 256;

// A server's answer read whole into `s`; false for anything else.
bool ReadAnswer(TFoundServer& s) {
  if (NetGetByte() != MsgFound) return false;
  s.Protocol = NetGetByte();
  s.Instance = NetGetLong();
  s.Port = NetGetWord();
  s.Mode = NetGetByte();
  s.Players = NetGetByte();
  s.Open = NetGetByte();
  s.Running = NetGetBool();
  s.Name = NetGetString();
  // A later version may add fields at the end: they are left unread.
  return !NetOverrun && s.Protocol >= SessionVersion && s.Instance != 0 && s.Port != 0 && s.Mode <= ModeCoop &&
         s.Players + s.Open <= MaxSeat && s.Name.size() <= PlayerNameLength;
}

void SendQuery(uint32_t host, uint16_t port) {
  NetResetCursor();
  NetPutByte(MsgFind);
  while (NetCursor < FindQuerySize) NetPutByte(0);
  NetSendFind(host, port);
}

}  // namespace

void ClearFound() { FoundCount = 0; }

void AskForServers(uint32_t host, uint16_t port) {
  FindRound += 1;
  if (host != 0) {
    SendQuery(host, port);
    return;
  }
  uint16_t findPort = 0;
  SDLNet_Write16(FindPort, &findPort);
  SendQuery(ParseIPv4("127.255.255.255"), findPort);
  if (FindLan) SendQuery(ParseIPv4("255.255.255.255"), findPort);
}

void TakeFoundAnswers() {
  for (int n = 0; n < AnswersPerCall && NetReceiveFind() > 0; ++n) {
    TFoundServer s{};
    if (!ReadAnswer(s)) continue;
    s.Host = NetSenderHost();
    s.Round = FindRound;
    int i = 0;
    while (i < FoundCount && Found[i].Instance != s.Instance) ++i;
    if (i == FoundCount) {
      if (FoundCount == MaxFound) continue;
      FoundCount += 1;
    } else {
      s.Host = Found[i].Host;  // one address for a server heard on two: the first
    }
    Found[i] = s;
  }
}

void ForgetSilentServers(uint32_t rounds) {
  int kept = 0;
  for (int i = 0; i < FoundCount; ++i)
    if (FindRound - Found[i].Round < rounds) Found[kept++] = Found[i];
  FoundCount = kept;
}

std::string FoundAddress(const TFoundServer& s) { return FormatIPv4(s.Host) + ":" + std::to_string(s.Port); }
