// The one packet every datagram is built in and read from, its field encoders and
// decoders, and the message catalogue. The transport allocates and frees the packet;
// this module owns the cursor that walks it.
#pragma once

#include <SDL_net.h>

#include <cstdint>
#include <string>

#include "core/state.h"

constexpr int NetBufferSize = 4096;
// The design's protocol, which every peer speaks, and our newer one beside it. A newer
// machine's datagrams carry its session number and its orders' sequence numbers, in
// messages of their own codes that a version-16 peer ignores.
constexpr uint8_t ProtocolVersion = 16;
constexpr uint8_t SessionVersion = 17;
constexpr uint8_t LinesPerMessage = 15;  // the most message lines one datagram relays
// A client syncs, and its server relays lines, on this tick of every 30.
constexpr uint8_t SyncPhase = 0;
// A client resends its chat line halfway between two syncs, as far from the sync that
// confirms the line as can be, so that the server never takes a late copy of it after
// the confirmation, even when the network reorders the two.
constexpr uint8_t ChatResendPhase = (SyncPhase + 15) % 30;

// Message codes. 5 and 9 mean different messages in the two directions.
enum : uint8_t {
  MsgCommand = 2,  // client -> server
  MsgRoster = 3,   // server -> client
  MsgJoin = 4,     // client -> server
  MsgSync = 5,     // client -> server
  MsgStarted = 5,  // server -> client
  MsgState = 6,    // server -> client
  MsgPause = 7,    // client -> server
  MsgStopped = 8,  // server -> client
  MsgChat = 9,     // client -> server
  MsgLines = 9,    // server -> client
  // The newer protocol's. Every one from a client carries its session number right
  // after the code.
  MsgSessionJoin = 10,   // client -> server: the join, with the version byte 17
  MsgSessionSync = 11,   // client -> server
  MsgOrders = 12,        // client -> server: the orders and pause requests not yet acknowledged
  MsgSessionChat = 13,   // client -> server
  MsgSeated = 14,        // server -> client: the roster, to a machine that joined by session
  MsgSessionState = 15,  // server -> client: the state, and the last order taken from the session
  // Finding servers, from any machine, seated or not (net/finder.h).
  MsgFind = 16,   // finder -> server: who serves here? Padded to FindQuerySize bytes
  MsgFound = 17,  // server -> finder: its name, mode, seats, state, protocol and port
  // Watching a match without a seat (net/audience.h, net/watcher.h).
  MsgWatch = 18,        // spectator -> server: its session, the version byte 17 and its name, every 30 ticks
  MsgAdmitted = 19,     // server -> spectator: the seats, the mode and whether a match runs
  MsgNotAdmitted = 20,  // server -> spectator: why not, as a line to show
  MsgWatchState = 21,   // server -> spectator: every seat's units in the sweep, the clock, levels and energy
  MsgWatching = 22,     // server -> player of the newer protocol: how many spectators watch
  // A spectator's copy of the server's replay of the match (net/audience.h, net/watcher.h).
  MsgReplayAsk = 23,   // spectator -> server: its session, the match key it copies and the offset it wants
  MsgReplayPart = 24,  // server -> spectator: the key, the offset, the flags and the file's bytes from there
};

// A replay part carries at most this many of the file's bytes, and a spectator gets at
// most ReplayPartsPerTick parts in a tick however many asks it sends: a part answers one
// ask, to the address the spectator's own watch came from.
constexpr int ReplayPartBytes = 1024;
constexpr int ReplayPartsPerTick = 4;
constexpr int ReplayPartHead = 1 + 4 + 4 + 1 + 2;  // code, key, offset, flags, count
static_assert(ReplayPartHead + ReplayPartBytes <= NetBufferSize);
// The flags of a part.
constexpr uint8_t ReplayComplete = 1;    // the match's end record is written and the file closed
constexpr uint8_t ReplayUnrecorded = 2;  // the server records no replay of this match

