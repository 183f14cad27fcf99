// The lobby: its text fields, game type and mode, the seat columns with the seat list's
// scroll, Start/Reset, the server's Up/Down and the client's Connect on 127.0.0.1, the
// client's team, ready and NU buttons, the seat labels, the rows as drawn, the servers
// found listed before a client connects, and the client's Watch, to a server of its own
// process, and back.
#include "ui/lobby.h"

#include <SDL_net.h>
#include <signal.h>
#include <sys/wait.h>

#include <vector>

#include "core/digest.h"
#include "core/setup.h"
#include "frame/lobby.h"
#include "frame/panels.h"
#include "net/client.h"
#include "net/codec.h"
#include "net/lookup.h"
#include "net/watcher.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "ui/notices.h"
#include "ui/viewer.h"
#include "ui_fixture.h"

namespace {

// Screen points inside the lobby rows (HalfRow = y / 20, HalfCol = x / 20).
constexpr int NameY = 350, GameTypeY = 370, AddressY = 390, TeamY = 550, ButtonY = 570;
constexpr int TeamX = 10, ControllerX = 30, SeatNameX = 100;
int SeatY(int seat) { return 20 * (19 + seat) + 10; }  // with the list not scrolled

}  // namespace

class LobbyTest : public UiTest {
 protected:
  // A server that listens on a port the system picks.
  static void OpenServer() {
    GameType = GameServer;
    PortText = "0";
    NormalisePort();
    Click(40, ButtonY);
    ASSERT_TRUE(ServerOpen);
  }
  static void ClearPanel() { SDL_FillRect(PanelSurface, nullptr, 0); }
};

TEST_F(LobbyTest, TheNameFieldOpensOnItsRowAndNamesTheSeatWhenTheEditEnds) {
  Click(60, NameY);
  EXPECT_EQ(EditField, 1);
  for (int i = 0; i < 6; ++i) Tap(SDLK_BACKSPACE, 8);
  Type("Kestrel99");
  EXPECT_EQ(PlayerName, "Kestrel9");  // eight characters at most
  EXPECT_EQ(Players[1].Name, "Player");
  Click(400, 300);  // a press anywhere ends the edit
  EXPECT_EQ(EditField, 0);
  EXPECT_EQ(Players[1].Name, "Kestrel9");

  // While the chat line is open the field takes no keys and stays open.
  Click(60, NameY);
  Tap(SDLK_RETURN, 13);
  Type("x");
  EXPECT_EQ(PlayerName, "Kestrel9");
  Tap(SDLK_RETURN, 13);
  Type("x");
  EXPECT_EQ(PlayerName, "Kestrel9");  // full
  Tap(SDLK_BACKSPACE, 8);
  EXPECT_EQ(PlayerName, "Kestrel");

  // A client sends its name with its join instead of writing a seat.
  GameType = GameClient;
  Click(400, 300);
  EXPECT_EQ(Players[1].Name, "Kestrel9");

  // Greyed during a match.
  MatchRunning = true;
  Click(60, NameY);
  EXPECT_EQ(EditField, 0);
}

TEST_F(LobbyTest, TheGameTypeCyclesOnlyWhileNoSocketIsOpenAndNoMatchRuns) {
  for (uint8_t expected : {GameServer, GameClient, GameSingle}) {
    Click(80, GameTypeY);
    EXPECT_EQ(GameType, expected);
  }
  OpenServer();
  Click(80, GameTypeY);
  EXPECT_EQ(GameType, GameServer);  // no switching to client with the server's socket open
  Click(40, ButtonY);
  ASSERT_FALSE(ServerOpen);
  MatchRunning = true;
  Click(80, GameTypeY);
  EXPECT_EQ(GameType, GameServer);
}

TEST_F(LobbyTest, TheModeButtonSwitchesMeleeAndCoopAndTheTeamsFollow) {
  Players[5].Controller = ControllerClosed;
  SetSeatController(5);
  Click(120, AddressY);
  EXPECT_EQ(GameMode, ModeCoop);
  for (int p = 1; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Team, 1) << p;
  EXPECT_EQ(Players[5].Controller, ControllerComputer);  // Coop has no empty seats
  Click(120, AddressY);
  EXPECT_EQ(GameMode, ModeMelee);
  for (int p = 1; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Team, p) << p;
}

TEST_F(LobbyTest, TeamPressesCycleOnlyWhereTheTeamIsFree) {
  struct Case {
    uint8_t gameType, mode, seat, controller;
    uint8_t button;
    uint8_t before, after;
    // clang-format off
  } cases[] = {
      {GameSingle, ModeMelee, 2, ControllerComputer, SDL_BUTTON_LEFT, 12, 1},
      {GameSingle, ModeMelee, 2, ControllerClosed, SDL_BUTTON_RIGHT, 1, 12},
      {GameSingle, ModeMelee, 1, ControllerHuman, SDL_BUTTON_LEFT, 4, 5},
      {GameSingle, ModeCoop, 2, ControllerComputer, SDL_BUTTON_LEFT, 1, 1},
      {GameServer, ModeMelee, 2, ControllerClosed, SDL_BUTTON_LEFT, 2, 2},
      {GameServer, ModeMelee, 2, ControllerComputer, SDL_BUTTON_LEFT, 12, 1},
      {GameServer, ModeMelee, 2, ControllerHuman, SDL_BUTTON_RIGHT, 2, 2},  // a remote player picks his own
      {GameServer, ModeMelee, 1, ControllerHuman, SDL_BUTTON_RIGHT, 3, 2},
      {GameClient, ModeMelee, 2, ControllerComputer, SDL_BUTTON_LEFT, 2, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.gameType) << " mode " << int(c.mode) << " seat " << int(c.seat)
                                    << " controller " << int(c.controller));
    GameType = c.gameType;
    GameMode = c.mode;
    Players[c.seat].Controller = c.controller;
    Players[c.seat].Team = c.before;
    Click(TeamX, SeatY(c.seat), c.button);
    EXPECT_EQ(Players[c.seat].Team, c.after);
    Frames(10);  // no double clicks between cases
  }
}

