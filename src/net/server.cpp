// The server side of a LAN match.
#include "net/server.h"

#include <algorithm>
#include <string>

#include "core/messages.h"
#include "core/setup.h"
#include "core/state.h"
#include "net/codec.h"
#include "net/transport.h"

namespace {

bool RemoteHuman(uint8_t s) { return s != LocalPlayer && Players[s].Controller == ControllerHuman; }

// What a join carries after its version byte.
struct TJoin {
  std::string Name;
  uint8_t Team;
  bool Ready;
  uint32_t Confirmed;  // the lines of the message list the machine holds
};

// Reads the rest of a join; false when it is not whole or asks for a team no player
// can have (team 0 would be the neutral seat's).
bool ReadJoin(TJoin& j) {
  // A name or a line longer than any player can type is cut to that length: the
  // roster and the message lines relay them, and a 256-character line would go out
  // with a length byte of 0.
  j.Name = NetGetString().substr(0, PlayerNameLength);
  j.Team = NetGetByte();
  j.Ready = NetGetBool();
  j.Confirmed = NetGetLong();
  return NetReadExactly() && j.Team >= 1 && j.Team <= MaxSeat;
}

// A machine confirms lines only up to what the list holds, and never takes one back.
void Confirm(TPlayer& p, uint32_t t) {
  if (p.MessagesAcked <= t && t <= MessageCount) p.MessagesAcked = t;
}

void SendCode(uint8_t code, uint32_t host, uint16_t port) {
  NetResetCursor();
  NetPutByte(code);
  NetSend(host, port);
}

void SendRoster(uint8_t s) {
  NetResetCursor();
  NetPutByte(MsgRoster);
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    NetPutString(P.Name);
    NetPutByte(P.Team);
    NetPutByte(P.Controller);
    NetPutBool(P.Ready != 0);
    NetPutWord(uint16_t(P.Silence));
  }
  NetPutByte(s);
  NetSend(Players[s].PeerHost, Players[s].PeerPort);
}

void TakeJoin(uint8_t s, const TJoin& j) {
  TPlayer& P = Players[s];
  P.Name = j.Name;
  P.Team = GameMode == ModeCoop ? 1 : j.Team;
  P.Ready = j.Ready;
  Confirm(P, j.Confirmed);
  // The roster goes out during a match too: a seat swapped just before the start must
  // reach its machine, or it would read its state messages as another seat's.
  SendRoster(s);
  if (MatchRunning) SendCode(MsgStarted, P.PeerHost, P.PeerPort);
}

// A datagram from a machine without a seat. Only a whole join of our version, in the
// lobby, takes a seat, so that a stray datagram or a machine we cannot speak with never
// takes a seat from the computer; a machine still playing a match that has ended here
// is told so.
void TakeStranger(uint8_t code, uint32_t host, uint16_t port) {
  if (MatchRunning) return;
  if (code == MsgJoin) {
    TJoin j;
    if (NetGetByte() != ProtocolVersion || !ReadJoin(j)) return;
    const uint8_t s = AssignSeat(host, port);
    if (s != 0) TakeJoin(s, j);
  } else if (code == MsgSync) {
    NetGetByte();
    NetGetLong();
    if (NetReadExactly()) SendCode(MsgStopped, host, port);
  }
}

