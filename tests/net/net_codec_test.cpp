// The packet codec: field layout, the buffer's bounds, reading a received datagram
// and never beyond its end, and the unit records of a state message.
#include "net/codec.h"

#include <gtest/gtest.h>

#include "net_fixture.h"

namespace {

// Fixture for tests that build a packet with the NetPut calls, send it over loopback to the socket
// that sent it, and read it back with the NetGet calls. Builder and reader share NetCursor, so a
// test must finish checking Built() before it receives.
class CodecTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    GameType = GameClient;
    // A fatal failure in SetUp skips the test body, so no test runs without an open socket.
    ASSERT_TRUE(NetOpen());
  }

  // The bytes built so far.
  static TBytes Built() { return TBytes(NetPacket->data, NetPacket->data + NetCursor); }

  // Sends what was built to this endpoint itself and receives it back.
  static void SendToSelf() {
    NetSend(Loopback(), BoundPort(NetSocket));
    // A failed ASSERT here returns only from this helper; the calling test carries on and its own
    // expectations fail as well.
    ASSERT_TRUE(WaitForDatagram(NetSocket));
    ASSERT_EQ(NetReceive(), 1);
  }

  static void SendBytesToSelf(const TBytes& b) {
    NetResetCursor();
    for (uint8_t v : b) NetPutByte(v);
    SendToSelf();
  }
};

TEST_F(CodecTest, FieldsAreWrittenLittleEndianAndStringsCarryALengthByte) {
  NetResetCursor();
  NetPutByte(0xAB);
  NetPutChar('k');
  NetPutBool(true);
  NetPutBool(false);
  NetPutWord(0x1234);
  NetPutLong(0xDEADBEEF);
  NetPutString("");
  NetPutString("ab");
  const TBytes want{0xAB, 'k', 1, 0, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0, 2, 'a', 'b'};
  EXPECT_EQ(Built(), want);
  EXPECT_EQ(NetCursor, 14);

  NetResetCursor();
  // 300 mod 256 is 44, and only 44 characters follow, so length byte and text still agree and the
  // next field would start in the right place.
  NetPutString(std::string(300, 'x'));  // the length byte keeps 300 mod 256
  EXPECT_EQ(NetCursor, 1 + 44);
  EXPECT_EQ(NetPacket->data[0], 44);
}

TEST_F(CodecTest, APutThatDoesNotFitWritesNothing) {
  // One byte is left. The word needs two and the long four, so each is dropped whole and the
  // cursor stays, which lets the single byte after them still take the last place.
  NetCursor = NetBufferSize - 1;
  NetPutWord(0xFFFF);
  NetPutLong(1);
  EXPECT_EQ(NetCursor, NetBufferSize - 1);
  NetPutByte(7);
  EXPECT_EQ(NetCursor, NetBufferSize);
  EXPECT_EQ(NetPacket->data[NetBufferSize - 1], 7);
  NetPutByte(8);
  EXPECT_EQ(NetCursor, NetBufferSize);

  // Three bytes are left: the length byte, 'h' and 'e'. The length byte still says 5, not the 2
  // characters that fitted.
  NetCursor = NetBufferSize - 3;  // a string is cut where the buffer ends
  NetPutString("hello");
  EXPECT_EQ(NetCursor, NetBufferSize);
  EXPECT_EQ(NetPacket->data[NetBufferSize - 3], 5);
  EXPECT_EQ(NetPacket->data[NetBufferSize - 1], 'e');
}

TEST_F(CodecTest, AReceivedDatagramReadsBackFieldByField) {
  NetResetCursor();
  NetPutByte(200);
  NetPutChar('z');
  NetPutWord(uint16_t(int16_t(-2)));
  NetPutLong(4000000000u);
  NetPutString("");
  NetPutString("Kestrune");
  NetPutByte(5);  // any non-zero byte is true
  SendToSelf();
  // The empty string costs just its length byte; "Kestrune" costs 1 + 8 = 9, for 19 bytes in all.
  EXPECT_EQ(NetLength, 1 + 1 + 2 + 4 + 1 + 9 + 1);
  EXPECT_EQ(NetCursor, 0);
  EXPECT_EQ(NetGetByte(), 200);
  EXPECT_EQ(NetGetChar(), 'z');
  EXPECT_EQ(int16_t(NetGetWord()), -2);
  EXPECT_EQ(NetGetLong(), 4000000000u);
  EXPECT_EQ(NetGetString(), "");
  EXPECT_EQ(NetGetString(), "Kestrune");
  EXPECT_TRUE(NetGetBool());
  EXPECT_TRUE(NetReadExactly());
  EXPECT_EQ(NetSenderHost(), Loopback());
  EXPECT_EQ(NetSenderPort(), BoundPort(NetSocket));
}

TEST_F(CodecTest, ReadingAtTheEndOfAFullBufferYieldsZeroAndLeavesTheCursor) {
  SendBytesToSelf(TBytes(NetBufferSize, 0x5A));
  ASSERT_EQ(NetLength, NetBufferSize);
  // With one byte left, a word or long yields 0 without consuming it, so the byte read after them
  // still gets 0x5A.
  NetCursor = NetBufferSize - 1;
  EXPECT_EQ(NetGetWord(), 0);
  EXPECT_EQ(NetCursor, NetBufferSize - 1);
  EXPECT_EQ(NetGetLong(), 0u);
  EXPECT_EQ(NetGetByte(), 0x5A);  // the last byte is still there
  EXPECT_EQ(NetCursor, NetBufferSize);
  EXPECT_EQ(NetGetByte(), 0);
  EXPECT_FALSE(NetGetBool());
  EXPECT_EQ(NetGetChar(), '\0');
  EXPECT_EQ(NetGetString(), "");
  // A zero read past the end looks like a zero that was sent; this flag tells them apart.
  EXPECT_TRUE(NetOverrun);
}

