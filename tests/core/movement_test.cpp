// Movement in jumps, the sliding displayed position, the edge clamp and the push.
#include "core/movement.h"

#include <vector>

#include "core/combat.h"
#include "core/orders.h"
#include "fixture.h"

namespace {

bool OnMap(const TUnit& n) { return n.X >= 1 && n.X <= MapSize && n.Y >= 1 && n.Y <= MapSize; }

// The movement steps of one tick of the unit pass.
void MoveTick(uint16_t u) {
  Interpolate(u);
  MoveStep(u);
}

}  // namespace

class MovementTest : public GameTest {};

// Ordered 100 pixels east (Distance 96), a speed-10 Tank jumps 10 pixels every 8 ticks
// and is drawn at its goal 80 ticks after its first jump.
TEST_F(MovementTest, TankOrderedEastArrivesAfterTenJumps) {
  const uint16_t tank = Make(KindTank, LocalPlayer, 1000, 1000);
  Units[tank].Selected = 1;
  StartEmptyMatch();
  IssueCommand(1100, 1000, 0, 0, CmdMove, LocalPlayer);
  int arrivedAt = 0;
  for (int t = 1; t <= 100; ++t) {
    SimTick();  // the order runs in the first tick, and so does the first jump
    const int jumps = t > 73 ? 10 : (t - 1) / 8 + 1;
    ASSERT_EQ(Units[tank].X, 1000 + 10 * jumps) << "tick " << t;
    ASSERT_EQ(Units[tank].Y, 1000);
    if (arrivedAt == 0 && Units[tank].DrawX == 1100) arrivedAt = t;
  }
  EXPECT_EQ(arrivedAt, 81);
  EXPECT_EQ(Units[tank].Steps, 0);
}

// The displayed position covers the remaining gap divided by the remaining steps,
// truncating toward zero, so it lands exactly on the last step.
TEST_F(MovementTest, SlideSpreadsTheJumpOverEightSteps) {
  struct TCase {
    int16_t Dx, Dy;
    std::vector<int> StepsX, StepsY;
  } cases[] = {
      {10, -10, {1, 1, 1, 1, 1, 1, 2, 2}, {-1, -1, -1, -1, -1, -1, -2, -2}},
      {3, 0, {0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-17, 8, {-2, -2, -2, -2, -2, -2, -2, -3}, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "jump " << c.Dx << ", " << c.Dy);
    ResetGame();
    const uint16_t u = Make(KindTank, LocalPlayer, 1000, 1000);
    TUnit& n = Units[u];
    n.X = int16_t(n.X + c.Dx), n.Y = int16_t(n.Y + c.Dy);
    std::vector<int> stepsX, stepsY;
    for (int i = 0; i < 8; ++i) {
      const int16_t x = n.DrawX, y = n.DrawY;
      Interpolate(u);
      stepsX.push_back(n.DrawX - x);
      stepsY.push_back(n.DrawY - y);
    }
    EXPECT_EQ(stepsX, c.StepsX);
    EXPECT_EQ(stepsY, c.StepsY);
    EXPECT_EQ(n.Steps, 0);
  }
}

// A client slides toward each received position over UpdateInterval ticks, never past it.
// The slide's share by reciprocal gives every quotient a division gives, for each
// distance two 16-bit positions can lie apart and step counts within and past its table.
TEST(SlideShareTest, GivesWhatADivisionGives) {
  for (int s = 1; s <= 70; ++s)
    for (int a = -65535; a <= 65535; ++a)
      if (SlideShare(a, s) != a / s) FAIL() << a << " / " << s << " gave " << SlideShare(a, s);
  EXPECT_EQ(SlideShare(-300, 0), -300) << "no steps: the whole way at once";
}

TEST_F(MovementTest, ClientSlideReachesTheReceivedPositionInUpdateInterval) {
  for (int16_t interval : {int16_t(6), int16_t(20)})
    for (int16_t gap : {int16_t(100), int16_t(-37)}) {
      SCOPED_TRACE(testing::Message() << "interval " << interval << ", gap " << gap);
      ResetGame();
      const uint16_t u = Make(KindTank, LocalPlayer, 1000, 1000);
      GameType = GameClient;
      UpdateInterval = interval;
      Units[u].X = int16_t(1000 + gap);  // as the server sent it
      for (int t = 1; t <= interval; ++t) {
        const int16_t before = Units[u].DrawX;
        Interpolate(u);
        const int moved = (Units[u].DrawX - before) * (gap < 0 ? -1 : 1);
        const int left = (Units[u].X - Units[u].DrawX) * (gap < 0 ? -1 : 1);
        EXPECT_GE(moved, 0) << "tick " << t;
        EXPECT_GE(left, 0) << "tick " << t;
        EXPECT_EQ(left == 0, t == interval) << "tick " << t;
      }
    }
}

TEST_F(MovementTest, GoalWithinSpeedIsReachedExactly) {
  struct TCase {
    int16_t Dx, Dy;  // goal relative to the Tank
    int16_t Mx, My;  // the jump made
  } cases[] = {
      {7, 0, 7, 0},      {-5, 5, -5, 5}, {11, 0, 11, 0},  // Distance 10: within reach
      {12, 0, 10, 0},                                     // Distance 11: one full jump
      {-12, -5, -9, -3},                                  // Distance 13: trunc(-12 / 13 x 10), trunc(-5 / 13 x 10)
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "goal " << c.Dx << ", " << c.Dy);
    ResetGame();
    const uint16_t u = Make(KindTank, LocalPlayer, 1000, 1000);
    Units[u].DestX = int16_t(1000 + c.Dx), Units[u].DestY = int16_t(1000 + c.Dy);
    MoveStep(u);
    EXPECT_EQ(Units[u].X, 1000 + c.Mx);
    EXPECT_EQ(Units[u].Y, 1000 + c.My);
  }
}