TEST_F(LobbyTest, ControllerPressesOpenAndCloseOtherSeats) {
  struct Case {
    uint8_t gameType, mode, seat, before, after;
    const char* name;
    // clang-format off
  } cases[] = {
      {GameSingle, ModeMelee, 1, ControllerHuman, ControllerHuman, "Player"},  // the local seat
      {GameSingle, ModeMelee, 2, ControllerComputer, ControllerClosed, "-"},
      {GameSingle, ModeMelee, 2, ControllerClosed, ControllerComputer, "AI"},
      {GameSingle, ModeCoop, 2, ControllerComputer, ControllerComputer, "AI"},
      {GameServer, ModeMelee, 3, ControllerHuman, ControllerComputer, "AI"},  // a remote player is replaced
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << int(c.seat) << " from " << int(c.before));
    GameType = c.gameType;
    GameMode = c.mode;
    Players[c.seat].Controller = c.before;
    Players[c.seat].Name = c.seat == 1 ? "Player" : "somebody";
    Click(ControllerX, SeatY(c.seat));
    EXPECT_EQ(Players[c.seat].Controller, c.after);
    EXPECT_EQ(Players[c.seat].Name, c.name);
    Frames(10);
  }
}

TEST_F(LobbyTest, SeatRowsFollowTheListsScrollAndNeverPassSeat12) {
  LobbyScroll = 4;
  Players[12].Team = 3;
  Click(TeamX, 550);  // row 27
  EXPECT_EQ(Players[12].Team, 4);
  Players[5].Team = 3;
  Frames(10);
  Click(TeamX, 410);  // row 20
  EXPECT_EQ(Players[5].Team, 4);

  // A scroll from anywhere else changes no seat at all.
  LobbyScroll = 200;
  TPlayer before[MaxSeat + 1];
  for (int p = 0; p <= MaxSeat; ++p) before[p] = Players[p];
  for (int y = 410; y <= 550; y += 20) {
    Frames(10);
    Click(TeamX, y);
    Click(ControllerX, y);
    Click(SeatNameX, y, SDL_BUTTON_RIGHT);
  }
  for (int p = 0; p <= MaxSeat; ++p) {
    EXPECT_EQ(Players[p].Team, before[p].Team) << p;
    EXPECT_EQ(Players[p].Controller, before[p].Controller) << p;
  }
  EXPECT_EQ(LocalPlayer, 1);
}

TEST_F(LobbyTest, ARightPressOnASeatMovesThePlayerThere) {
  Click(SeatNameX, SeatY(5), SDL_BUTTON_RIGHT);
  EXPECT_EQ(LocalPlayer, 5);
  EXPECT_EQ(Players[5].Name, "Player");
  EXPECT_EQ(Players[5].Controller, ControllerHuman);
  EXPECT_EQ(Players[1].Controller, ControllerComputer);
  EXPECT_EQ(Players[5].Color, PlayerColors[5]);  // the colour stays with the seat
  EXPECT_EQ(Players[1].Color, PlayerColors[1]);

  // Not during a match, and not on a client.
  MatchRunning = true;
  Click(SeatNameX, SeatY(2), SDL_BUTTON_RIGHT);
  EXPECT_EQ(LocalPlayer, 5);
  MatchRunning = false;
  GameType = GameClient;
  Click(SeatNameX, SeatY(2), SDL_BUTTON_RIGHT);
  EXPECT_EQ(LocalPlayer, 5);
}

// A single-player match reset before its outcome is offered as Continue, whose press goes
// on with it, paused; a file that cannot be continued is told in notices and no longer
// offered. On a server the same place is Up.
TEST_F(LobbyTest, ContinueGoesOnWithTheMatchLeftOrSaysWhyItCannot) {
  const auto drawn = [] {
    ClearPanel();
    DrawLobby();
    return PanelShows(40, 566, "Continue", AlignCenter, ColorWhite, 0, 79);
  };
  EXPECT_FALSE(ContinueOffered());
  EXPECT_FALSE(drawn());
  SeedMatch(7);         // as the reset before the match would
  Click(120, ButtonY);  // Start
  ASSERT_TRUE(StartRecording("left.krr"));
  for (int i = 0; i < 75; ++i) SimTick();
  const uint64_t left = StateDigest();
  Click(120, ButtonY);  // Reset
  ASSERT_FALSE(MatchRunning);
  EXPECT_EQ(UnfinishedMatch, "left.krr");
  EXPECT_TRUE(drawn());
  Click(40, ButtonY);
  ASSERT_TRUE(MatchRunning) << Notices[0].Text;
  EXPECT_EQ(InputTick, 75u);
  EXPECT_EQ(PausedBy, LocalPlayer);
  PausedBy = 0;
  EXPECT_EQ(StateDigest(), left) << "the match as it was left";
  EXPECT_FALSE(ContinueOffered()) << "while it runs";
  Click(120, ButtonY);  // Reset

  UnfinishedMatch = "gone.krr";
  Click(40, ButtonY);
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(std::string(Notices[0].Text), "Cannot continue: gone.krr cannot be opened");
  EXPECT_FALSE(ContinueOffered());
  EXPECT_FALSE(drawn());

  UnfinishedMatch = "left.krr";
  GameType = GameServer;
  EXPECT_FALSE(ContinueOffered());
  PortText = "0";
  NormalisePort();
  Click(40, ButtonY);
  EXPECT_TRUE(ServerOpen) << "Up";
  EXPECT_FALSE(MatchRunning);
}

TEST_F(LobbyTest, StartAndResetAtOnceInSinglePlayerAndOnAServerOnlyWhenAllAreReady) {
  Click(120, ButtonY);
  ASSERT_TRUE(MatchRunning);
  EXPECT_GT(Players[1].Army, 0);
  EXPECT_EQ(Players[1].Count[KindFactory], 1);
  Click(120, ButtonY);
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(Players[1].Army, 0);
  EXPECT_EQ(Units[1].Hp, 0);

  // A server needs its socket and every human seat ready, for Start as for Reset.
  GameType = GameServer;
  Click(120, ButtonY);
  EXPECT_FALSE(MatchRunning);
  OpenServer();
  Players[2].Controller = ControllerHuman;
  Players[2].Ready = 0;
  Click(120, ButtonY);
  EXPECT_FALSE(MatchRunning);
  Players[2].Ready = 1;
  Click(120, ButtonY);
  ASSERT_TRUE(MatchRunning);
  Players[2].Ready = 0;
  Click(120, ButtonY);
  EXPECT_TRUE(MatchRunning);
  Click(40, ButtonY);
  EXPECT_TRUE(ServerOpen);  // Up/Down does nothing during a match
}

