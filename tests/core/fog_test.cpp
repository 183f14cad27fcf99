// Fog of war: sight discs, the column fade, and what each unit shows every tick.
#include "core/fog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/units.h"
#include "fixture.h"

namespace {

uint8_t FogAt(int col, int row) { return Fog[col * FogCells + row]; }

int LitCount() {
  int n = 0;
  for (uint8_t v : Fog) n += v > 0;
  return n;
}

int16_t CellCentre(int cell) { return int16_t(cell * 80 + 40); }

// One row of a disc: columns From..To of Row are lit.
struct TSpan {
  int Row, From, To;
};

// The cells of the sight disc of radius r about (cx, cy) that lie on the grid.
std::vector<std::pair<int, int>> DiscCells(int cx, int cy, int r) {
  std::vector<std::pair<int, int>> cells;
  for (int b = -r; b <= r; ++b) {
    const int w = DiscHalfWidth[r][b < 0 ? -b : b];
    for (int a = -w; a <= w; ++a)
      if (cx + a >= 0 && cx + a < FogCells && cy + b >= 0 && cy + b < FogCells) cells.emplace_back(cx + a, cy + b);
  }
  return cells;
}

}  // namespace

class FogTest : public GameTest {};

TEST_F(FogTest, SightDiscLightsExactlyItsCellsOnTheGrid) {
  struct TCase {
    uint8_t Kind, Owner;
    int16_t X, Y;
    std::vector<TSpan> Lit;
  } cases[] = {
      // Sight 2 at cell (10, 10): 21 cells.
      {KindTank, 1, CellCentre(10), CellCentre(10), {{8, 9, 11}, {9, 8, 12}, {10, 8, 12}, {11, 8, 12}, {12, 9, 11}}},
      // Sight 3 (a Factory) at cell (30, 30): 45 cells.
      {KindFactory,
       1,
       CellCentre(30),
       CellCentre(30),
       {{27, 28, 32}, {28, 27, 33}, {29, 27, 33}, {30, 27, 33}, {31, 27, 33}, {32, 27, 33}, {33, 28, 32}}},
      // The top-left corner: only the quarter on the grid.
      {KindTank, 1, 1, 1, {{0, 0, 2}, {1, 0, 2}, {2, 0, 1}}},
      // The bottom-right corner of the map, cell (62, 62): column and row 64 do not exist.
      {KindTank, 1, 5000, 5000, {{60, 61, 63}, {61, 60, 63}, {62, 60, 63}, {63, 60, 63}}},
      // An enemy lights nothing for the local team.
      {KindTank, 2, CellCentre(10), CellCentre(10), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << int(c.Owner) << " unit at " << c.X << ", " << c.Y);
    ResetGame();
    Make(c.Kind, c.Owner, c.X, c.Y);
    int expected = 0;
    for (const TSpan& s : c.Lit)
      for (int col = s.From; col <= s.To; ++col, ++expected) EXPECT_EQ(FogAt(col, s.Row), 2) << col << ", " << s.Row;
    // Any write beyond the disc, or wrapped from outside the grid into it, shows here.
    EXPECT_EQ(LitCount(), expected);
  }
}

// A unit can stand past the map edge until its next slide clamps it (a push, a received
// position); X div 80 truncates toward zero, so X = -100 is column -1, which must never
// be stored nor index the grid, while X = -50 is still column 0.
TEST_F(FogTest, CellUpdateIgnoresColumnsAndRowsOffTheGrid) {
  struct TCase {
    int16_t X, Y;
    uint16_t CellX, CellY;  // what the unit holds afterwards
    int Lit;
  } cases[] = {
      {-100, -100, 5, 5, 0},  // pushed past the top-left corner
      {-100, CellCentre(5), 5, 5, 0},
      {CellCentre(5), -100, 5, 5, 0},
      {5120, CellCentre(5), 5, 5, 0},    // column 64
      {CellCentre(5), 5120, 5, 5, 0},    // row 64
      {-50, -50, 0, 0, 8},               // still column and row 0
      {5119, CellCentre(5), 63, 5, 13},  // column 63 exists, beyond it nothing is lit
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit moved to " << c.X << ", " << c.Y);
    ResetGame();
    const uint16_t u = Make(KindTank, LocalPlayer, CellCentre(5), CellCentre(5));
    std::memset(Fog, 0, sizeof Fog);
    Units[u].X = Units[u].DrawX = c.X;
    Units[u].Y = Units[u].DrawY = c.Y;
    UpdateCell(u);
    EXPECT_EQ(Units[u].CellX, c.CellX);
    EXPECT_EQ(Units[u].CellY, c.CellY);
    EXPECT_EQ(LitCount(), c.Lit);
    Present(u);  // reads the grid at the unit's cell, which must still be on it
    EXPECT_EQ(Units[u].Visibility, c.Lit > 0 ? 1 : 0);
  }
}

