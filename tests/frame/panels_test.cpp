// What is drawn over the world view: the panel rebuilt one frame in four, the minimap's
// view frame and sighting rings, the seat list, the statistics overlay, the drag box,
// the banners, the chat and the pointer.
#include "frame/panels.h"
#include "core/palette.h"

#include <SDL_gfxPrimitives.h>

#include "core/summary.h"
#include "frame/world.h"
#include "net/client.h"
#include "render/assets.h"
#include "ui_fixture.h"

namespace {

constexpr uint32_t Backdrop = PackColor(10, 20, 30, 255);

}  // namespace

class PanelsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A pointer that is easy to tell, out of the way unless a test moves it.
    ReleaseSurface(CursorImage);
    CursorImage = front::SolidSurface(3, 3, ColorMagenta);
    MouseX = 790, MouseY = 590;
    front::FillScreen(Backdrop);
  }
  static uint32_t Screen(int x, int y) { return front::ScreenColor(x, y); }
  static uint32_t Panel(int x, int y) { return front::ColorAt(PanelSurface, x, y); }
  // The message line at y on a black screen, over the width of the world view, is
  // what DrawChatLine draws there for `line` alone; "" for no line.
  static ::testing::AssertionResult ShowsLine(int16_t y, const std::string& line) {
    SDL_Surface* shown = SDL_ConvertSurface(ScreenSurface, ScreenSurface->format, 0);
    front::FillScreen(ColorBlack);
    DrawChatLine(165, y, line);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int py = y; py <= y + 8 && result; ++py)
      for (int px = 161; px <= 799 && result; ++px)
        if (front::ColorAt(shown, px, py) != Screen(px, py))
          result = ::testing::AssertionFailure() << "the line at " << y << " differs at (" << px << ", " << py << ")";
    SDL_BlitSurface(shown, nullptr, ScreenSurface, nullptr);
    SDL_FreeSurface(shown);
    return result;
  }
  // A text on a black box drawn on the screen: the box's inside matches the text alone.
  static ::testing::AssertionResult Banner(int16_t x, int16_t y, const std::string& text, uint32_t color) {
    const int16_t left = int16_t(x - int(text.size()) * 8 / 2);
    return ShowsText(ScreenSurface, x, y, text, AlignCenter, color, left, y, left + int(text.size()) * 8, y + 8);
  }
};

TEST_F(PanelsTest, ThePanelIsRebuiltOneFrameInFourAndShownInEvery) {
  Players[1].Energy = 200;
  Phase4 = 0;
  ComposeFrame();
  EXPECT_TRUE(PanelShows(38, 186, "200", AlignLeft, ColorWhite, 38, 111));
  EXPECT_TRUE(ShowsText(ScreenSurface, 38, 186, "200", AlignLeft, ColorWhite, 38, 186, 111, 193));

  Players[1].Energy = 999;
  pixelColor(MinimapSurface, 50, 60, ColorRed);  // a mark made by the tick of a later frame
  for (uint8_t phase : {1, 2, 3}) {
    Phase4 = phase;
    ComposeFrame();
    EXPECT_TRUE(ShowsText(ScreenSurface, 38, 186, "200", AlignLeft, ColorWhite, 38, 186, 111, 193)) << int(phase);
    EXPECT_NE(Screen(51, 61), ColorRed);
  }
  Phase4 = 0;
  ComposeFrame();
  EXPECT_TRUE(ShowsText(ScreenSurface, 38, 186, "999", AlignLeft, ColorWhite, 38, 186, 111, 193));
  EXPECT_EQ(Screen(51, 61), ColorRed);                            // the minimap lies at (1, 1) on the panel
  EXPECT_EQ(front::ColorAt(MinimapSurface, 50, 60), ColorBlack);  // cleared for the next marks
}

