// The UDP endpoint and the address texts.
#include "net/transport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/state.h"
#include "net/codec.h"
#include "net/session.h"

UDPsocket NetSocket = nullptr;
const std::string DefaultPortText = std::to_string(DefaultPort);
const std::string DefaultAddressText = "127.0.0.1:" + DefaultPortText;
std::string PortText = DefaultPortText;
uint16_t ServerPort = DefaultPort;
std::string AddressText = DefaultAddressText;
uint32_t ServerHost = 0;
uint16_t ServerPortNet = 0;
std::string ServerName;

namespace {

// A flood of datagrams must not crowd the seated machines' out of the socket between
// two ticks: at 150,000 a second, one 16 ms tick sees 2,400 of them.
constexpr int ReceiveBufferBytes = 8 << 20;

// SDL_net keeps its descriptor to itself, so it is found by the port it is bound to;
// -1 when there is none, or on a system without such descriptors.
int SocketDescriptor() {
#if defined(__unix__)
  const IPaddress* bound = NetSocket != nullptr ? SDLNet_UDP_GetPeerAddress(NetSocket, -1) : nullptr;
  if (bound == nullptr) return -1;
  for (int fd = 0; fd < 1024; ++fd) {
    int type = 0;
    socklen_t typeLength = sizeof type;
    sockaddr_in address{};
    socklen_t addressLength = sizeof address;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_DGRAM &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) == 0 && address.sin_family == AF_INET &&
        address.sin_port == bound->port)
      return fd;
  }
#endif
  return -1;
}

#if defined(__linux__)
// SDL_net asks the system twice for every datagram (is one waiting, then the datagram):
// too slow for a flood. Where the system hands over many datagrams in one call, they
// are taken that way into this batch, then passed to the packet one at a time. The
// first receive of a drain takes one datagram only, and what follows it in the same
// drain is taken in batches, so that a lone datagram leaves the rest waiting on the
// socket as before.
constexpr int ReceiveBatch = 64;
struct TReceiveBatch {
  mmsghdr Headers[ReceiveBatch];
  iovec Parts[ReceiveBatch];
  sockaddr_in Sources[ReceiveBatch];
  uint8_t Data[ReceiveBatch][NetBufferSize];
  int Count, Next;  // datagrams in the batch, and the next one to hand over
  bool Draining;    // the last receive found a datagram
};
TReceiveBatch Batch;
int NetDescriptor = -1;  // the socket's descriptor, when found

// 1 when the batch has a datagram to hand over, 0 when none is waiting, -1 on error.
int FillBatch() {
  if (Batch.Next < Batch.Count) return 1;
  for (int i = 0; i < ReceiveBatch; ++i) {
    Batch.Parts[i] = iovec{Batch.Data[i], NetBufferSize};
    msghdr& m = Batch.Headers[i].msg_hdr;
    m = msghdr{};
    m.msg_name = &Batch.Sources[i];
    m.msg_namelen = sizeof Batch.Sources[i];
    m.msg_iov = &Batch.Parts[i];
    m.msg_iovlen = 1;
  }
  const int n = recvmmsg(NetDescriptor, Batch.Headers, Batch.Draining ? ReceiveBatch : 1, MSG_DONTWAIT, nullptr);
  Batch.Next = 0;
  Batch.Count = n > 0 ? n : 0;
  Batch.Draining = n > 0;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
  return n > 0 ? 1 : 0;
}
#endif

// Asks for the larger buffer, beyond the system's default limit where the process is
// allowed to; a system that grants neither keeps its default.
void EnlargeReceiveBuffer() {
#if defined(__unix__)
  const int fd = SocketDescriptor();
  if (fd < 0) return;
  const int bytes = ReceiveBufferBytes;
#if defined(SO_RCVBUFFORCE)
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return;
#endif
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
#endif
}

// The find socket's descriptor, -1 while closed. SDL_net cannot share a port between
// sockets, so this one is the system's own.
int FindDescriptor = -1;

// A non-blocking datagram socket on `port` (host order, 0 for one of the system's
// choosing) of every address of the machine, allowed to send to broadcast addresses;
// -1 when it cannot be had. A shared one binds a port that other sockets bind too.
int OpenFindSocket(uint16_t port, bool shared) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  if (shared) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The text as a signed 32-bit decimal number, or 0 when it is not one.
int32_t TextToNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    v = v * 10 + (text[i] - '0');
    if (v > int64_t(INT32_MAX) + 1) return 0;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return 0;
  return int32_t(v);
}

}  // namespace

bool NetOpen() {
  NetClose();  // never leak an endpoint opened before
  NetPacket = SDLNet_AllocPacket(NetBufferSize);
  if (NetPacket == nullptr) return false;
  NetCursor = NetLength = 0;
  NetOverrun = false;
  NetSocket = SDLNet_UDP_Open(GameType == GameClient ? 0 : ServerPort);
  if (NetSocket == nullptr) return false;
  EnlargeReceiveBuffer();
  // Only a server that speaks the newer protocol hears the finders' broadcasts.
  if (GameType != GameClient && NewestProtocol >= SessionVersion) FindDescriptor = OpenFindSocket(FindPort, true);
#if defined(__linux__)
  NetDescriptor = SocketDescriptor();
  Batch.Count = Batch.Next = 0;
  Batch.Draining = false;
#endif
  return true;
}

void NetClose() {
  if (NetPacket != nullptr) {
    SDLNet_FreePacket(NetPacket);
    NetPacket = nullptr;
  }
  if (NetSocket != nullptr) {
    SDLNet_UDP_Close(NetSocket);
    NetSocket = nullptr;
  }
  if (FindDescriptor >= 0) close(FindDescriptor);
  FindDescriptor = -1;
#if defined(__linux__)
  NetDescriptor = -1;
  Batch.Count = Batch.Next = 0;  // what was taken from the closed socket is gone with it
  Batch.Draining = false;
#endif
}