// Lit cells stay at 2 while in sight, also for a moving unit; once out of sight a
// cell drops to 1 at its column's next fade and to 0 one sweep (63 ticks) later;
// column 63 lies beyond the map and never fades.
TEST_F(FogTest, CellsStayLitInSightAndFadeColumnByColumnAfterwards) {
  const uint16_t mover = Make(KindTank, LocalPlayer, CellCentre(10), CellCentre(10));
  const uint16_t edge = Make(KindTank, LocalPlayer, 4990, CellCentre(30));
  Units[mover].DestX = 2000;
  StartEmptyMatch();
  for (int t = 1; t <= 200; ++t) {
    SimTick();
    for (uint16_t u : {mover, edge})
      for (auto [col, row] : DiscCells(Units[u].CellX, Units[u].CellY, Units[u].Sight))
        ASSERT_EQ(FogAt(col, row), 2) << "tick " << t << ", cell " << col << ", " << row;
  }
  ASSERT_GT(Units[mover].CellX, 10) << "the Tank should have moved on";
  // Far from the mover's trail, exactly the standing Tank's disc is lit.
  const auto edgeDisc = DiscCells(Units[edge].CellX, Units[edge].CellY, Units[edge].Sight);
  for (int col = 0; col < FogCells; ++col)
    for (int row = 20; row < 40; ++row) {
      const bool inDisc = std::find(edgeDisc.begin(), edgeDisc.end(), std::make_pair(col, row)) != edgeDisc.end();
      EXPECT_EQ(FogAt(col, row) > 0, inDisc) << "cell " << col << ", " << row;
    }

  std::vector<std::pair<int, int>> seen;
  for (uint16_t u : {mover, edge}) {
    for (auto cell : DiscCells(Units[u].CellX, Units[u].CellY, Units[u].Sight)) seen.push_back(cell);
    KillUnit(u);
  }
  int fades[FogCells] = {};  // fades of each column since the units died
  for (int t = 1; t <= 140; ++t) {
    SimTick();
    fades[FogColumn] += 1;
    for (auto [col, row] : seen) {
      const int expected = col == 63 ? 2 : (fades[col] >= 2 ? 0 : 2 - fades[col]);
      ASSERT_EQ(FogAt(col, row), expected) << "tick " << t << ", cell " << col << ", " << row;
    }
  }
}

TEST_F(FogTest, FogOffLightsTheWholeMapWithinOneSweep) {
  FogEnabled = false;
  StartEmptyMatch();
  RunTicks(62);
  EXPECT_EQ(FogAt(0, 0), 0) << "column 0 is the last of the sweep";
  const auto wholeMapLit = [] {
    for (int col = 0; col < FogCells; ++col)
      for (int row = 0; row < FogCells; ++row)
        if (FogAt(col, row) != (col == 63 ? 0 : 2)) return false;
    return true;
  };
  RunTicks(1);
  EXPECT_TRUE(wholeMapLit());
  RunTicks(100);
  EXPECT_TRUE(wholeMapLit()) << "and it stays lit";
}

TEST_F(FogTest, WhilePausedFogStandsStillAndUnitsAreStillDrawn) {
  const uint16_t tank = Make(KindTank, LocalPlayer, 300, 300);
  const uint16_t generator = Make(KindGenerator, 0, 400, 500);
  Units[tank].DestX = 600;
  Fog[30 * FogCells + 30] = 1;  // a fading cell far away
  StartEmptyMatch();
  RunTicks(5);
  PausedBy = 2;
  uint8_t before[sizeof Fog];
  std::memcpy(before, Fog, sizeof Fog);
  const uint8_t column = FogColumn;
  const int16_t x = Units[tank].X, drawX = Units[tank].DrawX;
  for (int t = 0; t < 70; ++t) {
    DrawCount = 0;  // the world view empties the list every frame
    SimTick();
    ASSERT_EQ(DrawCount, 2);
    EXPECT_EQ(DrawList[1], tank);
    EXPECT_EQ(DrawList[2], generator);
  }
  EXPECT_EQ(FogColumn, column);
  EXPECT_EQ(std::memcmp(before, Fog, sizeof Fog), 0);
  EXPECT_EQ(Units[tank].X, x);
  EXPECT_EQ(Units[tank].DrawX, drawX);
}

// What a unit shows depends on its cell's fog and on the map view widened by 42
// pixels on each side; generators are always visible, like terrain.
TEST_F(FogTest, VisibilityFollowsFogAndTheWidenedView) {
  struct TCase {
    uint8_t Kind;
    int16_t X, Y;
    uint8_t FogValue;
    uint8_t Visibility;
  } cases[] = {
      {KindTank, 1500, 1300, 0, 0},      {KindTank, 1500, 1300, 1, 2},      {KindTank, 1500, 1300, 2, 2},
      {KindTank, 1117, 1300, 2, 1},      {KindTank, 1118, 1300, 2, 2},      {KindTank, 1842, 1300, 2, 2},
      {KindTank, 1843, 1300, 2, 1},      {KindTank, 1500, 957, 2, 1},       {KindTank, 1500, 958, 2, 2},
      {KindTank, 1500, 1642, 2, 2},      {KindTank, 1500, 1643, 1, 1},      {KindTank, 3000, 3000, 0, 0},
      {KindGenerator, 1500, 1300, 0, 2}, {KindGenerator, 3000, 3000, 0, 1}, {KindFactory, 1200, 1000, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " at " << c.X << ", " << c.Y << ", fog "
                                    << int(c.FogValue));
    ResetGame();
    CameraX = 1000, CameraY = 1000;  // the map view shows x 1160..1800, y 1000..1600
    const uint16_t u = Make(c.Kind, c.Kind == KindGenerator ? 0 : 2, c.X, c.Y);
    Fog[Units[u].CellX * FogCells + Units[u].CellY] = c.FogValue;
    Units[u].Visibility = 2;  // as last frame left it
    Present(u);
    EXPECT_EQ(Units[u].Visibility, c.Visibility);
    EXPECT_EQ(MinimapMarks, c.Visibility > 0 ? 1u : 0u);
    ASSERT_EQ(DrawCount, c.Visibility == 2 ? 1 : 0);
    if (DrawCount == 1) {
      EXPECT_EQ(DrawList[1], u);
    }
  }
}