TEST_F(PanelsTest, TheMinimapShowsTheViewFrameAndPulsingSightings) {
  MinimapViewX = 30, MinimapViewY = 40;
  LocalPlayer = 2;
  Players[2].Team = 2;
  Sightings[2][5] = TSighting{100, 20, 0, 0, 79};   // radius 19
  Sightings[2][6] = TSighting{60, 120, 0, 0, 80};   // radius 0: a dot
  Sightings[3][7] = TSighting{100, 100, 0, 0, 79};  // another team's alert
  DrawMinimap();
  EXPECT_EQ(Panel(1 + 30, 1 + 40), ColorWhite);
  EXPECT_EQ(Panel(1 + 50, 1 + 59), ColorWhite);
  EXPECT_NE(Panel(1 + 51, 1 + 60), ColorWhite);
  EXPECT_EQ(Panel(1 + 119, 1 + 20), Players[5].Color);
  EXPECT_EQ(Panel(1 + 100, 1 + 39), Players[5].Color);
  EXPECT_NE(Panel(1 + 100, 1 + 20), Players[5].Color);
  EXPECT_EQ(Panel(1 + 60, 1 + 120), Players[6].Color);
  EXPECT_NE(Panel(1 + 119, 1 + 100), Players[7].Color);
}

TEST_F(PanelsTest, TheSeatListShowsEightSeatsFromTheScroll) {
  for (int p = 1; p <= MaxSeat; ++p) Players[p].Name = "S" + std::to_string(p);
  Players[7].Level = 13;
  Players[7].Army = 42;
  Players[7].Controller = ControllerClosed;
  for (uint8_t scroll : {0, 4}) {
    LobbyScroll = scroll;
    SDL_FillRect(PanelSurface, nullptr, 0);
    DrawPlayerList();
    for (int i = 1; i <= 8; ++i) {
      const int p = i + scroll;
      const int16_t y = int16_t(407 + 20 * (i - 1));
      SCOPED_TRACE(testing::Message() << "scroll " << int(scroll) << " seat " << p);
      EXPECT_TRUE(PanelShows(10, y, std::to_string(p), AlignCenter, Players[p].Color, 0, 19));
      EXPECT_TRUE(PanelShows(26, y, p == 1 ? "P" : p == 7 ? "-" : "C", AlignLeft, ColorWhite, 20, 39));
      EXPECT_TRUE(PanelShows(44, y, "S" + std::to_string(p), AlignLeft, ColorWhite, 40, 119));
      EXPECT_TRUE(PanelShows(130, y, p == 7 ? "13" : "0", AlignCenter, ColorWhite, 120, 139));
      EXPECT_TRUE(PanelShows(150, y, p == 7 ? "42" : "0", AlignCenter, ColorWhite, 141));
    }
  }

  // During a match a seat without units is greyed; the label follows the name.
  MatchRunning = true;
  GameType = GameClient;
  LobbyScroll = 0;
  SDL_FillRect(PanelSurface, nullptr, 0);
  DrawPlayerList();
  EXPECT_TRUE(PanelShows(44, 407, "S1<", AlignLeft, ColorGrey, 40, 119));
  EXPECT_TRUE(PanelShows(44, 527, "S7", AlignLeft, ColorWhite, 40, 119));
}

// Eight letters and a label would run into the level column: the list shortens the
// name, and only the list.
TEST_F(PanelsTest, ALongNameIsShortenedToKeepItsLabelClearOfTheLevel) {
  struct Case {
    uint8_t gameType;
    bool match;
    const char* shown;
  } cases[] = {{GameSingle, false, "Abcdefgh"},
               {GameServer, false, "Abcdef(N)"},
               {GameServer, true, "Abcdefgh"},
               {GameClient, false, "Abcde(N)<"},
               {GameClient, true, "Abcdefgh<"}};
  for (const Case& c : cases) {
    GameType = c.gameType;
    MatchRunning = c.match;
    ClientConnected = c.gameType == GameClient;  // before it connects, a client lists the servers found
    Players[1].Name = "Abcdefgh";
    Players[1].Ready = 0;
    Players[1].Army = 1;
    Players[1].Level = 100;
    SDL_FillRect(PanelSurface, nullptr, 0);
    DrawPlayerList();
    SCOPED_TRACE(c.shown);
    EXPECT_TRUE(PanelShows(44, 407, c.shown, AlignLeft, ColorWhite, 40, 117));
    EXPECT_TRUE(PanelShows(130, 407, "100", AlignCenter, ColorWhite, 118, 141));  // untouched
    EXPECT_EQ(Players[1].Name, "Abcdefgh");
  }
}