// The seats as the lobby shows them: a letter per seat and the teams.
std::string ShownLetters() {
  std::string letters;
  for (int p = 1; p <= MaxSeat; ++p) letters += ControllerChars[Players[p].Controller];
  return letters;
}
std::string ShownTeams() {
  std::string teams;
  for (int p = 1; p <= MaxSeat; ++p) teams += (p > 1 ? "," : "") + std::to_string(Players[p].Team);
  return teams;
}

// What the player set in the lobby is what the lobby shows again after Start and
// Reset, and after a second round too; ResetMatch itself, for its other callers,
// still gives every seat back to the computer.
TEST_F(LobbyTest, ResetKeepsTheSeatsAsThePlayerLeftThem) {
  struct TPress {
    int seat;  // 0: the mode button
    int x;
    uint8_t button;
  };
  auto close = [](int seat) { return TPress{seat, ControllerX, SDL_BUTTON_LEFT}; };
  const struct {
    const char* what;
    uint8_t gameType;
    std::vector<TPress> presses;
    uint8_t local;
    const char* letters;
    const char* teams;
    // clang-format off
  } cases[] = {
      {"seats 5 to 12 emptied", GameSingle,
       {close(5), close(6), close(7), close(8), close(9), close(10), close(11), close(12)}, 1, "PCCC--------",
       "1,2,3,4,5,6,7,8,9,10,11,12"},
      {"the player moved to seat 3", GameSingle, {{3, SeatNameX, SDL_BUTTON_RIGHT}}, 3, "CCPCCCCCCCCC",
       "3,2,1,4,5,6,7,8,9,10,11,12"},  // the two seats' records swapped, teams too
      {"teams changed", GameSingle,
       {{2, TeamX, SDL_BUTTON_LEFT}, {2, TeamX, SDL_BUTTON_LEFT}, {7, TeamX, SDL_BUTTON_RIGHT},
        {1, TeamX, SDL_BUTTON_RIGHT}},
       1, "PCCCCCCCCCCC", "12,4,3,4,5,6,6,8,9,10,11,12"},
      {"a seat emptied and opened again, the player moved onto a seat of team 2", GameSingle,
       {close(2), close(4), close(4), {4, TeamX, SDL_BUTTON_RIGHT}, {4, TeamX, SDL_BUTTON_RIGHT},
        {4, SeatNameX, SDL_BUTTON_RIGHT}},
       4, "C-CPCCCCCCCC", "2,2,3,1,5,6,7,8,9,10,11,12"},
      {"Coop: no empty seats and one team", GameSingle, {close(3), {0, 120, SDL_BUTTON_LEFT}}, 1, "PCCCCCCCCCCC",
       "1,1,1,1,1,1,1,1,1,1,1,1"},
      {"a server's empty seats", GameServer, {close(11), close(12)}, 1, "PCCCCCCCCC--", "1,2,3,4,5,6,7,8,9,10,11,12"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGame();
    ForgetSeatSetup();
    GameType = c.gameType;
    if (c.gameType == GameServer) OpenServer();
    for (const TPress& press : c.presses) {
      Frames(10);  // no double clicks
      LobbyScroll = press.seat > 8 ? 4 : 0;
      Click(press.x, press.seat == 0 ? AddressY : SeatY(press.seat - LobbyScroll), press.button);
    }
    LobbyScroll = 0;
    const std::string letters = ShownLetters(), teams = ShownTeams();
    for (int round = 0; round < 2; ++round) {
      Frames(10);
      Click(120, ButtonY);  // Start
      ASSERT_TRUE(MatchRunning);
      EXPECT_EQ(Players[c.local].Count[KindFactory], 1);
      Frames(10);
      Click(120, ButtonY);  // Reset
      ASSERT_FALSE(MatchRunning);
      EXPECT_EQ(LocalPlayer, c.local);
      EXPECT_EQ(ShownLetters(), c.letters);
      EXPECT_EQ(ShownTeams(), c.teams);
      EXPECT_EQ(Players[c.local].Name, "Player");
    }
    EXPECT_EQ(letters, c.letters) << "the lobby before Start";
    EXPECT_EQ(teams, c.teams);
    for (int p = 1; p <= MaxSeat; ++p)
      EXPECT_EQ(Players[p].Name, p == c.local ? "Player" : Players[p].Controller == ControllerClosed ? "-" : "AI") << p;
    ResetMatch();
    EXPECT_EQ(ShownLetters(), std::string(c.local - 1, 'C') + "P" + std::string(MaxSeat - c.local, 'C'));
    if (ServerOpen) Click(40, ButtonY);  // Down
  }
}

// A remote player's seat is his machine's: a reset gives it to the computer, for that
// machine to take anew, and the lobby keeps what it had there before; the local player
// who moved onto a remote player's seat keeps his new one.
TEST_F(LobbyTest, ResetGivesARemotePlayersSeatBackToTheComputer) {
  GameType = GameServer;
  OpenServer();
  Frames(10);
  Click(ControllerX, SeatY(3));                                     // empty
  Players[2].Controller = Players[3].Controller = ControllerHuman;  // two machines joined
  Players[2].Ready = Players[3].Ready = 1;
  Players[2].Team = Players[3].Team = 7;
  Frames(10);
  Click(SeatNameX, SeatY(2), SDL_BUTTON_RIGHT);  // the local player takes seat 2, its machine seat 1
  ASSERT_EQ(LocalPlayer, 2);
  Frames(10);
  Click(120, ButtonY);
  ASSERT_TRUE(MatchRunning);
  Frames(10);
  Click(120, ButtonY);
  ASSERT_FALSE(MatchRunning);
  EXPECT_EQ(LocalPlayer, 2);
  EXPECT_EQ(ShownLetters(), "CP-CCCCCCCCC");
  EXPECT_EQ(ShownTeams(), "1,1,3,4,5,6,7,8,9,10,11,12");  // his team moved with him
  EXPECT_EQ(SeatLetters(), "CP-CCCCCCCCC");
}

// A client's lobby shows its server's seats; back in single player the kept ones return.
TEST_F(LobbyTest, BackFromTheClientsLobbyTheKeptSeatsReturn) {
  Click(SeatNameX, SeatY(4), SDL_BUTTON_RIGHT);
  Frames(10);
  Click(ControllerX, SeatY(8));
  const std::string letters = ShownLetters(), teams = ShownTeams();
  ASSERT_EQ(letters, "CCCPCCC-CCCC");
  for (int press = 0; press < 2; ++press) {
    Frames(10);
    Click(80, GameTypeY);
  }
  ASSERT_EQ(GameType, GameClient);
  // What a disconnect leaves: a fresh lobby on seat 1.
  LocalPlayer = 1;
  ResetMatch();
  Frames(10);
  Click(80, GameTypeY);
  ASSERT_EQ(GameType, GameSingle);
  EXPECT_EQ(LocalPlayer, 4);
  EXPECT_EQ(ShownLetters(), letters);
  EXPECT_EQ(ShownTeams(), teams);
  EXPECT_EQ(Players[4].Name, "Player");
  EXPECT_EQ(Players[4].Color, PlayerColors[4]);
}

// The level chosen on the panel reaches every seat when the match starts, and stays
// for the match whatever the panel shows meanwhile; a reset leaves it.
TEST_F(LobbyTest, StartGivesEveryComputerSeatTheChosenLevel) {
  LevelChoice = LevelHard;
  Click(120, ButtonY);
  ASSERT_TRUE(MatchRunning);
  for (uint8_t level : ComputerLevel) EXPECT_EQ(level, LevelHard);
  LevelChoice = LevelEasy;
  Frames(10);
  Click(120, ButtonY);  // Reset
  EXPECT_EQ(ComputerLevel[2], LevelHard);
  Frames(10);
  Click(120, ButtonY);
  EXPECT_EQ(ComputerLevel[2], LevelEasy);
}

TEST_F(LobbyTest, UpAndDownOpenAndCloseTheServersEndpoint) {
  OpenServer();
  EXPECT_NE(NetSocket, nullptr);
  Click(40, AddressY);
  EXPECT_EQ(EditField, 0);  // the port is fixed while the socket is open
  Click(40, ButtonY);
  EXPECT_FALSE(ServerOpen);
  EXPECT_EQ(NetSocket, nullptr);

  // A port that is taken leaves the server down and nothing open.
  UDPsocket taken = SDLNet_UDP_Open(0);
  ASSERT_NE(taken, nullptr);
  PortText = U16ToText(SDLNet_Read16(&SDLNet_UDP_GetPeerAddress(taken, -1)->port));
  NormalisePort();
  Click(40, ButtonY);
  EXPECT_FALSE(ServerOpen);
  EXPECT_EQ(NetSocket, nullptr);
  SDLNet_UDP_Close(taken);
}

TEST_F(LobbyTest, DisconnectingAClientReturnsToAFreshLobby) {
  GameType = GameClient;
  Click(40, ButtonY);
  ASSERT_TRUE(ClientConnected);
  EXPECT_NE(NetSocket, nullptr);
  Click(40, AddressY);
  EXPECT_EQ(EditField, 0);  // the address is fixed while connected

  // As if the server had seated this machine at 4 and started.
  LocalPlayer = 4;
  MatchRunning = true;
  Players[4].Level = 3;
  Click(40, ButtonY);
  EXPECT_FALSE(ClientConnected);
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_FALSE(MatchRunning);
  EXPECT_EQ(LocalPlayer, 1);
  EXPECT_EQ(Players[4].Level, 0);
  EXPECT_EQ(Players[1].Controller, ControllerHuman);
}

// A server's host name is looked up beside the frames: the frame of the press opens
// nothing and waits for nothing, and a later frame opens the endpoint with the answer.
// "localhost" is answered from /etc/hosts; the name with an empty label is one the
// system's resolver refuses to put into a query, so it is not found without a network.
class LobbyLookUpTest : public LobbyTest {
 protected:
  TPeer server;  // a bare socket on 127.0.0.1 that plays the server

  void SetUp() override {
    LobbyTest::SetUp();
    CancelLookUp();
    server.Open();
    GameType = GameClient;
  }
  void TearDown() override {
    CancelLookUp();
    server.Close();
    LobbyTest::TearDown();
  }
  void SetAddress(const std::string& host) {
    uint16_t port = server.Port();
    AddressText = host + ":" + U16ToText(SDLNet_Read16(&port));
    ParseServerAddress();
  }
  // Connect pressed (and held) in a frame of its own.
  static void PressConnect() {
    PushMotion(40, ButtonY);
    PushButton(SDL_BUTTON_LEFT, true);
    Frame();
  }
  // Frames until the answer has been taken, a few seconds at most.
  static void FramesUntilAnswered() {
    for (int i = 0; i < 5000 && LookUpPending(); ++i) {
      SDL_Delay(1);
      Frame();
    }
    ASSERT_FALSE(LookUpPending());
  }
};

TEST_F(LobbyLookUpTest, ConnectToAHostNameOpensTheEndpointAFrameOrMoreLater) {
  SetAddress("localhost");
  const std::string address = AddressText;
  PressConnect();
  EXPECT_TRUE(LookUpPending());
  EXPECT_FALSE(ClientConnected);
  EXPECT_EQ(NetSocket, nullptr);
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(2, 386, "Connecting...", AlignLeft, ColorWhite));
  EXPECT_TRUE(PanelShows(40, 566, "Cancel", AlignCenter, ColorWhite, 0, 79));
  // Meanwhile the address and the game type stay as they are.
  HalfCol = 2;
  for (int16_t row : {GameTypeY / 20, AddressY / 20}) {
    HalfRow = row;
    LobbyLeftPress();
    EXPECT_EQ(GameType, GameClient);
    EXPECT_EQ(EditField, 0);
  }

  PushButton(SDL_BUTTON_LEFT, false);
  FramesUntilAnswered();
  ASSERT_TRUE(ClientConnected);
  EXPECT_EQ(FormatIPv4(ServerHost), "127.0.0.1");
  EXPECT_EQ(AddressText, address) << "the name stays in the field";
  EXPECT_EQ(Notices[0].Timer, 0);
  Phase30 = 0;
  ClientTick();  // the client's step sends its join to the address found
  TBytes join;
  ASSERT_TRUE(server.Receive(join));
  EXPECT_EQ(join.at(0), MsgSessionJoin);
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(2, 386, address, AlignLeft, ColorGrey));
  EXPECT_TRUE(PanelShows(40, 566, "Discon.", AlignCenter, ColorWhite, 0, 79));
}