TEST_F(FogTest, MinimapIsMarkedOnlyOnItsRebuildFrame) {
  const uint16_t u = Make(KindTank, LocalPlayer, 300, 300);
  for (uint8_t phase = 0; phase < 4; ++phase) {
    ClearServiceLog();
    Phase4 = phase;
    Present(u);
    EXPECT_EQ(Units[u].Visibility, 2);
    EXPECT_EQ(MinimapMarks, phase == 0 ? 1u : 0u) << "Phase4 " << int(phase);
  }
}

// The selection counters and the build panel's production flags are recounted by
// every tick, hidden units included.
TEST_F(FogTest, SelectionAndProductionAreRecountedEveryTick) {
  HumanSeats({2});
  const uint16_t factory = Make(KindFactory, LocalPlayer, 1000, 1000);
  const uint16_t tanks[] = {Make(KindTank, LocalPlayer, 300, 300), Make(KindTank, LocalPlayer, 400, 300)};
  Make(KindTick, LocalPlayer, 500, 300);
  const uint16_t enemyTick = Make(KindTick, 2, 4000, 4000);  // in the dark
  const uint16_t enemyFactory = Make(KindFactory, 2, 4200, 4000);
  for (uint16_t t : tanks) Units[t].Selected = 1;
  Units[enemyTick].Selected = 1;
  Units[enemyFactory].Timer = 300, Units[enemyFactory].Product = KindTick;
  StartEmptyMatch();

  struct TStep {
    uint8_t Product;
    int16_t Timer;
    bool TickBusy, TankBusy;
  } steps[] = {{KindTank, 300, false, true}, {KindTick, 300, true, false}, {KindTank, 0, false, false}};
  for (const TStep& s : steps) {
    Units[factory].Product = s.Product, Units[factory].Timer = s.Timer;
    SimTick();
    EXPECT_EQ(TickOrderBusy, s.TickBusy) << "product " << int(s.Product) << ", timer " << s.Timer;
    EXPECT_EQ(TankOrderBusy, s.TankBusy) << "product " << int(s.Product) << ", timer " << s.Timer;
    EXPECT_EQ(Players[1].SelCount[KindTank], 2);
    EXPECT_EQ(Players[1].SelCount[KindTick], 0);
    EXPECT_EQ(Players[2].SelCount[KindTick], 1);
  }
  Units[tanks[0]].Selected = 0;
  SimTick();
  EXPECT_EQ(Players[1].SelCount[KindTank], 1);
}

TEST_F(FogTest, FlashCountsDownWithOneLightingSound) {
  const uint16_t u = Make(KindTank, 2, 4000, 4000);  // hidden: the sound module decides what is heard
  Present(u);
  ASSERT_EQ(SoundRequests, 1u) << "the sound comes with the first frame of the flash";
  EXPECT_EQ(SoundLog[0].Sound, SoundLighting);
  EXPECT_EQ(SoundLog[0].Unit, u);
  for (int t = 0; t < 40; ++t) Present(u);
  EXPECT_EQ(Units[u].Flash, 0);
  EXPECT_EQ(SoundRequests, 1u);
}

// On a client a unit still sliding in from more than 200 pixels away is marked on the
// minimap but neither drawn nor counted down.
TEST_F(FogTest, ClientHidesUnitsSlidingInFromFarAway) {
  struct TCase {
    uint8_t Type;
    int16_t Gap;  // DrawX lies this far west of X
    bool Drawn;
  } cases[] = {
      {GameClient, 209, true},   // Distance 200
      {GameClient, 210, false},  // Distance 201
      {GameSingle, 210, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "game type " << int(c.Type) << ", gap " << c.Gap);
    ResetGame();
    const uint16_t u = Make(KindTank, LocalPlayer, 500, 300);
    GameType = c.Type;
    Units[u].DrawX = int16_t(500 - c.Gap);
    Present(u);
    EXPECT_EQ(Units[u].Visibility, c.Drawn ? 2 : 1);
    EXPECT_EQ(DrawCount, c.Drawn ? 1 : 0);
    EXPECT_EQ(MinimapMarks, 1u);
    EXPECT_EQ(Units[u].Flash, c.Drawn ? 29 : 30);
  }
}