TEST_F(PanelsTest, TheStatisticsOverlayListsTheSeatsThatTakePart) {
  Players[2].Energy = 40000;
  Players[2].Army = 0;
  Players[2].Level = 3;
  Players[4].Army = 9;
  Players[4].Count[KindTick] = 1, Players[4].Count[KindTank] = 2, Players[4].Count[KindTurel] = 3;
  Players[4].Count[KindFactory] = 4, Players[4].Count[KindGenerator] = 5;
  DrawStats();
  EXPECT_EQ(Screen(200, 90), ColorWhite);
  EXPECT_EQ(Screen(760, 290), ColorWhite);
  EXPECT_EQ(Screen(199, 90), Backdrop);
  const char* labels[8] = {"Energy", "Army", "Ticks", "Tanks", "Turels", "Fact.", "Gen.", "Upgrade"};
  for (int i = 0; i < 8; ++i) {
    const int16_t y = int16_t(125 + 20 * i);
    const int16_t left = int16_t(270 - 8 * int(std::string(labels[i]).size()));
    EXPECT_TRUE(ShowsText(ScreenSurface, 270, y, labels[i], AlignRight, ColorWhite, left, y, 270, y + 7));
  }
  // A seat without units shows its energy, army and level only.
  const int16_t x2 = 290 + 72;
  for (int y : {125, 145, 165, 185, 205, 225, 245, 265}) {
    const char* expected = y == 125 ? "40000" : y == 145 ? "0" : y == 265 ? "3" : "";
    EXPECT_TRUE(ShowsText(ScreenSurface, x2, int16_t(y), expected, AlignLeft, Players[2].Color, x2, y, x2 + 35, y + 7))
        << y;
  }
  const int16_t x4 = 290 + 144;
  const char* column[8] = {"200", "9", "1", "2", "3", "4", "5", "0"};  // Ticks, Tanks, Turels, Fact., Gen.
  for (int i = 0; i < 8; ++i) {
    const int16_t y = int16_t(125 + 20 * i);
    EXPECT_TRUE(ShowsText(ScreenSurface, x4, y, column[i], AlignLeft, Players[4].Color, x4, y, x4 + 35, y + 7)) << i;
  }

  // An empty seat leaves its column blank, and so does seat 0 but in Coop, where it
  // holds the centre; the others keep their columns.
  Players[5].Controller = ControllerClosed;
  for (uint8_t mode : {ModeMelee, ModeCoop}) {
    GameMode = mode;
    front::FillScreen(Backdrop);
    DrawStats();
    SCOPED_TRACE(mode == ModeCoop ? "Coop" : "Melee");
    const auto blank = [](int16_t x) {
      return ShowsText(ScreenSurface, x, 125, "", AlignLeft, 0, x, 125, x + 35, 272);
    };
    EXPECT_TRUE(blank(290 + 180));
    if (mode == ModeMelee)
      EXPECT_TRUE(blank(290));
    else
      EXPECT_TRUE(ShowsText(ScreenSurface, 290, 125, "200", AlignLeft, Players[0].Color, 290, 125, 325, 132));
    EXPECT_TRUE(ShowsText(ScreenSurface, x4, 145, "9", AlignLeft, Players[4].Color, x4, 145, x4 + 35, 152));
  }
}