TEST_F(LobbyLookUpTest, ANameNotFoundIsToldAndTheLobbyStaysAsItWas) {
  AddressText = "nowhere..invalid:5";
  ParseServerAddress();
  PressConnect();
  EXPECT_TRUE(LookUpPending());
  PushButton(SDL_BUTTON_LEFT, false);
  FramesUntilAnswered();
  EXPECT_FALSE(ClientConnected);
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_STREQ(Notices[0].Text, "Cannot find host \"nowhere..invalid\"");
  EXPECT_GT(Notices[0].Timer, 0);
  EXPECT_EQ(Notices[1].Timer, 0) << "told once";
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(2, 386, "nowhere..invalid:5", AlignLeft, ColorWhite));
  EXPECT_TRUE(PanelShows(40, 566, "Connect", AlignCenter, ColorWhite, 0, 79));
  Click(40, AddressY);
  EXPECT_EQ(EditField, 2) << "the address can be put right";
}

TEST_F(LobbyLookUpTest, TheButtonPressedAgainWhileTheNameIsLookedUpGivesItUp) {
  SetAddress("localhost");
  PressConnect();
  ASSERT_TRUE(LookUpPending());
  // The second press, before any frame has taken the answer.
  HalfRow = ButtonY / 20;
  HalfCol = 2;
  LobbyLeftPress();
  EXPECT_FALSE(LookUpPending());
  PushButton(SDL_BUTTON_LEFT, false);
  for (int i = 0; i < 50; ++i) {
    SDL_Delay(1);
    Frame();  // an answer that comes after all is thrown away
  }
  EXPECT_FALSE(ClientConnected);
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_EQ(Notices[0].Timer, 0);
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(40, 566, "Connect", AlignCenter, ColorWhite, 0, 79));

  // and a numeric address connects in the frame of its press, as ever
  SetAddress("127.0.0.1");
  PressConnect();
  EXPECT_TRUE(ClientConnected);
  EXPECT_FALSE(LookUpPending());
}