void NetSend(uint32_t host, uint16_t port) {
  if (NetSocket == nullptr || NetPacket == nullptr) return;
  NetPacket->address.host = host;
  NetPacket->address.port = port;
  NetPacket->len = NetCursor;
  SDLNet_UDP_Send(NetSocket, -1, NetPacket);
}

int16_t NetReceive() {
  if (NetSocket == nullptr || NetPacket == nullptr) return -1;
  NetCursor = NetLength = 0;
  NetOverrun = false;
#if defined(__linux__)
  if (NetDescriptor >= 0) {
    const int r = FillBatch();
    if (r <= 0) return int16_t(r);
    const int i = Batch.Next++;
    NetLength = std::min(int(Batch.Headers[i].msg_len), NetBufferSize);
    std::memcpy(NetPacket->data, Batch.Data[i], size_t(NetLength));
    NetPacket->len = NetLength;
    NetPacket->address.host = Batch.Sources[i].sin_addr.s_addr;
    NetPacket->address.port = Batch.Sources[i].sin_port;
    return 1;
  }
#endif
  const int r = SDLNet_UDP_Recv(NetSocket, NetPacket);
  // the receive cuts a longer datagram to the buffer; the length is checked all the same
  if (r > 0 && NetPacket->len > 0) NetLength = std::min(NetPacket->len, NetBufferSize);
  return int16_t(r);
}

bool NetOpenFinder() {
  NetClose();
  NetPacket = SDLNet_AllocPacket(NetBufferSize);
  if (NetPacket == nullptr) return false;
  NetCursor = NetLength = 0;
  NetOverrun = false;
  FindDescriptor = OpenFindSocket(0, false);
  return FindDescriptor >= 0;
}

bool NetFinderOpen() { return FindDescriptor >= 0 && NetSocket == nullptr; }

void NetSendFind(uint32_t host, uint16_t port) {
  if (FindDescriptor < 0 || NetPacket == nullptr) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = host;
  to.sin_port = port;
  sendto(FindDescriptor, NetPacket->data, size_t(NetCursor), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

int16_t NetReceiveFind() {
  if (FindDescriptor < 0 || NetPacket == nullptr) return -1;
  NetCursor = NetLength = 0;
  NetOverrun = false;
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  const ssize_t n = recvfrom(FindDescriptor, NetPacket->data, NetBufferSize, MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
  NetLength = int(n);  // a longer datagram was cut to the buffer
  NetPacket->len = NetLength;
  NetPacket->address.host = from.sin_addr.s_addr;
  NetPacket->address.port = from.sin_port;
  return 1;
}

uint16_t NetBoundPort() {
  const IPaddress* bound = NetSocket != nullptr ? SDLNet_UDP_GetPeerAddress(NetSocket, -1) : nullptr;
  return bound != nullptr ? SDL_SwapBE16(bound->port) : 0;
}

int NetReceiveBuffer() {
  int bytes = 0;
#if defined(__unix__)
  const int fd = SocketDescriptor();
  socklen_t length = sizeof bytes;
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0) bytes = 0;
#endif
  return bytes;
}

uint32_t NetSenderHost() { return NetPacket != nullptr ? NetPacket->address.host : 0; }

uint16_t NetSenderPort() { return NetPacket != nullptr ? NetPacket->address.port : 0; }

uint16_t TextToWord(const std::string& text) { return uint16_t(uint32_t(TextToNumber(text))); }

uint8_t TextToByte(const std::string& text) { return uint8_t(uint32_t(TextToNumber(text))); }

uint32_t ParseIPv4(const std::string& text) {
  std::string parts[4];
  int d = 0;
  for (char c : text) {
    if (c == '.') {
      if (++d > 3) break;
    } else {
      parts[d] += c;
    }
  }
  uint8_t octets[4];
  for (int k = 0; k < 4; ++k) octets[k] = TextToByte(parts[k]);
  uint32_t host;
  std::memcpy(&host, octets, 4);  // octet 0 first in memory: network order on any machine
  return host;
}

std::string FormatIPv4(uint32_t host) {
  uint8_t octets[4];
  std::memcpy(octets, &host, 4);
  std::string s;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) s += '.';
    s += std::to_string(octets[k]);
  }
  return s;
}

bool IsHostName(const std::string& text) {
  bool named = false;
  for (char c : text) {
    if (!HostNameChar(uint8_t(c))) return false;
    if (c != '.' && (c < '0' || c > '9')) named = true;
  }
  return named;
}

void ParseServerAddress() {
  const size_t colon = AddressText.find(':');
  std::string host, port;
  if (colon == std::string::npos) {
    host = AddressText;
    port = "0";
  } else if (colon + 1 == AddressText.size()) {
    host = AddressText.substr(0, colon);  // a trailing colon names no port
    port = "0";
  } else {
    host = AddressText.substr(0, colon);
    port = AddressText.substr(colon + 1);
  }
  ServerName = IsHostName(host) ? host : std::string();
  ServerHost = ServerName.empty() ? ParseIPv4(host) : 0;
  const uint16_t p = TextToWord(port);
  SDLNet_Write16(p, &ServerPortNet);
  AddressText = (ServerName.empty() ? FormatIPv4(ServerHost) : ServerName) + ":" + std::to_string(p);
}

void NormalisePort() {
  ServerPort = TextToWord(PortText);
  PortText = std::to_string(ServerPort);
}