TEST_F(PanelsTest, TheDragBoxFollowsThePointerFromItsWorldCorner) {
  CameraX = HomeCameraX, CameraY = 0;
  MouseX = 400, MouseY = 300;
  DragStartX = -1;
  DrawDragBox();
  EXPECT_EQ(Screen(400, 300), Backdrop);

  DragStartX = 0, DragStartY = 100;  // a drag begun at world x 0 is open
  CameraY = 20;                      // and its corner stays on its world point
  DrawDragBox();
  EXPECT_EQ(Screen(160, 80), Players[1].Color);
  EXPECT_EQ(Screen(400, 300), Players[1].Color);
  EXPECT_EQ(Screen(280, 80), Players[1].Color);
  EXPECT_EQ(Screen(280, 190), Backdrop);
}

TEST_F(PanelsTest, BannersShowPauseExitAndTheOutcome) {
  PausedBy = 3;
  ExitPrompt = true;
  Outcome = 1;
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 290, "Pause!", Players[3].Color));
  EXPECT_TRUE(Banner(480, 300, "Press \"space\" to exit game!", ColorYellow));
  EXPECT_TRUE(Banner(480, 10, "DEFEAT!", ColorRed));
  // The two boxes leave the line between them: 290..298 and 300..308.
  EXPECT_EQ(Screen(480 - 24, 298), ColorBlack);
  EXPECT_EQ(Screen(480 - 24, 299), Backdrop);
  EXPECT_EQ(Screen(480 - 108, 308), ColorBlack);
  EXPECT_EQ(Screen(480 - 108, 309), Backdrop);

  front::FillScreen(Backdrop);
  PausedBy = 0;
  ExitPrompt = false;
  Outcome = 2;
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 10, "VICTORY!", ColorLightGreen));
  EXPECT_EQ(Screen(480, 294), Backdrop);
  EXPECT_EQ(Screen(480, 304), Backdrop);
}

TEST_F(PanelsTest, AClientThatNoLongerHearsItsServerSaysSo) {
  GameType = GameClient;
  MatchRunning = true;
  ServerSilence = SilenceLimit - 1;
  DrawOverlays();
  EXPECT_EQ(Screen(480, 274), Backdrop);
  ServerSilence = SilenceLimit;
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 270, "Connection to the server lost", ColorYellow));
  ServerSilence = 0;
}

TEST_F(PanelsTest, AClientThatWaitsToLearnItsSeatSaysItIsJoining) {
  GameType = GameClient;
  StartHeard = true;
  MatchRunning = true;  // the seat is known: it plays
  DrawOverlays();
  EXPECT_EQ(Screen(480, 274), Backdrop);
  MatchRunning = false;
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 270, "Joining the match...", ColorYellow));
  StartHeard = false;
}

TEST_F(PanelsTest, TheHelpCoversTheWorldViewAndLeavesThePanel) {
  HelpShown = true;
  MatchRunning = true;
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 24, "How to play", ColorYellow));
  EXPECT_TRUE(ShowsText(ScreenSurface, 180, 42, "Goal", AlignLeft, ColorYellow, 169, 42, 400, 49));
  EXPECT_TRUE(Banner(480, 568, "Any key or click closes this help", ColorGrey));
  EXPECT_EQ(Screen(168, 16), ColorWhite);  // its frame
  EXPECT_EQ(Screen(792, 584), ColorWhite);
  EXPECT_EQ(Screen(170, 300), ColorBlack);
  EXPECT_EQ(Screen(167, 300), Backdrop);  // the panel side stays as it was
  EXPECT_EQ(Screen(480, 590), Backdrop);
  // Every line fits inside the box: nothing is drawn on its right border's inner side.
  for (int y = 17; y < 584; ++y) EXPECT_EQ(Screen(791, y), ColorBlack) << y;
}

// Any click closes the help, so the pointer has nothing to point at there and would
// only hide its text.
TEST_F(PanelsTest, ThePointerIsNotDrawnOverTheHelp) {
  MouseX = 300, MouseY = 42;  // on the first line of the help
  HelpShown = true;
  DrawPanels();
  EXPECT_NE(Screen(301, 43), ColorMagenta);
  HelpShown = false;
  DrawPanels();
  EXPECT_EQ(Screen(301, 43), ColorMagenta);
}