// A destination on or beyond the edge is reached at the edge: the unit never comes to
// rest off the map.
TEST_F(MovementTest, GoalOffTheMapIsReachedAtTheEdge) {
  const struct {
    int16_t X, Y, DestX, DestY, RestX, RestY;
  } cases[] = {
      {30, 30, 0, 0, 1, 1},
      {4980, 2500, 5200, 2500, MapSize, 2500},
      {2500, 20, 2500, -300, 2500, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ordered to " << c.DestX << ", " << c.DestY);
    ResetGame();
    StartEmptyMatch();
    HumanSeats({LocalPlayer});
    const uint16_t u = Make(KindTank, LocalPlayer, c.X, c.Y);
    Units[u].DestX = c.DestX, Units[u].DestY = c.DestY;
    for (int t = 0; t < 400; ++t) {
      SimTick();
      ASSERT_TRUE(OnMap(Units[u])) << "tick " << t << ": " << Units[u].X << ", " << Units[u].Y;
    }
    EXPECT_EQ(Units[u].X, c.RestX);
    EXPECT_EQ(Units[u].Y, c.RestY);
    EXPECT_EQ(Units[u].DrawX, c.RestX);
    EXPECT_EQ(Units[u].DrawY, c.RestY);
  }
}

// A unit pushed past the edge while it slides stays there until its next slide
// begins, and only then is clamped to 1..5000.
TEST_F(MovementTest, PushPastTheEdgeIsClampedWhenTheNextSlideBegins) {
  struct TCase {
    int16_t X, Y;    // the Tank, moving along the edge
    int16_t Nx, Ny;  // a Turel on its inner side
    int16_t DestX, DestY;
  } cases[] = {
      {5, 2500, 20, 2500, 5, 4000},
      {2500, 5, 2500, 20, 4000, 5},
      {4995, 2500, 4980, 2500, 4995, 4000},
      {2500, 4995, 2500, 4980, 4000, 4995},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Tank at " << c.X << ", " << c.Y);
    ResetGame();
    const uint16_t u = Make(KindTank, LocalPlayer, c.X, c.Y);
    const uint16_t turel = Make(KindTurel, LocalPlayer, c.Nx, c.Ny);
    TUnit& n = Units[u];
    n.DestX = c.DestX, n.DestY = c.DestY;
    MoveTick(u);  // the first jump
    MoveTick(u);  // its slide begins
    ASSERT_EQ(n.Steps, 7);
    Separate(u, turel, EdgeDistance(n, Units[turel]));  // the scan after the jump
    ASSERT_FALSE(OnMap(n)) << n.X << ", " << n.Y;
    while (n.Steps > 0) {
      MoveTick(u);  // the last step of the slide is followed by the next jump
      ASSERT_FALSE(OnMap(n)) << "not clamped before the next slide: " << n.X << ", " << n.Y;
    }
    Interpolate(u);
    EXPECT_TRUE(OnMap(n)) << n.X << ", " << n.Y;
    EXPECT_TRUE(n.X == 1 || n.X == MapSize || n.Y == 1 || n.Y == MapSize) << n.X << ", " << n.Y;
    EXPECT_TRUE(GridMatchesTable());
  }
}

// A client may hear of a unit far off the map, filed outside the grid's cells; the slide
// toward it clamps it onto the map and files it in the cell it now lies in.
TEST_F(MovementTest, AUnitClampedBackOntoTheMapIsFiledWhereItLands) {
  const int16_t heard[][2] = {{30000, 2500}, {-30000, 2500}, {2500, -32000}, {2500, 5300}, {-200, -200}};
  for (const auto& p : heard) {
    SCOPED_TRACE(testing::Message() << "heard at " << p[0] << ", " << p[1]);
    ResetGame();
    const uint16_t u = Make(KindTank, 2, 2500, 2500);
    GameType = GameClient;
    TUnit& n = Units[u];
    n.X = p[0], n.Y = p[1];
    FileUnit(u);  // as a received record is filed
    ASSERT_EQ(FiledCell[u], OutsideCell + 1);
    Interpolate(u);
    ASSERT_TRUE(OnMap(n)) << n.X << ", " << n.Y;
    EXPECT_TRUE(GridMatchesTable());
  }
}

// The mover is pushed away from its nearest unit by the overlap, at most its speed,
// plus a jitter of -2..2 on each axis drawn x first; two units on the same spot get
// the jitter only, and a neighbour 1 pixel away (Distance 0) the whole push. The
// direction is taken from where the mover is drawn.
TEST_F(MovementTest, PushMovesAwayByTheOverlapPlusJitter) {
  struct TCase {
    int16_t Dx, Dy;  // the neighbour Tank relative to the mover
    int16_t Lag;     // the mover is drawn this far north of its position, sliding south
    int16_t Px, Py;  // the push before jitter
    bool Overlap;
  } cases[] = {
      {20, 0, 0, -10, 0, true},   // overlap 13, capped at speed 10
      {30, 0, 0, -4, 0, true},    // overlap 4
      {3, 4, 0, -6, -8, true},    // overlap 27, c = 5
      {0, 0, 0, 0, 0, true},      // c = 0 taken as 1
      {1, 0, 0, -10, 0, true},    // c = 0 taken as 1
      {20, 0, 10, -8, -4, true},  // c = 23 from the drawn position
      {40, 0, 0, 0, 0, false},    // 6 pixels apart: no push, no draw
  };
  for (const TCase& c : cases) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(testing::Message() << "neighbour at " << c.Dx << ", " << c.Dy << ", seed " << seed);
      ResetGame();
      RandomGenerator.seed(seed);
      const uint16_t u = Make(KindTank, LocalPlayer, 1000, 1000);
      const uint16_t nb = Make(KindTank, LocalPlayer, int16_t(1000 + c.Dx), int16_t(1000 + c.Dy));
      Units[u].DestX = 1000, Units[u].DestY = 3000;  // a goal well clear of the neighbour
      Units[u].DrawY = int16_t(1000 - c.Lag);
      const std::mt19937 before = RandomGenerator;
      int jx = 0, jy = 0;
      if (c.Overlap) {
        jx = 2 - int(Random(5));
        jy = 2 - int(Random(5));
      }
      const std::mt19937 after = RandomGenerator;
      RandomGenerator = before;
      Separate(u, nb, EdgeDistance(Units[u], Units[nb]));
      EXPECT_EQ(Units[u].X, 1000 + c.Px + jx);
      EXPECT_EQ(Units[u].Y, 1000 + c.Py + jy);
      EXPECT_TRUE(RandomGenerator == after) << "the push draws the jitter, and only when it pushes";
      EXPECT_EQ(Units[u].DestY, 3000);
    }
  }
}