// Team and ready stand on the button row once the client has joined, and a row above
// Connect and Watch before; in a match the same place steps NU.
TEST_F(LobbyTest, TheClientsTeamReadyAndUnitsPerUpdateButtons) {
  GameType = GameClient;
  struct Case {
    bool joined, match;
    int x, y;
    uint8_t button;
    uint8_t team, units;  // before
    uint8_t teamAfter, unitsAfter;
    bool readyAfter;
    // clang-format off
  } cases[] = {
      {false, false, 100, TeamY, SDL_BUTTON_LEFT, 12, 80, 1, 80, false},
      {false, false, 130, TeamY, SDL_BUTTON_RIGHT, 1, 80, 12, 80, false},
      {false, false, 150, TeamY, SDL_BUTTON_LEFT, 5, 80, 5, 80, true},
      {false, false, 150, TeamY, SDL_BUTTON_RIGHT, 5, 80, 5, 80, false},  // ready has no right press
      {false, false, 130, ButtonY, SDL_BUTTON_RIGHT, 5, 80, 5, 80, false},  // Watch is there
      {true, false, 100, ButtonY, SDL_BUTTON_LEFT, 12, 80, 1, 80, false},
      {true, false, 130, ButtonY, SDL_BUTTON_RIGHT, 1, 80, 12, 80, false},
      {true, false, 150, ButtonY, SDL_BUTTON_LEFT, 5, 80, 5, 80, true},
      {true, false, 100, TeamY, SDL_BUTTON_LEFT, 5, 80, 5, 80, false},  // a seat's row once joined
      {true, true, 100, ButtonY, SDL_BUTTON_LEFT, 5, 246, 5, 1, false},    // never 0
      {true, true, 150, ButtonY, SDL_BUTTON_LEFT, 5, 250, 5, 4, false},
      {true, true, 100, ButtonY, SDL_BUTTON_RIGHT, 5, 10, 5, 1, false},
      {true, true, 100, ButtonY, SDL_BUTTON_RIGHT, 5, 1, 5, 247, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") button " << int(c.button) << " joined "
                                    << c.joined << " match " << c.match);
    ClientConnected = c.joined;  // as the join left it: no press here reaches the endpoint
    MatchRunning = c.match;
    ClientTeam = c.team;
    UnitsPerUpdate = c.units;
    ClientReady = false;
    Click(c.x, c.y, c.button);
    EXPECT_EQ(ClientTeam, c.teamAfter);
    EXPECT_EQ(UnitsPerUpdate, c.unitsAfter);
    EXPECT_EQ(ClientReady, c.readyAfter);
    Frames(10);
  }
}

TEST_F(LobbyTest, ThePortIsNeverEmptyAndTheAddressIsReadWhenItsEditEnds) {
  GameType = GameServer;
  Click(40, AddressY);
  ASSERT_EQ(EditField, 2);
  for (int i = 0; i < 5; ++i) Tap(SDLK_BACKSPACE, 8);
  EXPECT_EQ(PortText, "0");
  Type("7");
  EXPECT_EQ(PortText, "7");  // not 07
  EXPECT_EQ(ServerPort, 7);
  Type("x99999");
  EXPECT_EQ(PortText, "14463");  // 79999 keeps its low 16 bits; then the field is full

  GameType = GameClient;
  Click(40, AddressY);
  ASSERT_EQ(EditField, 2);
  for (int i = 0; i < 15; ++i) Tap(SDLK_BACKSPACE, 8);
  Type("10.0.0.7");
  EXPECT_EQ(AddressText, "10.0.0.7");
  Click(400, 300);
  EXPECT_EQ(AddressText, "10.0.0.7:0");
  EXPECT_EQ(ServerHost, ParseIPv4("10.0.0.7"));

  Click(40, AddressY);
  Type("123456789012345678901234");
  EXPECT_EQ(AddressText.size(), 21u);

  // A host name's characters, and nothing else, go into the field; it is kept as typed.
  for (int i = 0; i < 21; ++i) Tap(SDLK_BACKSPACE, 8);
  Type("Kes_Box-2.lan:010666");
  EXPECT_EQ(AddressText, "KesBox-2.lan:010666");
  Click(400, 300);
  EXPECT_EQ(AddressText, "KesBox-2.lan:10666");
  EXPECT_EQ(ServerName, "KesBox-2.lan");
}