// A query is padded to this length and a shorter one is not answered, while an answer
// is at most FindAnswerSize bytes: whatever a query's source claims to be, the answer
// it brings back is never larger than the query itself.
constexpr int FindQuerySize = 32;
constexpr int FindAnswerSize = 1 + 1 + 4 + 2 + 1 + 1 + 1 + 1 + 1 + PlayerNameLength;
static_assert(FindAnswerSize <= FindQuerySize);

// An entry of an orders message: an order, or a pause request (code OrderPause, and
// no coordinates).
constexpr uint8_t OrderPause = 0;
// The most entries one orders message carries; the client waits with more.
constexpr uint8_t OrdersPerMessage = 32;

extern UDPpacket* NetPacket;  // null while the endpoint is closed
// Where the next field is written or read. A message is built from 0 and sent as the
// first NetCursor bytes; a received one is read from 0.
extern int NetCursor;
// Bytes in the datagram last received. A get never reads beyond them, so a short
// datagram cannot make its reader see the bytes of an earlier, longer one.
extern int NetLength;
// Set when a get ran past the end of the received datagram: such a field reads 0, a
// string only the characters that arrived.
extern bool NetOverrun;

void NetResetCursor();
// Each put appends one field if it fits in the buffer, and writes nothing otherwise.
void NetPutByte(uint8_t b);
void NetPutChar(char c);
void NetPutBool(bool b);
void NetPutWord(uint16_t v);  // little-endian, as every multi-byte field
void NetPutLong(uint32_t v);
void NetPutString(const std::string& s);  // a length byte, then the characters
// Each get reads one field; past the end of the datagram it yields 0 and leaves the cursor.
uint8_t NetGetByte();
char NetGetChar();
bool NetGetBool();  // any byte but 0 is true
uint16_t NetGetWord();
uint32_t NetGetLong();
std::string NetGetString();
// True when the message just read was whole: no get ran past the datagram's end and
// no byte follows the last field.
bool NetReadExactly();

// One unit slot as a state message carries it. Only the receiving seat's own units
// carry Group and Selected, only Factories their production, only the receiver's own
// Factories their rally point; a free slot (Hp <= 0) carries nothing more.
struct TUnitRecord {
  int16_t Hp;
  uint8_t Kind;
  int16_t X, Y;  // the sender's drawn position
  uint8_t Owner;
  uint8_t Group;
  bool Selected;
  int16_t Timer;
  uint8_t Product;
  int16_t DestX, DestY;
};

// A receiver no unit belongs to: a spectator's records carry no seat's own fields.
constexpr uint8_t NoReceiver = 255;

// One seat of a roster as the wire carries it.
struct TSeatEntry {
  std::string Name;
  uint8_t Team, Controller;
  bool Ready;
  int16_t Silence;
};
// Every seat's name, team, controller, ready flag and silence, seats 1 to MaxSeat.
void NetPutSeats();
// Reads what NetPutSeats wrote; false when a team or controller is one no seat can have
// (team 0 is the neutral seat's alone: a player in it would share its fog and its fate).
bool NetGetSeats(TSeatEntry (&entries)[MaxSeat + 1]);
// Copies the entries into the player table.
void TakeSeats(const TSeatEntry (&entries)[MaxSeat + 1]);

// The slot after `cursor` in the rotating sweep of a state message: 801 wraps to 1.
uint16_t NetNextSlot(uint16_t cursor);
// Slots from `from` forward to `to` in the rotating sweep, where 0 and 801 are the same
// place (the slot after either is 1).
int SweepDistance(uint16_t from, uint16_t to);
void NetPutUnit(const TUnit& n, uint8_t receiver);
// Fields the record does not carry are left 0.
TUnitRecord NetGetUnit(uint8_t receiver);
// A record whose kind, owner, group and product index the game's tables.
bool ValidRecord(const TUnitRecord& r);
