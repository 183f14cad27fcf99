// Finding servers.
#include "net/finder.h"

#include <SDL_net.h>

#include <random>

#include "core/state.h"
#include "net/codec.h"
#include "net/seats.h"
#include "net/session.h"
#include "net/transport.h"

TFoundServer Found[MaxFound];
int FoundCount = 0;
bool FindLan = false;
uint32_t FindRound = 0;

namespace {

// A finder's host is answered at most this often (about four times a second): enough
// for a lobby and a --find of the same machine, and a flood of queries from one
// address, forged or not, brings back four small answers a second.
constexpr uint32_t FindAnswerTicks = 15;
// Finders answered in one tick, whatever their hosts: a flood under forged addresses
// brings back at most this many answers a tick.
constexpr int FindAnswersPerTick = 4;
// Finders answered lately, by host alone (port 0): a query's source may be forged, and
// one host is answered at most once in FindAnswerTicks whatever ports it claims.
TAnswer FindAnswers[AnswerMemory];
uint32_t FindClock = 0;       // the server tick the count below is for...
int FindAnswersThisTick = 0;  // ...and the finders answered in it
uint32_t ServerInstance = 0;  // names this server to finders while its port is open; 0 until asked

// Seats held by players (the server's own with them when a human plays it), and the
// seats a machine that asks now would be given: none while a match runs.
uint8_t PlayersSeated() {
  uint8_t n = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) n += Players[s].Controller == ControllerHuman;
  return n;
}
uint8_t SeatsOpen() {
  if (MatchRunning) return 0;
  uint8_t n = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) n += s != LocalPlayer && Players[s].Controller != ControllerHuman;
  return n;
}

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

void AnswerFind(uint32_t host, uint16_t port) {
  if (NetLength < FindQuerySize) return;
  if (FindClock != ServerClock) FindClock = ServerClock, FindAnswersThisTick = 0;
  if (FindAnswersThisTick == FindAnswersPerTick || !AnswerDue(FindAnswers, host, 0, FindAnswerTicks)) return;
  FindAnswersThisTick += 1;
  NoteAnswer(FindAnswers, host, 0);
  if (ServerInstance == 0) {
    std::random_device random;
    do ServerInstance = random();
    while (ServerInstance == 0);
  }
  NetResetCursor();
  NetPutByte(MsgFound);
  NetPutByte(NewestProtocol);
  NetPutLong(ServerInstance);
  NetPutWord(NetBoundPort());
  NetPutByte(GameMode);
  NetPutByte(PlayersSeated());
  NetPutByte(SeatsOpen());
  NetPutBool(MatchRunning);
  NetPutString(Players[LocalPlayer].Name.substr(0, PlayerNameLength));
  NetSend(host, port);
}

void ForgetFinders() {
  for (TAnswer& a : FindAnswers) a = TAnswer{};
  FindAnswersThisTick = 0;
  ServerInstance = 0;
}