// The lobby's world view says where to start: F1, and Start once it would act.
TEST_F(PanelsTest, TheLobbyPointsToTheHelpAndToStart) {
  struct Case {
    uint8_t gameType;
    bool serverOpen, match, start;
  } cases[] = {{GameSingle, false, false, true},
               {GameServer, false, false, false},
               {GameServer, true, false, true},
               {GameClient, false, false, false}};
  for (const Case& c : cases) {
    front::FillScreen(Backdrop);
    GameType = c.gameType;
    ServerOpen = c.serverOpen;
    MatchRunning = c.match;
    DrawOverlays();
    SCOPED_TRACE(int(c.gameType));
    EXPECT_TRUE(Banner(480, 250, "F1: how to play", ColorWhite));
    if (c.start)
      EXPECT_TRUE(Banner(480, 266, "Press Start", ColorYellow));
    else
      EXPECT_EQ(Screen(480, 268), Backdrop);
  }
  ServerOpen = false;
  GameType = GameSingle;
  MatchRunning = true;
  front::FillScreen(Backdrop);
  DrawOverlays();
  EXPECT_EQ(Screen(480, 252), Backdrop);  // nothing of it during a match
}

// Under the outcome: the time played, then a line per seat in play with its records;
// a client, which counts none, shows the time alone.
TEST_F(PanelsTest, TheOutcomeShowsTheTimePlayedAndEverySeatsRecords) {
  MatchRunning = true;
  Outcome = 2;
  MatchTime = 7500;  // 125 seconds
  DrawMatchTime();   // the panel's clock, which the summary follows
  for (uint8_t p = 4; p <= MaxSeat; ++p) Players[p].Controller = ControllerClosed;
  Players[3].Name = "Kes";
  SeatRecords[3] = TSeatRecord{12, 7, 5};
  SeatRecords[1] = TSeatRecord{100000, 3, 21};
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 10, "VICTORY!", ColorLightGreen));
  EXPECT_TRUE(Banner(480, 22, "Time played 2:05                 ", ColorWhite));
  EXPECT_TRUE(Banner(480, 34, "Seat Name      Made  Lost  Gens  ", ColorWhite));
  EXPECT_TRUE(Banner(480, 46, "   1 Player   99999     3    21  ", Players[1].Color));  // five digits at most
  EXPECT_TRUE(Banner(480, 56, "   2 AI           0     0     0  ", Players[2].Color));
  EXPECT_TRUE(Banner(480, 66, "   3 Kes         12     7     5  ", Players[3].Color));
  EXPECT_EQ(Screen(480, 77), Backdrop);  // closed seats have no line

  front::FillScreen(Backdrop);
  GameType = GameClient;
  DrawOverlays();
  EXPECT_TRUE(Banner(480, 22, "Time played 2:05                 ", ColorWhite));
  EXPECT_EQ(Screen(480, 37), Backdrop);
}

// The panel is composed one frame in four; the summary's time is the one its clock
// shows, also in the frames between, and beyond the nine hours of a 16-bit second count.
TEST_F(PanelsTest, TheSummarysTimeIsThePanelsClock) {
  MatchRunning = true;
  Outcome = 1;
  struct Case {
    uint32_t firstTick;  // composed at Phase4 0, then three frames of one tick each
    const char* minutes;
    const char* seconds;
    const char* summary;
  } cases[] = {
      {59, "0", "0", "0:00"},  // the first second ends between two compositions
      {117, "0", "1", "0:01"},
      {120, "0", "2", "0:02"},
      {7499, "2", "4", "2:04"},
      {3599 * 60, "59", "59", "59:59"},
      {40000 * 60 + 30, "666", "40", "666:40"},
  };
  for (const Case& c : cases) {
    for (uint32_t t = c.firstTick; t < c.firstTick + 4; ++t) {
      SCOPED_TRACE(testing::Message() << "tick " << t);
      MatchTime = t;
      Phase4 = uint8_t(t - c.firstTick);
      front::FillScreen(Backdrop);
      DrawPanels();
      EXPECT_TRUE(PanelShows(4, 297, c.minutes, AlignLeft, ColorWhite, 0, 39));
      EXPECT_TRUE(PanelShows(4, 309, c.seconds, AlignLeft, ColorWhite, 0, 39));
      char line[40];
      std::snprintf(line, sizeof line, "Time played %-21s", c.summary);
      EXPECT_TRUE(Banner(480, 22, line, ColorWhite));
    }
  }
}