void TakeMessage(uint8_t s, uint8_t code, uint32_t host, uint16_t port) {
  TPlayer& P = Players[s];
  switch (code) {
    case MsgChat: {
      const std::string text = NetGetString().substr(0, ChatLineLength);
      // the first character of every line names the seat that wrote it
      if (NetReadExactly()) AddMessage(std::string(1, char(s)) + text);
      break;
    }
    case MsgJoin: {
      if (NetGetByte() != ProtocolVersion) {  // a machine we cannot speak with
        P.Controller = ControllerClosed;
        SetSeatController(s);
        break;
      }
      TJoin j;
      if (ReadJoin(j)) TakeJoin(s, j);
      break;
    }
    case MsgCommand: {
      const int16_t x1 = int16_t(NetGetWord()), y1 = int16_t(NetGetWord());
      const int16_t x2 = int16_t(NetGetWord()), y2 = int16_t(NetGetWord());
      const uint8_t command = NetGetByte();
      if (!MatchRunning || !NetReadExactly()) break;
      // the next tick's player pass carries it out, as an order of the server's own player
      P.CmdX1 = x1, P.CmdY1 = y1, P.CmdX2 = x2, P.CmdY2 = y2;
      P.Command = command;
      break;
    }
    case MsgSync: {
      const uint8_t batch = NetGetByte();
      const uint32_t t = NetGetLong();
      if (!NetReadExactly()) break;
      if (!MatchRunning) {
        SendCode(MsgStopped, host, port);
        break;
      }
      P.SyncBatch = batch == 0 ? 1 : batch;
      Confirm(P, t);
      break;
    }
    case MsgPause:
      if (!MatchRunning || !NetReadExactly()) break;
      // a pause made on the server itself can be neither taken over nor lifted from afar
      if (PausedBy == s)
        PausedBy = 0;
      else if (PausedBy != LocalPlayer)
        PausedBy = s;
      break;
    default:
      break;  // not a message a server handles
  }
}

void SendState(uint8_t s) {
  TPlayer& P = Players[s];
  NetResetCursor();
  NetPutByte(MsgState);
  for (const TPlayer& p : Players) NetPutByte(p.Level);
  NetPutByte(P.SyncBatch);
  NetPutWord(P.SyncCursor);
  for (int k = 0; k < P.SyncBatch; ++k) {
    P.SyncCursor = NetNextSlot(P.SyncCursor);  // the sweep goes on from here next time
    NetPutUnit(Units[P.SyncCursor], s);
  }
  NetPutWord(uint16_t(P.BuildCooldown));
  NetPutLong(MatchTime);
  NetPutLong(P.Energy);
  NetPutByte(PausedBy);
  NetSend(P.PeerHost, P.PeerPort);
}

// The newest lines the seat has not confirmed, oldest first. Sending confirms nothing:
// only the machine's own count does.
void SendLines(uint8_t s) {
  const TPlayer& P = Players[s];
  const uint32_t n = std::min<uint32_t>(MessageCount - P.MessagesAcked, LinesPerMessage);
  NetResetCursor();
  NetPutByte(MsgLines);
  NetPutLong(MessageCount);
  NetPutByte(uint8_t(n));
  for (int i = int(n) - 1; i >= 0; --i) NetPutString(MessageLines[i]);
  NetSend(P.PeerHost, P.PeerPort);
}

}  // namespace

uint8_t FindPeerSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (RemoteHuman(s) && P.PeerHost == host && P.PeerPort == port) {
      P.Silence = 0;
      return s;
    }
  }
  return 0;
}

uint8_t AssignSeat(uint32_t host, uint16_t port) {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (s == LocalPlayer || P.Controller == ControllerHuman) continue;
    P.PeerHost = host;
    P.PeerPort = port;
    P.Controller = ControllerHuman;
    SetSeatController(s);
    P.MessagesAcked = 0;
    P.SyncBatch = 0;
    P.SyncCursor = 0;
    return s;
  }
  return 0;
}

void ServerTick() {
  while (NetReceive() > 0) {
    const uint32_t host = NetSenderHost();
    const uint16_t port = NetSenderPort();
    const uint8_t code = NetGetByte();
    const uint8_t seat = FindPeerSeat(host, port);
    if (seat == 0)
      TakeStranger(code, host, port);
    else
      TakeMessage(seat, code, host, port);
  }
  if (Phase30 % 2 == 1) return;  // the rest runs every second tick
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    if (!RemoteHuman(s)) continue;
    if (MatchRunning) SendState(s);
    if (Phase30 == 0 && Players[s].MessagesAcked < MessageCount) SendLines(s);
  }
}
