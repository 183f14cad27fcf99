// The one UDP endpoint of a server or client machine, and the address texts the
// player edits. The endpoint exists only between the lobby's Connect (or Up) and
// Disconnect (or Down); a server's address is numeric IPv4 or a host name, which
// net/lookup.h turns into one when connecting.
#pragma once

#include <SDL_net.h>

#include <cstdint>
#include <string>

extern UDPsocket NetSocket;  // null while closed
// The most datagrams one tick takes in: far more than twelve machines send, and few
// enough that a flood cannot stretch a tick.
constexpr int MaxDatagramsPerTick = 4096;
constexpr uint16_t DefaultPort = 10666;
// The fields' texts before the player or the settings set them.
extern const std::string DefaultPortText, DefaultAddressText;
extern std::string PortText;     // the server's port as typed
extern uint16_t ServerPort;      // host byte order; from PortText
extern std::string AddressText;  // "host:port" of the server, as typed on a client
// From AddressText, by ParseServerAddress at start-up and whenever its editing ends.
extern uint32_t ServerHost;     // network byte order; 0 for a name until it is looked up
extern uint16_t ServerPortNet;  // network byte order
extern std::string ServerName;  // the host name AddressText holds, empty for a numeric address

// Allocates the packet and opens the socket: on a system-chosen port for a client,
// on ServerPort otherwise, with as large a receive buffer as the system grants. False
// when either fails; the caller then calls NetClose.
bool NetOpen();
// Frees whatever is open, the find socket too; harmless when nothing is.
void NetClose();
// Sends the first NetCursor bytes of the packet; a failed send is lost silently.
void NetSend(uint32_t host, uint16_t port);
// 1 when a datagram was received into the packet (read it from the cursor 0),
// 0 when none is waiting, -1 on error.
int16_t NetReceive();

// The find socket, beside the endpoint (net/finder.h). A server of the newer protocol
// opens it with its endpoint, bound to FindPort together with every other server of its
// machine, so that a query sent to a broadcast address on that port reaches them all;
// a server that cannot bind it is still found by a query to its own port. A finder
// opens it alone, on a port of the system's choosing, to send its queries to broadcast
// addresses and take in the answers.
constexpr uint16_t FindPort = 10665;
// The finder's socket and the packet, with no endpoint: false when either fails, and
// the caller then calls NetClose. Only while the endpoint is closed.
bool NetOpenFinder();
bool NetFinderOpen();
// Sends the first NetCursor bytes of the packet from the find socket.
void NetSendFind(uint32_t host, uint16_t port);
// As NetReceive, from the find socket.
int16_t NetReceiveFind();

// The port the endpoint is bound to (host order), 0 while closed.
uint16_t NetBoundPort();
// The bytes the system holds for the socket's incoming datagrams, 0 when unknown.
int NetReceiveBuffer();
// The source of the datagram last received, network byte order.
uint32_t NetSenderHost();
uint16_t NetSenderPort();

// Decimal text to a number: leading blanks and a sign allowed; an empty text, any other
// character or a value outside the signed 32-bit range gives 0. The low bits are kept.
uint16_t TextToWord(const std::string& text);
uint8_t TextToByte(const std::string& text);
// Dotted text to an address, octet by octet through TextToByte: missing octets are 0,
// a fifth and later ones are ignored.
uint32_t ParseIPv4(const std::string& text);
std::string FormatIPv4(uint32_t host);
// The characters of a host name: letters, digits, '-' and '.'.
constexpr bool HostNameChar(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
// A host text names a host when it holds only those characters and at least one that
// is neither a digit nor '.'; any other text is read as a numeric address.
bool IsHostName(const std::string& text);
// Derives ServerHost, ServerPortNet and ServerName from AddressText and rewrites it as
// "a.b.c.d:port", or as "name:port" for a host name, kept as typed.
void ParseServerAddress();
// Derives ServerPort from PortText and rewrites it as that number.
void NormalisePort();
