// The game's minimap marks, drawn by the visibility pass through the services seam,
// and its network hooks.
#include "core/services.h"

#include "core/orders.h"
#include "core/tick.h"
#include "front_fixture.h"
#include "net/codec.h"
#include "net/session.h"
#include "net_peer.h"

// The first fixture starts the whole front end, blackens the minimap and reads back the pixels
// that MinimapMark leaves for hand-made unit records. The second needs no window: it opens real
// UDP sockets on the loopback and lets SimTick and IssueCommand talk to a peer in the same
// process. Both work on the game's globals, so each TearDown closes what its SetUp opened.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    front::EnterWorkFolder();
    front::Start();
    ASSERT_TRUE(Running);
    SDL_FillRect(MinimapSurface, nullptr, 0);
  }
  void TearDown() override {
    ShutDown();
    front::LeaveWorkFolder();
  }

  // Writes a fresh record before marking, so nothing of an earlier unit in the slot counts. Marks
  // add up on the surface until the next SetUp.
  static void Mark(uint16_t slot, uint8_t kind, uint8_t owner, int16_t miniX, int16_t miniY) {
    Units[slot] = TUnit{};
    Units[slot].Hp = 1;
    Units[slot].Kind = kind;
    Units[slot].Owner = owner;
    Units[slot].MiniX = miniX;
    Units[slot].MiniY = miniY;
    MinimapMark(slot);
  }

  static uint32_t At(int x, int y) { return front::ColorAt(MinimapSurface, x, y); }
};

TEST_F(ServicesTest, FactoriesAreFilledOtherKindsOutlined) {
  // The size is a distance between corners, so size 3 covers four pixels a side: (13, 23) is
  // coloured and (14, 23) stays black. The inner pixel (11, 21) tells a filled mark from an
  // outline.
  Mark(1, KindFactory, 1, 10, 20);    // 3 pixels: 10..13
  Mark(2, KindGenerator, 0, 30, 20);  // 3 pixels, outline only
  Mark(3, KindTurel, 5, 50, 20);      // 2 pixels
  Mark(4, KindTick, 6, 70, 20);       // 1 pixel: a 2 x 2 outline
  EXPECT_EQ(At(10, 20), Players[1].Color);
  EXPECT_EQ(At(11, 21), Players[1].Color);
  EXPECT_EQ(At(13, 23), Players[1].Color);
  EXPECT_EQ(At(14, 23), ColorBlack);
  EXPECT_EQ(At(30, 20), Players[0].Color);
  EXPECT_EQ(At(33, 23), Players[0].Color);
  EXPECT_EQ(At(31, 21), ColorBlack);
  EXPECT_EQ(At(52, 22), Players[5].Color);
  EXPECT_EQ(At(51, 21), ColorBlack);
  EXPECT_EQ(At(71, 21), Players[6].Color);
  EXPECT_EQ(At(72, 22), ColorBlack);
}

TEST_F(ServicesTest, BrokenRecordsLeaveNoMark) {
  Mark(1, 0, 1, 10, 10);
  Mark(2, 6, 1, 20, 10);
  Mark(3, KindFactory, 13, 30, 10);
  // Called directly, because Mark would first write a record at the slot.
  MinimapMark(0);
  MinimapMark(802);
  for (int y = 0; y < 159; ++y)
    for (int x = 0; x < 159; ++x) ASSERT_EQ(At(x, y), ColorBlack) << x << "," << y;
}

// The tick and the order entry reach the server and client code, each only while the
// lobby has its endpoint open.
class NetworkHooksTest : public ::testing::Test {
 protected:
  TPeer peer;

  void SetUp() override {
    // SDL_net must be up before the peer opens its socket; TearDown closes the sockets before
    // quitting it.
    ASSERT_EQ(SDLNet_Init(), 0);
    peer.Open();
    ServerPort = 0;
    MatchRunning = false;
    PausedBy = 0;
    LocalPlayer = 1;
  }
  void TearDown() override {
    NetClose();
    ServerOpen = ClientConnected = false;
    GameType = GameSingle;
    peer.Close();
    SDLNet_Quit();
  }
};

TEST_F(NetworkHooksTest, AClientTickAnnouncesItselfAndOrdersGoOutOnlyWhileConnected) {
  GameType = GameClient;
  ServerHost = Loopback();
  ServerPortNet = peer.Port();
  ASSERT_TRUE(NetOpen());
  PlayerName = "A";
  ClientTeam = 9;
  // The tick steps Phase30 from 29 to 0, where the join is due.
  Phase30 = 29;
  SimTick();  // the join would be due, but the lobby has not connected
  IssueCommand(1, 2, 3, 4, CmdProduceTick, LocalPlayer);
  ClientConnected = true;
  // A join sent too early would arrive first and carry team 9, failing the comparison below.
  ClientTeam = 4;
  Phase30 = 29;
  SimTick();
  TBytes got;
  ASSERT_TRUE(peer.Receive(got));
  ASSERT_EQ(got.size(), 14u) << "the first datagram to arrive";
  EXPECT_EQ(got[0], MsgSessionJoin);
  EXPECT_EQ(TBytes(got.begin() + 5, got.end()), (TBytes{SessionVersion, 1, 'A', 4, 0, 0, 0, 0, 0}))
      << "after the session";
  IssueCommand(1, 2, 3, 4, CmdProduceTick, LocalPlayer);
  ASSERT_TRUE(peer.Receive(got));
  // Coordinates travel as 16 bits, low byte first: 3 becomes 3, 0.
  EXPECT_EQ(got, (TBytes{MsgCommand, 1, 0, 2, 0, 3, 0, 4, 0, 5}));
}

TEST_F(NetworkHooksTest, AServerTickAnswersAJoinOnlyWhileItsEndpointIsOpen) {
  GameType = GameServer;
  ASSERT_TRUE(NetOpen());
  peer.Send({MsgJoin, ProtocolVersion, 1, 'A', 2, 1, 0, 0, 0, 0});
  // Without this wait, an unanswered join might merely not have arrived yet.
  ASSERT_TRUE(WaitForDatagram(NetSocket));
  SimTick();  // the lobby has not opened the server: the datagram waits
  EXPECT_NE(Players[2].Controller, ControllerHuman);
  ServerOpen = true;
  // The join is not sent again: this tick reads the one still queued in the socket.
  SimTick();
  EXPECT_EQ(Players[2].Controller, ControllerHuman);
  EXPECT_EQ(Players[2].Name, "A");
  TBytes got;
  ASSERT_TRUE(peer.Receive(got));
  EXPECT_EQ(got.at(0), MsgRoster);
  EXPECT_EQ(got.back(), 2) << "the seat it was given";
}
