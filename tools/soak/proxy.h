// An impairing UDP relay on 127.0.0.1 between client machines and one server, for the
// soak and the network tests: it delays, loses, copies and reorders datagrams and moves
// a client's flow to a new port, the same way every time for one seed. This module owns
// the relay's sockets, the datagrams it holds, its settings and its counts.
#pragma once

#include <cstdint>

enum : int { ProxyToServer = 0, ProxyToClient = 1 };

constexpr int ProxyFlowLimit = 16;       // client machines one relay serves
constexpr int ProxyHeldLimit = 1024;     // datagrams held back at once
constexpr int ProxyDatagramSize = 4096;  // the largest datagram relayed whole

// What one direction does to the datagrams that pass it. Times count in the unit of the
// clock the relay is pumped with (milliseconds in the soak, frames in the tests).
struct TImpairment {
  uint32_t Delay;   // every datagram is held this long...
  uint32_t Jitter;  // ...give or take up to this much, evenly spread
  double Loss;      // the share of datagrams lost
  // Loss comes in runs of this many datagrams on average (a Gilbert-Elliott channel
  // whose bad state loses everything); 0 loses each datagram on its own.
  double Burst;
  // Loss comes in spells of this long in which every datagram is lost, and Loss is
  // the share of time in them; 0 for none. Takes the place of Burst.
  uint32_t Spell;
  double Copy;     // the chance that a datagram passes twice, each copy delayed on its own
  double Reorder;  // the chance that a datagram is held back ReorderHold more
  uint32_t ReorderHold;
  uint32_t CopyLate;  // a copy is held this much longer than its own delay, to come late
};

// What the relay did in one direction.
struct TProxyCounts {
  uint32_t In;         // datagrams taken in
  uint32_t Passed;     // sent on, copies included
  uint32_t Dropped;    // lost on purpose: by the impairment or a cut
  uint32_t Copied;     // copies made
  uint32_t Reordered;  // sent on after a datagram of its flow that came in later
  uint32_t Overflow;   // lost because the relay held too much, or served too many flows
  uint32_t Stale;      // sent by the server to the port its flow left last, which a router drops
};

extern TImpairment ProxyWays[2];  // ProxyToServer, ProxyToClient
extern uint32_t ProxyPortEvery;   // each flow moves to a new port this often; 0 never
extern TProxyCounts ProxyCounts[2];
extern uint32_t ProxyPortChanges;
// By way, the longest time the relay alone kept one end of a flow from hearing the
// other: from the last datagram that way that the relay let pass to a later one it
// dropped, before it let another pass. A client that shows its server lost, or a
// server that gives up a seat, when this stayed shorter than the limit was not kept
// silent by the network.
extern uint32_t ProxyLongestLoss[2];

// Opens the port clients send to on 127.0.0.1, relaying to the server at serverPort
// there (ports in network byte order, as SDL_net holds them), and starts the counts
// afresh. The settings above apply from here on; seed decides every fate drawn.
bool ProxyOpen(uint16_t serverPort, uint32_t seed);
uint16_t ProxyPort();  // where clients send to, network byte order
// Every datagram either way is dropped from `from` to just before `until`.
void ProxyCut(uint32_t from, uint32_t until);
// Takes in what is waiting on every socket, moves flows whose port is due, and sends on
// what is due at `now`, oldest due first. `now` never goes back.
void ProxyPump(uint32_t now);
// Waits up to `ms` milliseconds for a datagram on any of the relay's sockets.
bool ProxyWait(int ms);
// The port a flow's datagrams now reach the server from (network order), 0 for none;
// flows are numbered 0.. in the order their machines first sent.
uint16_t ProxyFlowPort(int flow);
// Closes every socket and forgets what is held; harmless when nothing is open.
void ProxyClose();