TEST_F(LobbyTest, SeatLabelsShowReadinessSilenceAndTheClientsOwnSeat) {
  struct Case {
    uint8_t gameType;
    bool match;
    uint8_t seat, controller, ready;
    int16_t silence;
    const char* label;
    // clang-format off
  } cases[] = {
      {GameSingle, false, 2, ControllerComputer, 1, 0, ""},   {GameServer, false, 2, ControllerComputer, 1, 0, "(Y)"},
      {GameServer, false, 2, ControllerHuman, 0, 59, "(N)"},  {GameServer, false, 2, ControllerHuman, 0, 60, "(?)"},
      {GameServer, true, 2, ControllerHuman, 1, 0, ""},       {GameServer, false, 2, ControllerClosed, 0, 0, ""},
      {GameServer, false, 1, ControllerHuman, 0, 100, "(N)"},  // the local seat is never silent
      {GameClient, false, 1, ControllerHuman, 0, 0, "(N)<"},  {GameClient, true, 1, ControllerHuman, 0, 0, "<"},
      {GameClient, false, 3, ControllerHuman, 1, 0, "(Y)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    GameType = c.gameType;
    MatchRunning = c.match;
    TPlayer& p = Players[c.seat];
    p.Controller = c.controller;
    p.Ready = c.ready;
    p.Silence = c.silence;
    EXPECT_EQ(PlayerLabel(c.seat), c.label) << int(c.gameType) << " seat " << int(c.seat);
  }
  EXPECT_EQ(PlayerLabel(13), "");
}

TEST_F(LobbyTest, TheRowsShowTheirTextsInTheirColours) {
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(5, 346, "Name: Player", AlignLeft, ColorWhite));
  EXPECT_TRUE(PanelShows(80, 366, "Game type: single", AlignCenter, ColorWhite));
  EXPECT_TRUE(PanelShows(120, 386, "Melee", AlignCenter, ColorWhite, 81));
  EXPECT_TRUE(PanelShows(120, 566, "Start", AlignCenter, ColorWhite, 81));
  EXPECT_TRUE(PanelShows(40, 566, "", AlignCenter, ColorWhite, 0, 79));  // no Up/Down in single player
  EXPECT_EQ(front::ColorAt(PanelSurface, 80, 380), ColorWhite);
  EXPECT_EQ(front::ColorAt(PanelSurface, 80, 400), ColorWhite);

  EditField = 1;
  MatchRunning = true;
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(5, 346, "Name: Player", AlignLeft, ColorYellow));
  EXPECT_TRUE(PanelShows(80, 366, "Game type: single", AlignCenter, ColorGrey));
  EXPECT_TRUE(PanelShows(120, 386, "Melee", AlignCenter, ColorGrey, 81));
  EXPECT_TRUE(PanelShows(120, 566, "Reset", AlignCenter, ColorWhite, 81));

  EditField = 2;
  MatchRunning = false;
  GameType = GameServer;
  GameMode = ModeCoop;
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(5, 386, "10666", AlignLeft, ColorYellow, 0, 79));
  EXPECT_TRUE(PanelShows(120, 386, "Coop", AlignCenter, ColorWhite, 81));
  EXPECT_TRUE(PanelShows(40, 566, "Up", AlignCenter, ColorWhite, 0, 79));
  EXPECT_TRUE(PanelShows(120, 566, "Start", AlignCenter, ColorGrey, 81));  // the socket is still closed
  ServerOpen = true;
  EditField = 0;
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(80, 366, "Game type: server", AlignCenter, ColorGrey));
  EXPECT_TRUE(PanelShows(5, 386, "10666", AlignLeft, ColorGrey, 0, 79));
  EXPECT_TRUE(PanelShows(40, 566, "Down", AlignCenter, ColorWhite, 0, 79));
  EXPECT_TRUE(PanelShows(120, 566, "Start", AlignCenter, ColorWhite, 81));
  ServerOpen = false;

  GameType = GameClient;
  ClientTeam = 7;
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(2, 386, "127.0.0.1:10666", AlignLeft, ColorWhite));
  // Choosing a server: Connect and Watch side by side, Team and ready above them.
  EXPECT_TRUE(PanelShows(40, 566, "Connect", AlignCenter, ColorWhite, 0, 79));
  EXPECT_TRUE(PanelShows(120, 566, "Watch", AlignCenter, ColorWhite, 81));
  EXPECT_EQ(front::ColorAt(PanelSurface, 80, 560), ColorWhite);
  EXPECT_EQ(front::ColorAt(PanelSurface, 80, 580), ColorWhite);
  EXPECT_TRUE(PanelShows(86, 546, "Team:7", AlignLeft, ColorWhite, 81, 139));
  EXPECT_TRUE(ShowsText(PanelSurface, 151, 547, "N", AlignCenter, ColorWhite, 141, 547, 160, 554));
  EXPECT_EQ(front::ColorAt(PanelSurface, 140, 540), ColorWhite);
  // Joined: Discon., Team and ready on the button row, as the server's lobby is played.
  ClientConnected = true;
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(40, 566, "Discon.", AlignCenter, ColorWhite, 0, 79));
  EXPECT_TRUE(PanelShows(86, 566, "Team:7", AlignLeft, ColorWhite, 81, 139));
  EXPECT_TRUE(ShowsText(PanelSurface, 151, 567, "N", AlignCenter, ColorWhite, 141, 567, 160, 574));
  EXPECT_EQ(front::ColorAt(PanelSurface, 140, 560), ColorWhite);
  EXPECT_EQ(front::ColorAt(PanelSurface, 80, 560), ColorBlack) << "no Watch once joined";
  MatchRunning = true;
  ClearPanel();
  DrawLobby();
  EXPECT_TRUE(PanelShows(40, 566, "Discon.", AlignCenter, ColorWhite, 0, 79));
  EXPECT_TRUE(PanelShows(96, 566, "NU:80", AlignLeft, ColorWhite, 81));
  EXPECT_EQ(front::ColorAt(PanelSurface, 140, 560), ColorBlack);  // the line goes with Team and N/Y
}