// A pushed unit gives up its destination when the destination touches the body of a
// neighbour that will not make room: one at rest, or any Factory or Turel.
TEST_F(MovementTest, PushStopsTheMoverWhenItsDestinationIsTaken) {
  struct TCase {
    uint8_t Kind;       // the neighbour, east of the mover and overlapping it
    int16_t Dx;         // where the neighbour stands
    int16_t DestAhead;  // the mover's destination, this far east of the neighbour
    bool Moving;        // the neighbour has a destination of its own
    bool Stops;
  } cases[] = {
      {KindFactory, 40, 55, false, true},                                    // Distance 52 = 36 + 16: touching
      {KindFactory, 40, 56, false, false},                                   // Distance 53: clear
      {KindFactory, 40, 0, true, true},                                      // a Factory with a rally point stays put
      {KindTurel, 20, 30, true, true},     {KindTank, 20, 34, false, true},  // Distance 32 = 16 + 16
      {KindTank, 20, 35, false, false},    {KindTank, 20, 34, true, false},  // a moving Tank makes room
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << ", destination " << c.DestAhead << " ahead, moving "
                                    << c.Moving);
    ResetGame();
    const uint16_t u = Make(KindTank, LocalPlayer, 1000, 1000);
    const uint16_t nb = Make(c.Kind, LocalPlayer, int16_t(1000 + c.Dx), 1000);
    if (c.Moving) Units[nb].DestX = 3000;
    Units[u].DestX = int16_t(1000 + c.Dx + c.DestAhead), Units[u].DestY = 1000;
    const int16_t d = EdgeDistance(Units[u], Units[nb]);
    ASSERT_LT(d, 0);
    Separate(u, nb, d);
    if (c.Stops) {
      EXPECT_EQ(Units[u].DestX, Units[u].X);
      EXPECT_EQ(Units[u].DestY, Units[u].Y);
    } else {
      EXPECT_EQ(Units[u].DestX, 1000 + c.Dx + c.DestAhead);
      EXPECT_EQ(Units[u].DestY, 1000);
    }
  }
}

