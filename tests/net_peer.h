// A bare UDP socket on 127.0.0.1 that plays the other machine byte by byte, so that
// what the game sends is checked against the wire format written out by hand, and
// little-endian writers and a reader for such datagrams.
#pragma once

#include <SDL_net.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/state.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"

using TBytes = std::vector<uint8_t>;

// The loopback address, network byte order.
inline uint32_t Loopback() { return ParseIPv4("127.0.0.1"); }

// The port a socket is bound to, network byte order.
inline uint16_t BoundPort(UDPsocket s) { return SDLNet_UDP_GetPeerAddress(s, -1)->port; }

// Waits up to two seconds (or the milliseconds given) for a datagram to be waiting on
// the socket.
inline bool WaitForDatagram(UDPsocket s, uint32_t ms = 2000) {
  SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
  SDLNet_UDP_AddSocket(set, s);
  const int ready = SDLNet_CheckSockets(set, ms);
  SDLNet_FreeSocketSet(set);
  return ready > 0;
}

// Little-endian field writers for hand-made datagrams.
inline void Byte(TBytes& b, int v) { b.push_back(uint8_t(v)); }
inline void Word(TBytes& b, int v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Long(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Text(TBytes& b, const std::string& s) {
  b.push_back(uint8_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// Reads a received datagram field by field; a read past its end fails the reader.
struct TReader {
  const TBytes B;
  size_t At = 0;
  bool Ok = true;

  explicit TReader(const TBytes& b) : B(b) {}
  uint32_t Take(int n) {  // n = 1, 2 or 4 bytes, little-endian
    if (At + n > B.size()) {
      Ok = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(B[At + i]) << (8 * i);
    At += n;
    return v;
  }
  void Skip(size_t n) {
    if (At + n > B.size()) Ok = false;
    At = std::min(At + n, B.size());
  }
  uint8_t Byte() { return uint8_t(Take(1)); }
  uint16_t Word() { return uint16_t(Take(2)); }
  uint32_t Long() { return Take(4); }
  std::string Text() {
    const size_t n = Byte();
    if (At + n > B.size()) {
      Ok = false;
      return {};
    }
    std::string s(B.begin() + long(At), B.begin() + long(At + n));
    At += n;
    return s;
  }
  // Every field read and nothing left over.
  bool Whole() const { return Ok && At == B.size(); }
};

// The other machine: its own socket and packet, apart from the game's one endpoint.
struct TPeer {
  UDPsocket Socket = nullptr;
  UDPpacket* Packet = nullptr;

  void Open() {
    Socket = SDLNet_UDP_Open(0);
    Packet = SDLNet_AllocPacket(8192);
    ASSERT_NE(Socket, nullptr);
    ASSERT_NE(Packet, nullptr);
  }
  void Close() {
    if (Packet) SDLNet_FreePacket(Packet);
    if (Socket) SDLNet_UDP_Close(Socket);
    Packet = nullptr;
    Socket = nullptr;
  }
  uint16_t Port() const { return BoundPort(Socket); }

  // Sends the bytes to a port on 127.0.0.1 (network order), by default the game's endpoint.
  void SendTo(uint16_t port, const TBytes& bytes) const {
    std::copy(bytes.begin(), bytes.end(), Packet->data);
    Packet->len = int(bytes.size());
    Packet->address.host = Loopback();
    Packet->address.port = port;
    SDLNet_UDP_Send(Socket, -1, Packet);
  }
  void Send(const TBytes& bytes) const { SendTo(BoundPort(NetSocket), bytes); }
  // The next datagram that arrives within two seconds (or the milliseconds given);
  // false when none does.
  bool Receive(TBytes& bytes, uint32_t ms = 2000) const {
    if (!WaitForDatagram(Socket, ms) || SDLNet_UDP_Recv(Socket, Packet) <= 0) return false;
    bytes.assign(Packet->data, Packet->data + Packet->len);
    return true;
  }
};

// A port that was free a moment ago, host byte order.
inline uint16_t FreePort() {
  UDPsocket s = SDLNet_UDP_Open(0);
  const uint16_t port = SDL_SwapBE16(BoundPort(s));
  SDLNet_UDP_Close(s);
  return port;
}

// One of our servers in a process of its own, up on `port` (host order) once this
// returns, in the mode given and under the name on its own seat: it runs the server's
// network step every 10 ms until it is killed, or for ten seconds at most. -1 when it
// could not open the port.
inline pid_t ServeInChild(uint16_t port, uint8_t mode, const std::string& name) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    NetClose();  // whatever the test had open is the test's
    GameType = GameServer;
    GameMode = mode;
    Players[LocalPlayer].Name = name;
    ServerPort = port;
    const char opened = NetOpen() ? 1 : 0;
    if (write(ready[1], &opened, 1) != 1 || !opened) _exit(1);
    ServerOpen = true;
    for (int tick = 0; tick < 1000; ++tick) {
      ServerTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _exit(0);
  }
  char opened = 0;
  const bool up = pid > 0 && read(ready[0], &opened, 1) == 1 && opened == 1;
  close(ready[0]);
  close(ready[1]);
  return up ? pid : -1;
}