// Before it connects, a client lists the servers found where the seats are shown, the
// wheel scrolls the list, and a click fills the address with the server's and connects,
// unless that server's match runs.
TEST_F(LobbyTest, AClientNotConnectedListsTheServersFoundAndAClickJoinsOne) {
  GameType = GameClient;
  ClearPanel();
  DrawPlayerList();
  EXPECT_TRUE(PanelShows(2, 407, "Finding servers...", AlignLeft, ColorGrey));

  TPeer server;  // plays the fourth server found
  server.Open();
  for (int i = 0; i < 10; ++i)
    Found[i] =
        TFoundServer{Loopback(), uint16_t(10670 + i), uint32_t(i + 1), "S" + U8ToText(uint8_t(i)), ModeMelee, 1, 10,
                     false,      SessionVersion,      FindRound};
  Found[1] = TFoundServer{Loopback(), 10671, 2, "Abcdefgh", ModeCoop, 12, 0, true, SessionVersion, FindRound};
  Found[3].Port = SDL_SwapBE16(server.Port());
  FoundCount = 10;
  ClearPanel();
  DrawPlayerList();
  EXPECT_TRUE(PanelShows(10, 407, "M", AlignCenter, ColorWhite, 0, 19));
  EXPECT_TRUE(PanelShows(44, 407, "S0", AlignLeft, ColorWhite, 40, 109));
  EXPECT_TRUE(PanelShows(158, 407, "1/11", AlignRight, ColorWhite, 110));
  // A match under way takes no one: its row is grey.
  EXPECT_TRUE(PanelShows(10, 427, "C", AlignCenter, ColorGrey, 0, 19));
  EXPECT_TRUE(PanelShows(44, 427, "Abcdefgh", AlignLeft, ColorGrey, 40, 109));
  EXPECT_TRUE(PanelShows(158, 427, "run", AlignRight, ColorGrey, 110));
  EXPECT_TRUE(PanelShows(44, 527, "S6", AlignLeft, ColorWhite, 40, 109));
  EXPECT_TRUE(PanelShows(44, 547, "", AlignLeft, ColorWhite, 40, 79)) << "the eighth row holds Team";

  // A server whose match runs takes no one: a click fills its address in, for Watch.
  Click(SeatNameX, SeatY(2));
  EXPECT_EQ(AddressText, "127.0.0.1:10671");
  EXPECT_FALSE(ClientConnected);
  EXPECT_TRUE(ServerListShown());

  for (int i = 0; i < 4; ++i) {
    PushButton(SDL_BUTTON_WHEELDOWN, true);
    Frame();
  }
  EXPECT_EQ(LobbyScroll, 3) << "ten servers in seven rows";
  Click(SeatNameX, SeatY(1));
  EXPECT_EQ(AddressText, "127.0.0.1:" + U16ToText(SDL_SwapBE16(server.Port())));
  ASSERT_TRUE(ClientConnected);
  EXPECT_EQ(LobbyScroll, 0);
  EXPECT_FALSE(ServerListShown());
  Phase30 = 0;
  ClientTick();  // the client's step sends its join to the address clicked
  Frame();
  TBytes join;
  ASSERT_TRUE(server.Receive(join));
  EXPECT_EQ(join[0], MsgSessionJoin) << "the client joins the server clicked";
  EXPECT_EQ(FoundCount, 0) << "the list goes with the finder";
  server.Close();
}

// While the list shows, the servers are asked every three seconds; one that stops
// answering leaves the list, and the finder closes when the list goes.
TEST_F(LobbyTest, TheListIsAskedForWhileItShowsAndAServerThatStopsLeavesIt) {
  GameType = GameClient;
  const uint16_t port = FreePort();
  const pid_t child = ServeInChild(port, ModeCoop, "Beta");
  ASSERT_GT(child, 0);
  auto listed = [&] {
    for (int i = 0; i < FoundCount; ++i)
      if (Found[i].Port == port && Found[i].Name == "Beta" && Found[i].Mode == ModeCoop) return true;
    return false;
  };
  for (int i = 0; i < 300 && !listed(); ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(listed());
  EXPECT_TRUE(NetFinderOpen());
  EXPECT_EQ(NetSocket, nullptr) << "the client's endpoint stays closed";
  const uint32_t round = FindRound;
  Frames(188);
  EXPECT_EQ(FindRound, round + 1) << "a round every 188 frames";

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  Frames(3 * 188);
  EXPECT_FALSE(listed()) << "two rounds missed";

  Click(60, GameTypeY);  // single player
  Frame();
  EXPECT_FALSE(NetFinderOpen());
  EXPECT_EQ(FoundCount, 0);
}

// The client's Watch beside Connect: it watches a server's matches live in the viewer's
// picture, through the main loop's own passes, and leaving comes back to the lobby.
class LobbyWatchTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    CancelLookUp();
    GameType = GameClient;
    PlayerName = "Kes";
    ResetMatch();
  }
  void TearDown() override {
    if (WatchFromLobby) LeaveWatch();
    CancelLookUp();
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    SpectatorLimit = DefaultSpectators;
    LobbyTest::TearDown();
  }
  pid_t child = -1;

  // One of our servers in a process of its own, admitting `spectators`, and the address
  // field set to it.
  void Serve(uint8_t spectators) {
    SpectatorLimit = spectators;  // the child's, from the moment it forks
    const uint16_t port = FreePort();
    child = ServeInChild(port, ModeCoop, "Host");
    ASSERT_GT(child, 0);
    SpectatorLimit = DefaultSpectators;
    AddressText = "127.0.0.1:" + U16ToText(port);
    ParseServerAddress();
  }
  // A whole pass of the main loop, and the client's or the spectator's network step,
  // which the game's tick takes in its place (here the headless tick counts it only).
  static void WatchPass() {
    RunFrame();
    if (ClientConnected && ClientWatching)
      WatcherTick();
    else if (ClientConnected)
      ClientTick();
  }
  static void WatchPasses(int n) {
    for (int i = 0; i < n; ++i) WatchPass();
  }
  // Such passes until `done`, a few seconds at most.
  static bool PassUntil(bool (*done)()) {
    for (int i = 0; i < 500 && !done(); ++i) {
      WatchPass();
      SDL_Delay(5);
    }
    return done();
  }
  // The lobby's row of Connect and Watch as drawn: each text and its colour.
  static ::testing::AssertionResult ButtonsShow(const char* connect, uint32_t connectColour, const char* watch,
                                                uint32_t watchColour) {
    ClearPanel();
    DrawLobby();
    ::testing::AssertionResult left = PanelShows(40, 566, connect, AlignCenter, connectColour, 0, 79);
    if (!left) return left;
    return PanelShows(120, 566, watch, AlignCenter, watchColour, 81);
  }
};