// Ordered onto a Factory, a Tank stops at its body instead of trying to reach the centre.
TEST_F(MovementTest, TankOrderedOntoAFactoryStopsAtItsBody) {
  const uint16_t factory = Make(KindFactory, LocalPlayer, 1200, 1000);
  const uint16_t tank = Make(KindTank, LocalPlayer, 1000, 1000);
  Units[tank].DestX = 1200;
  StartEmptyMatch();
  int16_t closest = NoTarget;
  for (int t = 0; t < 400; ++t) {
    SimTick();
    const int16_t d = EdgeDistance(Units[tank], Units[factory]);
    if (d < closest) closest = d;
  }
  EXPECT_GE(closest, -(Units[tank].Speed + 2)) << "one push and jitter at most";
  EXPECT_LE(EdgeDistance(Units[tank], Units[factory]), Units[tank].Speed);
  EXPECT_EQ(Units[tank].DestX, Units[tank].X);
  EXPECT_EQ(Units[tank].DestY, Units[tank].Y);
}

// A Tick that has just struck keeps facing its victim when a slide begins; every other
// unit faces its direction of travel.
TEST_F(MovementTest, StrikingTickFacesItsVictim) {
  struct TCase {
    uint8_t Kind;
    bool HasTarget;
    int16_t Timer;
    int16_t Heading;
  } cases[] = {
      {KindTick, true, 20, 90},  // the victim is north
      {KindTick, true, 0, 360},  // not striking: east, where it goes
      {KindTick, false, 20, 360},
      {KindTank, true, 20, 360},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << ", target " << c.HasTarget << ", timer " << c.Timer);
    ResetGame();
    const uint16_t u = Make(c.Kind, LocalPlayer, 1000, 1000);
    const uint16_t victim = Make(KindTank, 2, 1000, 900);
    if (c.HasTarget) Units[u].Target = victim;
    Units[u].Timer = c.Timer;
    Units[u].X = 1010;
    Interpolate(u);
    EXPECT_EQ(Units[u].Heading, c.Heading);
  }
}