TEST_F(CodecTest, AShortDatagramReadsZeroBeyondItsEndNotAnEarlierDatagramsBytes) {
  // Filled with 0xFF first, so that a read past the short datagram's third byte would show
  // leftovers as 0xFFFF instead of 0.
  SendBytesToSelf(TBytes(600, 0xFF));
  SendBytesToSelf({6, 1, 2});
  ASSERT_EQ(NetLength, 3);
  EXPECT_EQ(NetGetByte(), 6);
  EXPECT_EQ(NetGetWord(), 0x0201);
  EXPECT_TRUE(NetReadExactly());
  EXPECT_EQ(NetGetWord(), 0);
  EXPECT_EQ(NetGetLong(), 0u);
  EXPECT_EQ(NetCursor, 3);
  EXPECT_TRUE(NetOverrun);
  // The cursor still equals the length here; the overrun alone makes the answer false.
  EXPECT_FALSE(NetReadExactly());

  SendBytesToSelf({9, 200, 'a', 'b'});  // the string claims 200 characters, two arrived
  EXPECT_EQ(NetGetByte(), 9);
  EXPECT_EQ(NetGetString(), "ab");
  EXPECT_EQ(NetCursor, 4);
  EXPECT_FALSE(NetReadExactly());

  SendBytesToSelf({4, 16, 0});  // a byte left unread is not a whole message either
  NetGetByte();
  NetGetByte();
  EXPECT_FALSE(NetReadExactly());
}

TEST_F(CodecTest, ADatagramLargerThanTheBufferIsCutToIt) {
  TPeer peer;
  peer.Open();
  // Sent from a bare socket, because the codec's own puts stop at NetBufferSize and could not
  // build an oversized datagram.
  peer.Send(TBytes(5000, 0x11));
  ASSERT_TRUE(WaitForDatagram(NetSocket));
  ASSERT_EQ(NetReceive(), 1);
  EXPECT_EQ(NetLength, NetBufferSize);
  EXPECT_EQ(NetSenderPort(), peer.Port());
  peer.Close();
}

// One unit record for each combination of free, own, other's and Factory.
TEST_F(CodecTest, UnitRecordsCarryOnlyWhatTheirReceiverNeeds) {
  TUnit factory{};
  factory.Hp = 900, factory.Kind = KindFactory, factory.DrawX = -5, factory.DrawY = 4999;
  factory.Owner = 2, factory.Group = 7, factory.Selected = 1, factory.Timer = 479, factory.Product = 2;
  factory.DestX = 1234, factory.DestY = -1;
  factory.X = 1, factory.Y = 1;  // the logical position is not sent, the drawn one is
  // The copies keep the Factory's timer, product and destination, so their absence from the
  // expected bytes shows that Kind and Hp decide what is sent, not whether a field is zero.
  TUnit tank = factory;
  tank.Kind = KindTank;
  TUnit freeSlot = factory;
  freeSlot.Hp = 0;

  struct Case {
    const char* name;
    const TUnit* unit;
    uint8_t receiver;
    TBytes bytes;
  };
  // Words are low byte first: Hp 900 is 0x0384, so 0x84, 3; -5 is 0xFB, 0xFF; 4999 is 0x87, 0x13;
  // 479 is 0xDF, 1. A free slot is its zero Hp alone.
  const Case cases[] = {
      {"free slot", &freeSlot, 2, {0, 0}},
      {"another seat's Tank", &tank, 3, {0x84, 3, KindTank, 0xFB, 0xFF, 0x87, 0x13, 2}},
      {"own Tank", &tank, 2, {0x84, 3, KindTank, 0xFB, 0xFF, 0x87, 0x13, 2, 7, 1}},
      {"another seat's Factory", &factory, 3, {0x84, 3, KindFactory, 0xFB, 0xFF, 0x87, 0x13, 2, 0xDF, 1, 2}},
      {"own Factory",
       &factory,
       2,
       {0x84, 3, KindFactory, 0xFB, 0xFF, 0x87, 0x13, 2, 7, 1, 0xDF, 1, 2, 0xD2, 0x04, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    NetResetCursor();
    NetPutUnit(*c.unit, c.receiver);
    EXPECT_EQ(Built(), c.bytes) << c.name;
    SendToSelf();
    // Reader and writer must be given the same receiver: the record has no mark for the owner-only
    // fields, so a different seat would misplace everything after Owner.
    const TUnitRecord r = NetGetUnit(c.receiver);
    EXPECT_TRUE(NetReadExactly()) << c.name;
    EXPECT_EQ(r.Hp, c.unit->Hp) << c.name;
    if (r.Hp <= 0) continue;
    const bool own = c.receiver == c.unit->Owner, isFactory = c.unit->Kind == KindFactory;
    EXPECT_EQ(r.Kind, c.unit->Kind) << c.name;
    EXPECT_EQ(r.X, -5) << c.name;
    EXPECT_EQ(r.Y, 4999) << c.name;
    EXPECT_EQ(r.Owner, 2) << c.name;
    // Fields left out of the record read as zero rather than keeping an earlier record's values.
    EXPECT_EQ(r.Group, own ? 7 : 0) << c.name;
    EXPECT_EQ(r.Selected, own) << c.name;
    EXPECT_EQ(r.Timer, isFactory ? 479 : 0) << c.name;
    EXPECT_EQ(r.Product, isFactory ? 2 : 0) << c.name;
    EXPECT_EQ(r.DestX, own && isFactory ? 1234 : 0) << c.name;
    EXPECT_EQ(r.DestY, own && isFactory ? -1 : 0) << c.name;
  }
}

}  // namespace
