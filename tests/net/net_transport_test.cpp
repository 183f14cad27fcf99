// The UDP endpoint's life cycle and the address texts: number conversion, dotted
// addresses, the client's "host:port" and the server's port.
#include "net/transport.h"

#include <gtest/gtest.h>

#include "net_fixture.h"

namespace {

using TransportTest = NetTest;

std::string Octets(uint32_t host) { return FormatIPv4(host); }

// The value has to fit a signed 32-bit integer before its low bits are kept: -2147483649 gives 0,
// where plain wrapping would have left 65535. Within that range the word is the value modulo 65536
// and the byte modulo 256, so 300 gives 44 as a byte and -65535 gives 1 as both. Leading blanks
// and a sign are accepted, but anything after the digits, even a blank, makes the whole text 0.
TEST(TextToNumber, DecimalTextKeepsItsLowBitsAndAnythingElseIsZero) {
  struct Case {
    const char* text;
    uint16_t word;
    uint8_t byte;
  };
  // clang-format off
  const Case cases[] = {
      {"10666", 10666, 10666 & 255}, {"010666", 10666, 10666 & 255}, {"65535", 65535, 255},
      {"65536", 0, 0},               {"300", 300, 44},                {"-1", 65535, 255},
      {"+7", 7, 7},                  {"  42", 42, 42},                {"", 0, 0},
      {"-", 0, 0},                   {"12a", 0, 0},                   {"42 ", 0, 0},
      {"1.5", 0, 0},                 {"2147483647", 65535, 255},      {"2147483648", 0, 0},
      {"-65535", 1, 1},              {"-2147483649", 0, 0},           {"99999999999999999999", 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(TextToWord(c.text), c.word) << '"' << c.text << '"';
    EXPECT_EQ(TextToByte(c.text), c.byte) << '"' << c.text << '"';
  }
}

// Each octet is converted on its own and keeps its low eight bits, so 300 becomes 44 (300 - 256).
// Octets that are missing, empty or not numbers count as 0, and a fifth is ignored. An empty octet
// still holds its place: "..7" puts the 7 third.
TEST(Addresses, DottedTextParsesOctetByOctetInNetworkOrder) {
  const uint32_t host = ParseIPv4("192.168.1.5");
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&host);
  EXPECT_EQ(bytes[0], 192);  // the first octet first in memory
  EXPECT_EQ(bytes[3], 5);
  // The literal is written most significant octet first; the swap does nothing on a big-endian
  // machine, so the comparison holds on either byte order.
  EXPECT_EQ(host, SDL_SwapBE32(0xC0A80105));

  struct Case {
    const char* text;
    const char* octets;
  };
  // clang-format off
  const Case cases[] = {
      {"10.0.0", "10.0.0.0"},     {"1.2.3.4.5", "1.2.3.4"}, {"300.1.1.1", "44.1.1.1"},
      {"localhost", "0.0.0.0"},   {"", "0.0.0.0"},          {"..7", "0.0.7.0"},
      {"010.001.0.9", "10.1.0.9"}, {"255.255.255.255", "255.255.255.255"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Octets(ParseIPv4(c.text)), c.octets) << c.text;
}

TEST(Addresses, TheServerAddressIsParsedAndRewrittenInNormalForm) {
  struct Case {
    const char* text;
    const char* normal;
    uint16_t port;
  };
  // clang-format off
  const Case cases[] = {
      {"127.0.0.1:10666", "127.0.0.1:10666", 10666}, {":5000", "0.0.0.0:5000", 5000},
      {"192.168.1.5", "192.168.1.5:0", 0},          {"192.168.1.5:", "192.168.1.5:0", 0},
      {"10.0.0.1:65536", "10.0.0.1:0", 0},           {"10.0.0.1:65535", "10.0.0.1:65535", 65535},
      {"1.2.3:0080", "1.2.3.0:80", 80},              {"1.2.3.4:5:6", "1.2.3.4:0", 0},
      {":", "0.0.0.0:0", 0},                         {"", "0.0.0.0:0", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // AddressText is both input and output: the parse overwrites it with the normal form, so each
    // row sets it afresh.
    AddressText = c.text;
    ParseServerAddress();
    EXPECT_EQ(AddressText, c.normal) << c.text;
    // Rebuilding the text from the binary host and port shows that they agree with the rewritten
    // text.
    EXPECT_EQ(Octets(ServerHost) + ":" + std::to_string(SDLNet_Read16(&ServerPortNet)), c.normal) << c.text;
    EXPECT_EQ(SDLNet_Read16(&ServerPortNet), c.port) << c.text;
  }
  // 258 is 1 * 256 + 2, so its two bytes differ and a port stored in the wrong order would show.
  AddressText = "1.2.3.4:258";
  ParseServerAddress();
  const uint8_t* port = reinterpret_cast<const uint8_t*>(&ServerPortNet);
  EXPECT_EQ(port[0], 1);  // network order: the high byte first
  EXPECT_EQ(port[1], 2);
}

// A host text of letters, digits, '-' and '.' with anything but digits and dots in it
// names a host: it is kept as typed, to be looked up when connecting. Every other text
// is a numeric address, read as before.
TEST(Addresses, AHostNameIsKeptForItsLookupAndANumericAddressIsReadAsBefore) {
  struct Case {
    const char* text;
    const char* normal;
    const char* name;  // ServerName; "" for a numeric address
    const char* host;
    uint16_t port;
  };
  // clang-format off
  const Case cases[] = {
      {"localhost:010666", "localhost:10666", "localhost", "0.0.0.0", 10666},
      {"Kes-Box.lan:80", "Kes-Box.lan:80", "Kes-Box.lan", "0.0.0.0", 80},
      {"kes2", "kes2:0", "kes2", "0.0.0.0", 0},
      {"1-2:", "1-2:0", "1-2", "0.0.0.0", 0},
      {"10.0.0.7x:5", "10.0.0.7x:5", "10.0.0.7x", "0.0.0.0", 5},  // one letter makes it a name
      {"host:99999", "host:34463", "host", "0.0.0.0", 34463},
      {"010.0.0.7:010666", "10.0.0.7:10666", "", "10.0.0.7", 10666},
      {"10.0.0", "10.0.0.0:0", "", "10.0.0.0", 0},
      {"a_b:5", "0.0.0.0:5", "", "0.0.0.0", 5},  // no host name holds '_'
      {"a b:5", "0.0.0.0:5", "", "0.0.0.0", 5},
      {":5", "0.0.0.0:5", "", "0.0.0.0", 5},
  };
  // clang-format on
  for (const Case& c : cases) {
    AddressText = c.text;
    // A host left over from before must not survive: starting from a nonzero value shows that a
    // name row really clears it to 0.0.0.0.
    ServerHost = 1;
    ParseServerAddress();
    EXPECT_EQ(AddressText, c.normal) << c.text;
    EXPECT_EQ(ServerName, c.name) << c.text;
    EXPECT_EQ(Octets(ServerHost), c.host) << c.text;
    EXPECT_EQ(SDLNet_Read16(&ServerPortNet), c.port) << c.text;
    // Parsing the result again must change nothing, even where the first pass altered the text:
    // "host:99999" becomes "host:34463", which then stays.
    const std::string again = AddressText;
    ParseServerAddress();
    EXPECT_EQ(AddressText, again) << "the normal form stays as it is: " << c.text;
  }
}

// The port wraps as in the address text, 99999 - 65536 = 34463, and an empty text becomes "0".
// ServerPort is in the machine's own byte order, unlike ServerPortNet, so it is compared without a
// conversion.
TEST(Addresses, TheServerPortIsNormalised) {
  struct Case {
    const char* text;
    const char* normal;
    uint16_t port;
  };
  const Case cases[] = {
      {"10666", "10666", 10666},
      {"010666", "10666", 10666},
      {"", "0", 0},
      {"99999", "34463", 34463},
  };
  for (const Case& c : cases) {
    PortText = c.text;
    NormalisePort();
    EXPECT_EQ(PortText, c.normal) << c.text;
    EXPECT_EQ(ServerPort, c.port) << c.text;
  }
}

TEST_F(TransportTest, AServerBindsItsPortAndCannotOpenOneThatIsTaken) {
  TPeer holder;
  holder.Open();
  GameType = GameServer;
  uint16_t port = holder.Port();
  // Port() gives network order while ServerPort is in host order, hence the conversion.
  ServerPort = SDLNet_Read16(&port);
  EXPECT_FALSE(NetOpen()) << "the port is taken";
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_NE(NetPacket, nullptr) << "the packet stays until the caller closes";
  NetClose();
  EXPECT_EQ(NetPacket, nullptr);
  holder.Close();

  ASSERT_TRUE(NetOpen());  // now the port is free
  // Channel -1 asks SDL_net for the socket's own bound address instead of a peer's.
  EXPECT_EQ(SDLNet_Read16(&SDLNet_UDP_GetPeerAddress(NetSocket, -1)->port), ServerPort);
}

TEST_F(TransportTest, DatagramsAreDrainedOneByOneWithTheirSender) {
  GameType = GameServer;
  ASSERT_TRUE(NetOpen());
  TPeer peer;
  peer.Open();
  peer.Send({1, 2, 3});
  peer.Send({4});
  // NetReceive returns 0 at once when nothing is waiting, so the test waits for arrival before
  // each receive it expects to succeed.
  ASSERT_TRUE(WaitForDatagram(NetSocket));
  ASSERT_EQ(NetReceive(), 1);
  EXPECT_EQ(NetLength, 3);
  EXPECT_EQ(NetSenderHost(), Loopback());
  EXPECT_EQ(NetSenderPort(), peer.Port());
  ASSERT_TRUE(WaitForDatagram(NetSocket));
  ASSERT_EQ(NetReceive(), 1);
  EXPECT_EQ(NetLength, 1);
  // The first datagram's three bytes were never read, yet this read gives the second's only byte:
  // nothing of the earlier one is left in the way.
  EXPECT_EQ(NetGetByte(), 4);
  EXPECT_EQ(NetReceive(), 0) << "nothing more is waiting";

  NetResetCursor();
  NetPutWord(0xBEEF);
  NetSend(Loopback(), peer.Port());
  TBytes got;
  ASSERT_TRUE(peer.Receive(got));
  // Words travel low byte first, the opposite of the port's network order.
  EXPECT_EQ(got, (TBytes{0xEF, 0xBE}));
  peer.Close();
}

TEST_F(TransportTest, ClosingTwiceAndUsingAClosedEndpointIsHarmless) {
  GameType = GameClient;
  ASSERT_TRUE(NetOpen());
  ASSERT_TRUE(NetOpen());  // a second open replaces the first
  NetClose();
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_EQ(NetPacket, nullptr);
  NetClose();
  // A closed endpoint gives -1, distinct from the 0 of an open one with nothing waiting.
  EXPECT_EQ(NetReceive(), -1);
  NetResetCursor();
  NetPutLong(1);
  // With no packet to write into, the put is dropped and the cursor does not advance.
  EXPECT_EQ(NetCursor, 0);
  NetSend(Loopback(), 1);
  // Reads without a packet yield zero or an empty text, so callers get a defined value.
  EXPECT_EQ(NetGetWord(), 0);
  EXPECT_EQ(NetGetString(), "");
}

}  // namespace