TEST_F(PanelsTest, TheOpenChatLineBlinksItsCursorAndShowsAllLines) {
  ChatActive = true;
  LocalPlayer = 4;
  Phase30 = 0;
  DrawChat();
  // An empty line is one black cell: 9 x 9 pixels at (165, 590).
  EXPECT_EQ(Screen(165, 590), ColorBlack);
  EXPECT_EQ(Screen(173, 598), ColorBlack);
  EXPECT_EQ(Screen(174, 590), Backdrop);
  EXPECT_EQ(Screen(165, 599), Backdrop);
  EXPECT_TRUE(ShowsText(ScreenSurface, 165, 590, "", AlignLeft, 0, 165, 590, 173, 598));  // no cursor
  Phase30 = 10;  // ticks 10..19 of every 30 show the cursor
  DrawChat();
  EXPECT_TRUE(ShowsText(ScreenSurface, 165, 590, "|", AlignLeft, Players[4].Color, 165, 590, 172, 597));
  Phase30 = 20;
  front::FillScreen(Backdrop);
  ChatText = "hello";
  DrawChat();
  EXPECT_TRUE(ShowsText(ScreenSurface, 165, 590, "hello", AlignLeft, Players[4].Color, 165, 590, 204, 597));
  EXPECT_EQ(Screen(212, 598), ColorBlack);  // the box includes the cursor's cell

  front::FillScreen(ColorBlack);
  MessageLines[0] = std::string("\x02") + "newest";
  MessageLines[15] = std::string("\x05") + "oldest";
  MessageShowTimer = 100;
  DrawChat();
  EXPECT_TRUE(ShowsLine(580, MessageLines[0]));
  EXPECT_TRUE(ShowsLine(430, MessageLines[15]));
  EXPECT_EQ(MessageShowTimer, 100);  // the countdown waits while the line is open

  // A newest line of two rows lifts the others by one, and the oldest is left out.
  front::FillScreen(ColorBlack);
  Players[2].Name = "Kestrels";
  MessageLines[0] = std::string("\x02") + std::string(ChatLineLength, 'w');
  MessageLines[14] = std::string("\x05") + "older";
  DrawChat();
  EXPECT_TRUE(ShowsLine(570, MessageLines[0]));
  EXPECT_TRUE(ShowsLine(430, MessageLines[14]));
  EXPECT_TRUE(ShowsLine(420, ""));  // the oldest, which no longer fits
}

TEST_F(PanelsTest, TheNewestLineStaysForItsTimerWhileTheChatIsClosed) {
  MessageLines[0] = std::string("\x02") + "newest";
  MessageLines[1] = std::string("\x03") + "older";
  MessageShowTimer = 255;
  front::FillScreen(ColorBlack);
  for (int frame = 0; frame < 255; ++frame) DrawChat();
  EXPECT_EQ(MessageShowTimer, 0);
  EXPECT_TRUE(ShowsLine(580, MessageLines[0]));
  EXPECT_TRUE(ShowsLine(570, ""));
  front::FillScreen(ColorBlack);
  DrawChat();
  EXPECT_TRUE(ShowsLine(580, ""));
}

TEST_F(PanelsTest, ThePointerIsDrawnLastWithItsCornerOnTheMouse) {
  StatsShown = true;
  PausedBy = 1;
  MouseX = 200, MouseY = 90;  // on the statistics box's corner
  Phase4 = 1;
  DrawPanels();
  EXPECT_EQ(Screen(200, 90), ColorMagenta);
  EXPECT_EQ(Screen(202, 92), ColorMagenta);
  EXPECT_EQ(Screen(203, 93), ColorBlack);
  EXPECT_EQ(Screen(199, 90), Backdrop);
}
