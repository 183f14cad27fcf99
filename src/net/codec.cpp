// The packet buffer and the field codec.
#include "net/codec.h"

// Messages are built and parsed field by field through one shared buffer and cursor, so one
// message has to be finished before the next begins. Puts advance the cursor against the buffer's
// capacity, gets against the received length. The seat and unit functions are sequences of these
// calls, and each writer and its reader must keep the same field order and the same conditions,
// because nothing on the wire marks where a field starts.
UDPpacket* NetPacket = nullptr;
int NetCursor = 0;
int NetLength = 0;
bool NetOverrun = false;

namespace {

// Room for n more bytes to write.
bool CanPut(int n) { return NetPacket != nullptr && NetCursor + n <= NetBufferSize; }

// n more bytes to read in this datagram; a miss marks the datagram as short.
bool CanGet(int n) {
  if (NetPacket != nullptr && NetCursor + n <= NetLength) return true;
  // The flag stays set even if a later, smaller get succeeds: with one byte left a word fails, yet
  // a byte can still be read. One check after the last field therefore covers the whole message.
  NetOverrun = true;
  return false;
}

}  // namespace

void NetResetCursor() { NetCursor = 0; }

void NetPutByte(uint8_t b) {
  if (!CanPut(1)) return;
  NetPacket->data[NetCursor] = b;
  NetCursor += 1;
}

void NetPutChar(char c) { NetPutByte(uint8_t(c)); }

void NetPutBool(bool b) { NetPutByte(b ? 1 : 0); }

void NetPutWord(uint16_t v) {
  if (!CanPut(2)) return;
  NetPacket->data[NetCursor] = uint8_t(v);
  NetPacket->data[NetCursor + 1] = uint8_t(v >> 8);
  NetCursor += 2;
}

void NetPutLong(uint32_t v) {
  if (!CanPut(4)) return;
  for (int i = 0; i < 4; ++i) NetPacket->data[NetCursor + i] = uint8_t(v >> (8 * i));
  NetCursor += 4;
}

void NetPutString(const std::string& s) {
  // The length is taken modulo 256 so that it fits its byte and matches the number of characters
  // written: a string of 300 sends 44.
  const uint8_t m = uint8_t(s.size() % 256);
  NetPutByte(m);
  for (int i = 0; i < m && CanPut(1); ++i) NetPutChar(s[i]);  // a full buffer cuts it short
}

uint8_t NetGetByte() {
  if (!CanGet(1)) return 0;
  NetCursor += 1;
  return NetPacket->data[NetCursor - 1];
}

char NetGetChar() { return char(NetGetByte()); }

bool NetGetBool() { return NetGetByte() != 0; }

uint16_t NetGetWord() {
  if (!CanGet(2)) return 0;
  const uint8_t* d = NetPacket->data + NetCursor;
  NetCursor += 2;
  return uint16_t(d[0] | d[1] << 8);
}

uint32_t NetGetLong() {
  if (!CanGet(4)) return 0;
  const uint8_t* d = NetPacket->data + NetCursor;
  NetCursor += 4;
  // Each byte is widened before its shift, since a plain byte would become a signed int and a high
  // one shifted by 24 would reach the sign bit.
  return uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
}

std::string NetGetString() {
  int n = NetGetByte();
  if (NetPacket == nullptr) return {};
  if (NetCursor + n > NetLength) {  // the length claims more than the datagram holds
    NetOverrun = true;
    n = NetLength - NetCursor;
  }
  std::string s(size_t(n), '\0');
  for (char& c : s) c = NetGetChar();  // the reverse of NetPutString's NetPutChar
  return s;
}

// The cursor alone is not enough: a failed get leaves it in place, so it can equal the length
// although a field was missing.
bool NetReadExactly() { return !NetOverrun && NetCursor == NetLength; }

void NetPutSeats() {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    NetPutString(P.Name);
    NetPutByte(P.Team);
    NetPutByte(P.Controller);
    NetPutBool(P.Ready != 0);
    NetPutWord(uint16_t(P.Silence));
  }
}

// Fills only the caller's array, so a rejected roster leaves the player table untouched. A true
// result does not prove the message whole: a missing last silence reads 0 and passes here.
bool NetGetSeats(TSeatEntry (&entries)[MaxSeat + 1]) {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    TSeatEntry& e = entries[p];
    e.Name = NetGetString();
    e.Team = NetGetByte();
    e.Controller = NetGetByte();
    e.Ready = NetGetBool();
    e.Silence = int16_t(NetGetWord());
    if (e.Team < 1 || e.Team > MaxSeat || e.Controller > ControllerComputer) return false;
  }
  return true;
}

void TakeSeats(const TSeatEntry (&entries)[MaxSeat + 1]) {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const TSeatEntry& e = entries[p];
    TPlayer& P = Players[p];
    P.Name = e.Name;
    P.Team = e.Team;
    P.Controller = e.Controller;
    P.Ready = e.Ready;
    P.Silence = e.Silence;
  }
}

uint16_t NetNextSlot(uint16_t cursor) {
  const int next = cursor + 1;  // in int, so that a received 65535 wraps to 1 as well
  return next > MaxUnits ? 1 : uint16_t(next);
}

// The remainder of a negative difference is negative in C++, hence the second step: with 800
// slots, from 798 to 3 gives -795, then 5.
int SweepDistance(uint16_t from, uint16_t to) { return ((int(to) - int(from)) % MaxUnits + MaxUnits) % MaxUnits; }

void NetPutUnit(const TUnit& n, uint8_t receiver) {
  NetPutWord(uint16_t(n.Hp));
  if (n.Hp <= 0) return;
  NetPutByte(n.Kind);
  NetPutWord(uint16_t(n.DrawX));
  NetPutWord(uint16_t(n.DrawY));
  NetPutByte(n.Owner);
  // The owner goes out before this test so that the reader, given the same receiver, can repeat
  // it.
  const bool own = n.Owner == receiver;
  if (own) {
    NetPutByte(n.Group);
    NetPutBool(n.Selected != 0);
  }
  if (n.Kind != KindFactory) return;
  NetPutWord(uint16_t(n.Timer));
  NetPutByte(n.Product);
  if (own) {
    NetPutWord(uint16_t(n.DestX));
    NetPutWord(uint16_t(n.DestY));
  }
}

TUnitRecord NetGetUnit(uint8_t receiver) {
  TUnitRecord r{};
  r.Hp = int16_t(NetGetWord());
  if (r.Hp <= 0) return r;
  r.Kind = NetGetByte();
  r.X = int16_t(NetGetWord());
  r.Y = int16_t(NetGetWord());
  r.Owner = NetGetByte();
  const bool own = r.Owner == receiver;
  if (own) {
    r.Group = NetGetByte();
    r.Selected = NetGetBool();
  }
  if (r.Kind != KindFactory) return r;
  r.Timer = int16_t(NetGetWord());
  r.Product = NetGetByte();
  if (own) {
    r.DestX = int16_t(NetGetWord());
    r.DestY = int16_t(NetGetWord());
  }
  return r;
}

bool ValidRecord(const TUnitRecord& r) {
  constexpr uint8_t GroupCount = 10;
  constexpr uint8_t ProductCount = 3;  // nothing, a Tick, a Tank
  if (r.Hp <= 0) return true;
  return r.Kind >= KindTick && r.Kind <= KindGenerator && r.Owner <= MaxSeat && r.Group < GroupCount &&
         r.Product < ProductCount;
}