TEST_F(LobbyWatchTest, WatchShowsTheServersMatchesAndLeavingComesBackToAWorkingLobby) {
  Serve(DefaultSpectators);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  FogEnabled = true;
  Click(120, ButtonY, SDL_BUTTON_LEFT, WatchPass);  // Watch
  EXPECT_TRUE(ClientConnected);
  ASSERT_TRUE(PassUntil([] { return WatchingLive; })) << "admitted, the viewer's picture";
  EXPECT_FALSE(ClientJoined()) << "no seat taken";
  EXPECT_EQ(GameMode, ModeCoop) << "the server's lobby, as it is";
  EXPECT_EQ(Players[1].Name, "Host");
  WatchPass();
  EXPECT_TRUE(ShowsText(ScreenSurface, 5, 342, "Waiting for a match", AlignLeft, ColorYellow, 1, 342, 159, 349));
  EXPECT_TRUE(ShowsText(ScreenSurface, 5, 578, "Esc, Space: quit", AlignLeft, ColorGrey, 1, 578, 159, 585));
  Tap(SDLK_TAB, 0, WatchPass);
  EXPECT_TRUE(StatsShown);

  Tap(SDLK_ESCAPE, 0, WatchPass);
  Tap(SDLK_SPACE, ' ', WatchPass);
  EXPECT_TRUE(Running) << "the game goes on, in the lobby";
  EXPECT_FALSE(WatchingLive || ClientConnected || ClientWatching || WatchFromLobby);
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_FALSE(ExitPrompt || StatsShown);
  EXPECT_TRUE(FogEnabled);
  EXPECT_EQ(GameMode, ModeMelee);
  EXPECT_EQ(LocalPlayer, 1);
  EXPECT_EQ(Players[1].Name, "Kes");
  EXPECT_EQ(Players[1].Controller, ControllerHuman);
  EXPECT_EQ(Players[2].Team, 2) << "the Melee teams";
  EXPECT_TRUE(ServerListShown());
  EXPECT_TRUE(ButtonsShow("Connect", ColorWhite, "Watch", ColorWhite));

  // Connect works as ever: the server seats this machine.
  Click(40, ButtonY, SDL_BUTTON_LEFT, WatchPass);
  ASSERT_TRUE(ClientJoined());
  EXPECT_TRUE(PassUntil([] { return ServerProtocol() == SessionVersion && Players[LocalPlayer].Name == "Kes"; }))
      << "seated by the newer protocol: the server forgot the spectator it was";
  EXPECT_NE(LocalPlayer, 1) << "seat 1 is the server's own";
}

// The server's refusal, or its silence, is told over the world view, and the lobby
// stays as it was, ready for another press.
TEST_F(LobbyWatchTest, ARefusedOrUnansweredWatchSaysWhyAndStaysInTheLobby) {
  Serve(0);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  Click(120, ButtonY, SDL_BUTTON_LEFT, WatchPass);
  EXPECT_TRUE(PassUntil([] { return !ClientConnected; }));
  EXPECT_FALSE(WatchingLive);
  EXPECT_STREQ(Notices[0].Text, "The server admits no spectators");
  EXPECT_EQ(Notices[1].Timer, 0) << "told once";
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_TRUE(ButtonsShow("Connect", ColorWhite, "Watch", ColorWhite));

  TPeer silent;  // a port that never answers
  silent.Open();
  uint16_t port = silent.Port();
  AddressText = "127.0.0.1:" + U16ToText(SDLNet_Read16(&port));
  ParseServerAddress();
  Click(120, ButtonY, SDL_BUTTON_LEFT, WatchPass);
  TBytes asked;
  ASSERT_TRUE(silent.Receive(asked));
  EXPECT_EQ(asked.at(0), MsgWatch);
  WatchPasses(SilenceLimit - 3);
  EXPECT_TRUE(WatchPending()) << "not yet given up";
  WatchPasses(3);
  EXPECT_FALSE(ClientConnected || WatchPending());
  EXPECT_EQ(Notices[0].Text, "No answer from " + AddressText);
  silent.Close();
}

// While Watch waits, for its host name or for the first answer, it says "Cancel" and
// Connect is grey and does nothing; Cancel gives the watch up without a word.
TEST_F(LobbyWatchTest, WhileTheWatchWaitsItsButtonSaysCancelAndConnectDoesNothing) {
  TPeer server;
  server.Open();
  uint16_t port = server.Port();
  AddressText = "localhost:" + U16ToText(SDLNet_Read16(&port));
  ParseServerAddress();
  PushMotion(120, ButtonY);
  PushButton(SDL_BUTTON_LEFT, true);
  WatchPass();
  ASSERT_TRUE(LookUpPending());
  EXPECT_TRUE(WatchPending());
  EXPECT_TRUE(ButtonsShow("Connect", ColorGrey, "Cancel", ColorWhite));
  EXPECT_TRUE(PanelShows(2, 386, "Connecting...", AlignLeft, ColorWhite));
  PushButton(SDL_BUTTON_LEFT, false);
  EXPECT_TRUE(PassUntil([] { return ClientConnected; })) << "the name found, the endpoint opens to watch";
  TBytes asked;
  ASSERT_TRUE(server.Receive(asked));
  EXPECT_EQ(asked.at(0), MsgWatch);
  EXPECT_TRUE(WatchPending());
  EXPECT_TRUE(ButtonsShow("Connect", ColorGrey, "Cancel", ColorWhite));

  Click(40, ButtonY, SDL_BUTTON_LEFT, WatchPass);
  EXPECT_TRUE(ClientWatching && WatchPending()) << "Connect waits its turn";
  Click(120, ButtonY, SDL_BUTTON_LEFT, WatchPass);
  EXPECT_FALSE(ClientConnected || WatchPending());
  EXPECT_EQ(NetSocket, nullptr);
  EXPECT_EQ(Notices[0].Timer, 0);
  EXPECT_TRUE(ButtonsShow("Connect", ColorWhite, "Watch", ColorWhite));
  server.Close();
}

// Choosing a server, each half of the button row presses what it shows.
TEST_F(LobbyWatchTest, ConnectAndWatchActWhereTheyAreDrawn) {
  const struct {
    int x;
    bool joined, watching;
  } presses[] = {{1, true, false}, {79, true, false}, {80, false, true}, {159, false, true}};
  for (const auto& p : presses) {
    SCOPED_TRACE(testing::Message() << "x " << p.x);
    Click(p.x, ButtonY);
    EXPECT_EQ(ClientJoined(), p.joined);
    EXPECT_EQ(WatchPending(), p.watching);
    if (p.joined) Click(40, ButtonY);     // Discon.
    if (p.watching) Click(120, ButtonY);  // Cancel
    EXPECT_FALSE(ClientConnected);
    Frames(10);  // no double clicks between presses
  }
}
