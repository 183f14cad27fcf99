// Orders and the economy: storing and executing orders, selection, production and its
// queues, conversions of a Tick into buildings and back, dismantling and generator income.
#include "core/orders.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "core/combat.h"
#include "core/palette.h"
#include "core/tick.h"
#include "fixture.h"

namespace {

// Drives the order code from a seat's command down to the changes in its units, energy, effects
// and sounds. IssueCommand is tested for storing, sending and marking an order, while most other
// tests call ExecuteOrder, Act or a build function directly, so no tick passes between order and
// check. The tests share the global tables Units, Players, Effects and Queues, which is why a loop
// over cases usually calls ResetGame and StartEmptyMatch first. Selections have to be counted by a
// tick before an order relies on them, and SelectOnly and CountSelection do that.
class OrdersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartEmptyMatch();
  }

  // A paused tick: its unit pass only recounts SelCount, so the next order sees the
  // selection as the tick before an order would have counted it.
  static void CountSelection() {
    // The pause has to be lifted again afterwards, because IssueCommand refuses orders while
    // PausedBy is set.
    PausedBy = 1;
    SimTick();
    PausedBy = 0;
  }

  // Selects exactly `slots` of seat p, counted.
  static void SelectOnly(std::initializer_list<uint16_t> slots, uint8_t p = 1) {
    // Slots run from 1, as 0 stands for no unit, for example in Target. Only seat p's units are
    // deselected, so a selection made for another seat survives this call.
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (Units[i].Owner == p) Units[i].Selected = 0;
    for (uint16_t s : slots) Units[s].Selected = 1;
    CountSelection();
  }

  // Gathers the selected slots of every seat, so a wrongly selected enemy shows up as an extra
  // element. The Hp test leaves out slots without a living unit, whose Selected may be left over.
  static std::set<uint16_t> SelectedSlots() {
    std::set<uint16_t> s;
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (Units[i].Hp > 0 && Units[i].Selected) s.insert(i);
    return s;
  }

  // An effect slot counts as used while its Timer is not 0, so a test can free one by setting the
  // Timer to 0.
  static int EffectsInUse() {
    int n = 0;
    for (int i = 1; i <= EffectCount; ++i)
      if (Effects[i].Timer != 0) ++n;
    return n;
  }

  // Type 0 is an explosion, 1 the marker of a move and 2 that of a forced move. Markers start with
  // a Timer of 25, explosions with the BlastSize of the unit's kind. The index matters too: with
  // no effects in use, the first one is expected in slot 1.
  static void ExpectEffect(int i, int16_t x, int16_t y, int16_t type, int16_t timer) {
    EXPECT_EQ(Effects[i].X, x);
    EXPECT_EQ(Effects[i].Y, y);
    EXPECT_EQ(Effects[i].Type, type);
    EXPECT_EQ(Effects[i].Timer, timer);
  }
};

TEST_F(OrdersTest, IssueCommandStoresOneOrderThatTheNextTickRuns) {
  const uint16_t tank = Make(KindTank, 1, 500, 500);
  SelectOnly({tank});
  // A seat holds a single pending order. Had the rectangle run as well, the Tank at (500, 500)
  // would lie outside 0..10, lose its selection and ignore the move, so the checks on Selected and
  // DestX below catch a queue of orders.
  IssueCommand(0, 0, 10, 10, CmdSelectRect, 1);  // would deselect the Tank, but is replaced
  IssueCommand(900, 700, 1, 2, CmdMove, 1);
  EXPECT_EQ(Players[1].Command, CmdMove);
  EXPECT_EQ(Players[1].CmdX1, 900);
  EXPECT_EQ(Players[1].CmdY1, 700);
  EXPECT_EQ(Players[1].CmdX2, 1);
  EXPECT_EQ(Players[1].CmdY2, 2);
  SimTick();
  EXPECT_EQ(Players[1].Command, 0);
  EXPECT_EQ(Units[tank].Selected, 1);
  EXPECT_EQ(Units[tank].DestX, 900);
  EXPECT_EQ(Units[tank].DestY, 700);
}

// Goes through three states in turn: paused, single player, client. The order of the parts
// matters, since the counters of sent commands and used effects carry over from one to the next.
TEST_F(OrdersTest, IssueCommandIsRefusedWhilePausedAndSentNotStoredOnAClient) {
  const uint16_t tank = Make(KindTank, 1, 500, 500);
  SelectOnly({tank});
  PausedBy = 2;
  IssueCommand(900, 700, 0, 0, CmdMove, 1);
  EXPECT_EQ(Players[1].Command, 0);
  EXPECT_EQ(EffectsInUse(), 0) << "no marker for a refused order";
  EXPECT_EQ(CommandsSent, 0u);

  PausedBy = 0;
  IssueCommand(900, 700, 0, 0, CmdMove, 1);
  EXPECT_EQ(CommandsSent, 0u) << "a single-player order is not sent";
  // Clears what the single-player order left behind. Otherwise the client part could not tell a
  // stored order from this old one, and its marker would not land in slot 1.
  Players[1].Command = 0;
  Effects[1].Timer = 0;  // the marker of that order

  GameType = GameClient;
  // The second corner is -3, 4 so that the check on LastCommand also shows that negative
  // coordinates keep their sign on the way out.
  IssueCommand(900, 700, -3, 4, CmdMove, 1);
  EXPECT_EQ(Players[1].Command, 0);
  EXPECT_EQ(CommandsSent, 1u);
  EXPECT_EQ(LastCommand.X1, 900);
  EXPECT_EQ(LastCommand.Y1, 700);
  EXPECT_EQ(LastCommand.X2, -3);
  EXPECT_EQ(LastCommand.Y2, 4);
  EXPECT_EQ(LastCommand.Code, CmdMove);
  ExpectEffect(1, 900, 700, 1, 25);  // the client still shows where it sent the Tank
  PausedBy = 3;
  IssueCommand(900, 700, 0, 0, CmdMove, 1);
  EXPECT_EQ(CommandsSent, 1u) << "a paused client sends nothing";
}

// The marker depends on what is selected, on the code and on the issuing seat. In the last case
// seat 2 orders its own selected Tank and still gets no marker, because only the local player's
// orders are shown on this screen.
TEST_F(OrdersTest, OrderMarkersNeedATickTankOrFactoryCountedAsSelected) {
  struct Case {
    const char* name;
    uint8_t kind;   // the one selected unit, 0 for none
    uint8_t owner;  // its seat, which also issues the order
    uint8_t code;
    int16_t marker;  // effect type expected, -1 for none
  };
  // clang-format off
  const Case cases[] = {
      {"Tick, move", KindTick, 1, CmdMove, 1},
      {"Tank, forced move", KindTank, 1, CmdForcedMove, 2},
      {"Factory, move", KindFactory, 1, CmdMove, 1},
      {"Turel only", KindTurel, 1, CmdMove, -1},
      {"generator only", KindGenerator, 1, CmdForcedMove, -1},
      {"nothing selected", 0, 1, CmdMove, -1},
      {"Tank, not a move", KindTank, 1, CmdSelectRect, -1},
      {"another seat's order", KindTank, 2, CmdMove, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    // Kind 0 makes no unit at all, which leaves the freshly reset selection counts at zero.
    if (c.kind != 0) {
      const uint16_t u = Make(c.kind, c.owner, 1000, 1000);
      SelectOnly({u}, c.owner);
    }
    IssueCommand(300, 400, 0, 0, c.code, c.owner);
    if (c.marker < 0) {
      EXPECT_EQ(EffectsInUse(), 0);
    } else {
      EXPECT_EQ(EffectsInUse(), 1);
      ExpectEffect(1, 300, 400, c.marker, 25);
    }
  }
}

// The first order finds the Tank selected but its count still zero, so no marker appears. The tick
// in between recounts the selection, and the same order then gets its marker in slot 1.
TEST_F(OrdersTest, OrderMarkerUsesTheSelectionCountedByThePreviousTick) {
  const uint16_t tank = Make(KindTank, 1, 500, 500);
  Units[tank].Selected = 1;  // not counted yet
  IssueCommand(300, 400, 0, 0, CmdMove, 1);
  EXPECT_EQ(EffectsInUse(), 0);
  SimTick();
  IssueCommand(300, 400, 0, 0, CmdMove, 1);
  ExpectEffect(1, 300, 400, 1, 25);
}

// A unit is hit when its drawn centre lies within the rectangle grown by its Radius on each side,
// edges included. For a Tank of Radius 16 the rectangle 400..600 becomes 384..616, so x = 384 is
// in and 383 is out, y = 616 is in and 617 is out. A Factory of Radius 36 still counts at x = 636.
TEST_F(OrdersTest, RectangleSelectionUsesDrawnPositionsWidenedByRadius) {
  struct Corners {
    int16_t x1, y1, x2, y2;
  };
  // the same rectangle 400..600 dragged in three directions
  const Corners drags[] = {{600, 600, 400, 400}, {400, 400, 600, 600}, {600, 400, 400, 600}};
  for (uint8_t code : {CmdSelectRect, CmdAddRect}) {
    // The corners arrive in the order they were dragged, so the smaller coordinate may come second
    // on either axis. Each direction has to select the same units.
    for (const Corners& r : drags) {
      SCOPED_TRACE(testing::Message() << "code " << int(code) << " from " << r.x1 << "," << r.y1);
      ResetGame();
      StartEmptyMatch();
      const uint16_t inside = Make(KindTank, 1, 500, 500);
      const uint16_t leftEdge = Make(KindTank, 1, 384, 450);  // 400 - Radius 16
      const uint16_t pastLeft = Make(KindTank, 1, 383, 550);
      const uint16_t bottomEdge = Make(KindTank, 1, 450, 616);
      const uint16_t pastBottom = Make(KindTank, 1, 550, 617);
      const uint16_t factory = Make(KindFactory, 1, 636, 500);  // 600 + Radius 36
      const uint16_t generator = Make(KindGenerator, 1, 450, 400);
      const uint16_t slidingOut = Make(KindTank, 1, 520, 440);
      Units[slidingOut].DrawX = 300;  // drawn outside, logically inside
      const uint16_t slidingIn = Make(KindTank, 1, 700, 560);
      Units[slidingIn].DrawX = 560;
      const uint16_t enemy = Make(KindTank, 2, 540, 540);
      // This Tank lies one pixel outside the widened rectangle, so its selection tells the two
      // codes apart: CmdSelectRect drops it and CmdAddRect keeps it.
      SelectOnly({pastLeft});
      ExecuteOrder(r.x1, r.y1, r.x2, r.y2, code, 1);

      std::set<uint16_t> expected = {inside, leftEdge, bottomEdge, factory, generator, slidingIn};
      if (code == CmdAddRect) expected.insert(pastLeft);  // adding keeps the old selection
      EXPECT_EQ(SelectedSlots(), expected);
      EXPECT_EQ(Units[pastBottom].Selected, 0);
      EXPECT_EQ(Units[enemy].Selected, 0);
    }
  }
}

// The kind is chosen from the counts of the whole selection, on or off the screen, and a kind
// qualifies only with a count of exactly one. When several qualify, Turel goes before Tank and
// Tank before Tick. The order's rectangle then limits which units of that kind are picked.
TEST_F(OrdersTest, SelectionByKindNeedsExactlyOneSelectedUnitOfThatKind) {
  struct Case {
    const char* name;
    std::vector<int> selected;  // indices into the units below
    uint8_t code;
    std::set<int> expected;
  };
  // 0, 1 Ticks; 2, 3 Tanks; 4 a Tank off the screen; 5, 6 Turels; 7 Factory; 8 generator
  // clang-format off
  const Case cases[] = {
      {"two Ticks: no kind qualifies, all but generators go", {0, 1, 8}, CmdSelectKind, {8}},
      {"one Tank", {2}, CmdSelectKind, {2, 3}},
      {"one Tick and one Tank: the Tank wins", {0, 2}, CmdSelectKind, {2, 3}},
      {"one Tick, Tank and Turel: the Turel wins", {0, 2, 5}, CmdSelectKind, {5, 6}},
      {"selected Tank off the screen is replaced", {4}, CmdSelectKind, {2, 3}},
      {"one Tank added", {0, 1, 2}, CmdAddKind, {0, 1, 2, 3}},
      {"two Ticks: nothing added", {0, 1}, CmdAddKind, {0, 1}},
      {"added to a selection off the screen", {4}, CmdAddKind, {2, 3, 4}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    // clang-format off
    const uint16_t u[] = {
        Make(KindTick, 1, 300, 300),   Make(KindTick, 1, 400, 300),    Make(KindTank, 1, 500, 300),
        Make(KindTank, 1, 600, 300),   Make(KindTank, 1, 3000, 3000),  Make(KindTurel, 1, 700, 300),
        Make(KindTurel, 1, 800, 300),  Make(KindFactory, 1, 300, 600), Make(KindGenerator, 1, 600, 600),
    };
    // clang-format on
    const uint16_t enemyTank = Make(KindTank, 2, 500, 500);
    for (int i : c.selected) Units[u[i]].Selected = 1;
    CountSelection();
    // The rectangle 0..2000 plays the part of the screen. Unit 4 at (3000, 3000) lies outside it:
    // it can supply the kind, but it is not picked by the order. With unit 4 alone selected,
    // CmdSelectKind therefore ends with units 2 and 3, and CmdAddKind with 2, 3 and 4.
    ExecuteOrder(0, 0, 2000, 2000, c.code, 1);
    std::set<int> got;
    for (int i = 0; i < 9; ++i)
      if (Units[u[i]].Selected) got.insert(i);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(Units[enemyTank].Selected, 0);
  }
}

// The group number is added to a base code, so CmdAssignGroup + 3 handles group 3. Number 0 means
// no group: assigning it removes the selected units from their groups, while selecting or adding
// it changes nothing, or else it would pick up all ungrouped units. A unit is in one group at a
// time, so unit 2 leaves group 5 when it joins group 3.
TEST_F(OrdersTest, ControlGroups) {
  struct Case {
    const char* name;
    std::vector<int> selected;  // indices into the units below
    uint8_t code;
    std::vector<int> groups;  // expected Group of each unit
    std::set<int> expected;   // expected selection
  };
  // units 0, 1 in group 3, unit 2 in group 5, units 3, 4 in no group, 5 a generator
  // clang-format off
  const Case cases[] = {
      {"Ctrl+3 with nothing selected dissolves group 3", {}, CmdAssignGroup + 3, {0, 0, 5, 0, 0, 0}, {}},
      {"Ctrl+3 with units selected adds them, keeps others", {2, 3}, CmdAssignGroup + 3, {3, 3, 3, 3, 0, 0}, {2, 3}},
      {"a selected generator counts as a selection", {5}, CmdAssignGroup + 3, {3, 3, 5, 0, 0, 3}, {5}},
      {"Ctrl+0 takes the selected units out of their group", {0}, CmdAssignGroup, {0, 3, 5, 0, 0, 0}, {0}},
      {"3 selects group 3 only", {2}, CmdSelectGroup + 3, {3, 3, 5, 0, 0, 0}, {0, 1}},
      {"Shift+3 adds group 3", {2}, CmdAddGroup + 3, {3, 3, 5, 0, 0, 0}, {0, 1, 2}},
      {"5 selects group 5", {0, 3}, CmdSelectGroup + 5, {3, 3, 5, 0, 0, 0}, {2}},
      {"110 does nothing", {3}, CmdSelectGroup, {3, 3, 5, 0, 0, 0}, {3}},
      {"120 does nothing", {3}, CmdAddGroup, {3, 3, 5, 0, 0, 0}, {3}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    // clang-format off
    const uint16_t u[] = {
        Make(KindTank, 1, 300, 300), Make(KindTick, 1, 400, 300), Make(KindTank, 1, 500, 300),
        Make(KindTank, 1, 600, 300), Make(KindTick, 1, 700, 300), Make(KindGenerator, 1, 800, 300),
    };
    // clang-format on
    Units[u[0]].Group = Units[u[1]].Group = 3;
    Units[u[2]].Group = 5;
    const uint16_t enemy = Make(KindTank, 2, 900, 300);
    // The enemy carries the same group number to show that group orders stay within the seat:
    // dissolving seat 1's group 3 must leave this one alone, and selecting it must not select this
    // Tank.
    Units[enemy].Group = 3;
    for (int i : c.selected) Units[u[i]].Selected = 1;
    CountSelection();
    ExecuteOrder(0, 0, 0, 0, c.code, 1);
    std::vector<int> groups;
    std::set<int> got;
    for (int i = 0; i < 6; ++i) {
      groups.push_back(Units[u[i]].Group);
      if (Units[u[i]].Selected) got.insert(i);
    }
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(Units[enemy].Group, 3);
    EXPECT_EQ(Units[enemy].Selected, 0);
  }
}

// For a Factory the destination is its rally point, so it takes move orders although it stands
// still. The Turel is selected but keeps its own position as destination, and the idle Tank shows
// that unselected units are left out.
TEST_F(OrdersTest, MoveAndForcedMoveSkipTurels) {
  const uint16_t tick = Make(KindTick, 1, 300, 300);
  const uint16_t tank = Make(KindTank, 1, 400, 300);
  const uint16_t factory = Make(KindFactory, 1, 500, 400);
  const uint16_t generator = Make(KindGenerator, 1, 600, 300);
  const uint16_t turel = Make(KindTurel, 1, 700, 300);
  const uint16_t idle = Make(KindTank, 1, 800, 300);
  SelectOnly({tick, tank, factory, generator, turel});

  // The forced move comes first so that the plain move after it has a Forced flag to clear. In the
  // other order a move that forgot to reset the flag would pass.
  ExecuteOrder(3000, 3500, 0, 0, CmdForcedMove, 1);
  for (uint16_t s : {tick, tank, factory, generator}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Units[s].DestX, 3000);
    EXPECT_EQ(Units[s].DestY, 3500);
    EXPECT_EQ(Units[s].Forced, 1);
  }
  ExecuteOrder(1000, 1200, 0, 0, CmdMove, 1);
  for (uint16_t s : {tick, tank, factory, generator}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Units[s].DestX, 1000);
    EXPECT_EQ(Units[s].DestY, 1200);
    EXPECT_EQ(Units[s].Forced, 0);
  }
  EXPECT_EQ(Units[turel].DestX, 700);
  EXPECT_EQ(Units[turel].DestY, 300);
  EXPECT_EQ(Units[turel].Forced, 0);
  EXPECT_EQ(Units[idle].DestX, 800);
  EXPECT_EQ(Units[idle].DestY, 300);
}

// Seat 1 is human, so a busy Factory that an order reaches queues the product.
TEST_F(OrdersTest, ProductionOrdersGoToSelectedFactoriesOrToAll) {
  struct Job {
    uint8_t product;
    int16_t timer;
  };
  struct Case {
    const char* name;
    std::vector<int> selected;  // indices: 0..4 the Factories below, 5 a Tick
    uint8_t code;
    uint32_t energy;
    // The timers 719 and 479 are the full build times of a Tick and a Tank, seen right after the
    // order with no tick run. The 300 and 200 of the busy Factories must stay as set unless the
    // job is cancelled, which returns its 50 energy.
    Job jobs[5];        // expected job of each Factory
    uint8_t queued[5];  // expected queue length of each Factory
    uint32_t energyAfter;
  };
  // Factories 0, 2, 3 idle; 1 making a Tick; 4 making a Tank
  // clang-format off
  const Case cases[] = {
      {"Ticks in slot order until the energy runs short", {5}, CmdProduceTick, 120,
       {{1, 719}, {1, 300}, {0, 0}, {0, 0}, {2, 200}}, {0, 1, 0, 0, 0}, 20},
      {"Tanks in every Factory, idle or busy, while energy lasts", {}, CmdProduceTank, 200,
       {{2, 479}, {1, 300}, {2, 479}, {2, 479}, {2, 200}}, {0, 1, 0, 0, 0}, 0},
      {"a Tank in the selected Factory only", {2}, CmdProduceTank, 200,
       {{0, 0}, {1, 300}, {2, 479}, {0, 0}, {2, 200}}, {0, 0, 0, 0, 0}, 150},
      {"a selected busy Factory queues the order", {1}, CmdProduceTick, 200,
       {{0, 0}, {1, 300}, {0, 0}, {0, 0}, {2, 200}}, {0, 1, 0, 0, 0}, 150},
      {"selected Factories until the energy runs short", {0, 3}, CmdProduceTick, 60,
       {{1, 719}, {1, 300}, {0, 0}, {0, 0}, {2, 200}}, {0, 0, 0, 0, 0}, 10},
      {"cancel every busy Factory", {5}, CmdCancelProduction, 200,
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0, 0, 0, 0, 0}, 300},
      {"cancel the selected Factory only", {4}, CmdCancelProduction, 200,
       {{0, 0}, {1, 300}, {0, 0}, {0, 0}, {0, 0}}, {0, 0, 0, 0, 0}, 250},
      {"cancel with an idle Factory selected", {0}, CmdCancelProduction, 200,
       {{0, 0}, {1, 300}, {0, 0}, {0, 0}, {2, 200}}, {0, 0, 0, 0, 0}, 200},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    uint16_t u[6];
    for (int i = 0; i < 5; ++i) u[i] = Make(KindFactory, 1, int16_t(300 + 200 * i), 300);
    u[5] = Make(KindTick, 1, 300, 600);
    Units[u[1]].Product = KindTick, Units[u[1]].Timer = 300;
    Units[u[4]].Product = KindTank, Units[u[4]].Timer = 200;
    for (int i : c.selected) Units[u[i]].Selected = 1;
    // Counting runs a paused tick, which leaves the timers alone. A normal tick here would already
    // change the 300 and 200 that the cases expect.
    CountSelection();
    Players[1].Energy = c.energy;
    ExecuteOrder(0, 0, 0, 0, c.code, 1);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Units[u[i]].Product, c.jobs[i].product);
      EXPECT_EQ(Units[u[i]].Timer, c.jobs[i].timer);
      EXPECT_EQ(QueuedCount(u[i]), c.queued[i]);
    }
    EXPECT_EQ(Players[1].Energy, c.energyAfter);
  }
}

// A Factory of the human seat 1 at (2000, 2000), given orders through the order path.
class QueueTest : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    // The Factory belongs to a human seat, as only such a seat's orders are queued. 1000 energy
    // pays for twenty products, so cost is no limit until a test lowers it.
    Factory = Make(KindFactory, 1, 2000, 2000);
    Players[1].Energy = 1000;
  }
  // Runs the order at once instead of storing it, so several orders can follow each other without
  // a tick that would advance production.
  static void Order(uint8_t code, uint8_t seat = 1) { ExecuteOrder(0, 0, 0, 0, code, seat); }
  // Copies only the first Count entries of Kinds, in the order they will be built. The product
  // under way is not part of the queue.
  static std::vector<uint8_t> Queued(uint16_t f) { return {Queues[f].Kinds, Queues[f].Kinds + Queues[f].Count}; }
  uint16_t Factory = 0;
};

// The first product goes straight into production and the other three into the queue. All four
// cost 50 when ordered, so 1000 falls to 800 and has to stay there through the deliveries.
TEST_F(QueueTest, QueuedProductsArePaidAtOnceAndEachStartsTheMomentTheOneBeforeIsDelivered) {
  for (uint8_t code : {CmdProduceTank, CmdProduceTick, CmdProduceTank, CmdProduceTick}) Order(code);
  const TUnit& f = Units[Factory];
  EXPECT_EQ(f.Product, KindTank);
  EXPECT_EQ(f.Timer, TankBuildTime);
  EXPECT_EQ(Queued(Factory), (std::vector<uint8_t>{KindTick, KindTank, KindTick}));
  EXPECT_EQ(Players[1].Energy, 800u) << "all four paid when ordered";

  // Each delivery is followed in the same tick by the next product's full build time.
  struct Delivery {
    uint8_t kind;
    int ticks;  // since the one before
  };
  const Delivery expected[] = {
      {KindTank, TankBuildTime}, {KindTick, TickBuildTime}, {KindTank, TankBuildTime}, {KindTick, TickBuildTime}};
  int ticks = 0;
  for (const Delivery& d : expected) {
    SCOPED_TRACE(testing::Message() << "delivery after " << ticks << " ticks");
    const uint8_t before = Players[1].Count[d.kind];
    int waited = 0;
    // Waits for the seat's count of that kind to rise, which happens only at delivery. The bound
    // of 1000 is above both build times, so a product that never comes out fails the check on the
    // wait instead of looping forever.
    while (Players[1].Count[d.kind] == before && waited < 1000) {
      Act(Factory);
      ++waited;
    }
    ticks += waited;
    // The wait equals the build time exactly. A start delayed to the tick after a delivery would
    // make each later wait one tick longer.
    EXPECT_EQ(waited, d.ticks);
    EXPECT_EQ(Players[1].Energy, 800u) << "nothing is charged at delivery";
  }
  EXPECT_EQ(f.Timer, 0) << "idle after the last";
  EXPECT_EQ(QueuedCount(Factory), 0);
  EXPECT_EQ(Players[1].Count[KindTick], 2);
  EXPECT_EQ(Players[1].Count[KindTank], 2);
  EXPECT_TRUE(CountersMatchTable());
}

// The Tick under way does not count toward the limit. Of the seven Tanks five find a place and two
// are refused, so six products are paid and 1000 falls to 700.
TEST_F(QueueTest, AQueueHoldsFiveAndOnlyWhatTheSeatCanPay) {
  Order(CmdProduceTick);  // under way
  for (int i = 0; i < 7; ++i) Order(CmdProduceTank);
  EXPECT_EQ(QueuedCount(Factory), QueueLimit);
  EXPECT_EQ(Players[1].Energy, 1000u - 50 * (1 + QueueLimit)) << "the refused two cost nothing";

  // Cancelling frees a place, so that the refusal below can only come from the missing energy. Its
  // refund is overwritten by the 49 set next, one short of the price.
  Order(CmdCancelProduction);
  Players[1].Energy = 49;
  Order(CmdProduceTick);
  EXPECT_EQ(QueuedCount(Factory), QueueLimit - 1) << "49 energy buys no place in the queue";
  EXPECT_EQ(Players[1].Energy, 49u);
}

// Three orders at 50 bring 1000 down to 850. Each cancel returns 50, first for the Tank at the end
// of the queue, then for the Tick, and last for the Tank under way. A fourth cancel finds nothing
// and must not add energy.
TEST_F(QueueTest, CancelTakesBackTheLastQueuedFirstThenTheOneUnderWay) {
  // a Tank under way, then a Tick and a Tank
  for (uint8_t code : {CmdProduceTank, CmdProduceTick, CmdProduceTank}) Order(code);
  ASSERT_EQ(Players[1].Energy, 850u);
  struct Step {
    std::vector<uint8_t> queued;
    uint8_t product;
    int16_t timer;
    uint32_t energy;
  };
  // clang-format off
  const Step steps[] = {
      {{KindTick}, KindTank, TankBuildTime, 900},
      {{}, KindTank, TankBuildTime, 950},
      {{}, 0, 0, 1000},
      {{}, 0, 0, 1000},  // nothing left to cancel
  };
  // clang-format on
  for (const Step& s : steps) {
    Order(CmdCancelProduction);
    EXPECT_EQ(Queued(Factory), s.queued);
    EXPECT_EQ(Units[Factory].Product, s.product);
    EXPECT_EQ(Units[Factory].Timer, s.timer);
    EXPECT_EQ(Players[1].Energy, s.energy);
  }

  // One cancel order takes one product from each Factory it reaches.
  const uint16_t second = Make(KindFactory, 1, 2400, 2000);
  // Six Ticks are paid across the two Factories, leaving 700. The single cancel order then returns
  // 50 for each Factory, which gives the 800 checked at the end.
  for (int i = 0; i < 3; ++i) Order(CmdProduceTick);  // each: under way, then two queued
  ASSERT_EQ(QueuedCount(Factory), 2);
  ASSERT_EQ(QueuedCount(second), 2);
  Order(CmdCancelProduction);
  EXPECT_EQ(QueuedCount(Factory), 1);
  EXPECT_EQ(QueuedCount(second), 1);
  EXPECT_EQ(Players[1].Energy, 1000u - 4 * 50);
}

// Four products are paid, leaving 800. Destruction returns the 50 under way and 150 for the queue;
// dismantling adds 150 for the building at full health. RevertToTick pays nothing by itself, yet
// it must still empty the queue, or the slot would keep products for a unit that is now a Tick.
TEST_F(QueueTest, AFactoryThatDiesOrIsDismantledRefundsItsWholeQueue) {
  struct Case {
    const char* name;
    void (*end)(uint16_t);
    uint32_t refund;  // with a Tank under way and three products queued
  };
  // clang-format off
  const Case cases[] = {
      {"destroyed", KillUnit, 50 + 150},
      {"dismantled at full health", Dismantle, 150 + 50 + 150},
      {"turned back into a Tick by other means", RevertToTick, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    const uint16_t f = Make(KindFactory, 1, 2000, 2000);
    Players[1].Energy = 1000;
    for (uint8_t code : {CmdProduceTank, CmdProduceTick, CmdProduceTank, CmdProduceTank}) Order(code);
    ASSERT_EQ(Players[1].Energy, 800u);
    c.end(f);
    EXPECT_EQ(Players[1].Energy, 800 + c.refund);
    EXPECT_EQ(QueuedCount(f), 0);
    EXPECT_TRUE(CountersMatchTable());
  }
}

// The Factory itself takes a place under the limit, so with ArmyLimit - 1 Tanks beside it the seat
// is full. A finished product is then held back, and the queue behind it does not move.
TEST_F(QueueTest, AtTheArmyLimitTheQueueWaitsBehindTheProductThatWaits) {
  for (int i = 0; i < ArmyLimit - 1; ++i)
    Make(KindTank, 1, int16_t(100 + 60 * (i % 20)), int16_t(3000 + 60 * (i / 20)));
  Order(CmdProduceTank);
  Order(CmdProduceTick);
  // Skips to the last step of the build. The Factory finds no room, keeps the Tank as its product
  // and sets the Timer to 59 to try again later.
  Units[Factory].Timer = 1;
  Act(Factory);
  EXPECT_EQ(Units[Factory].Timer, 59);
  EXPECT_EQ(Units[Factory].Product, KindTank);
  EXPECT_EQ(QueuedCount(Factory), 1);
  // The Tanks were made right after the Factory, so the next slot holds the first of them. Its
  // death leaves ArmyLimit - 2 Tanks, and the delivery after the 59 remaining steps brings the
  // count back to ArmyLimit - 1.
  KillUnit(Factory + 1);  // room for one
  for (int t = 0; t < 59; ++t) Act(Factory);
  EXPECT_EQ(Players[1].Count[KindTank], ArmyLimit - 1) << "the Tank came out";
  EXPECT_EQ(Units[Factory].Product, KindTick);
  EXPECT_EQ(Units[Factory].Timer, TickBuildTime);
  EXPECT_EQ(QueuedCount(Factory), 0);
}

// The computer's calls and a computer seat's orders go as they always went: a busy
// Factory takes nothing more.
TEST_F(QueueTest, NothingQueuesForTheComputer) {
  const uint16_t theirs = Make(KindFactory, 2, 3000, 3000);
  ASSERT_EQ(Players[2].Controller, ControllerComputer);
  Units[theirs].Product = KindTick, Units[theirs].Timer = 300;
  Order(CmdProduceTick, 2);
  Order(CmdProduceTank, 2);
  EXPECT_EQ(QueuedCount(theirs), 0);
  EXPECT_EQ(Units[theirs].Timer, 300);
  EXPECT_EQ(Players[2].Energy, 200u);

  // OrderTick called directly replaces the Tank under way with a Tick and charges for it without
  // returning the Tank's price. That makes two payments of 50, from 1000 to 900, and nothing in
  // the queue.
  Order(CmdProduceTank);  // seat 1's Factory busy: a direct call restarts it, as it always did
  OrderTick(Factory);
  OrderTank(theirs);
  EXPECT_EQ(QueuedCount(Factory), 0);
  EXPECT_EQ(QueuedCount(theirs), 0);
  EXPECT_EQ(Units[Factory].Product, KindTick);
  EXPECT_EQ(Players[1].Energy, 900u);
}

// What the panel shows by the Tick and Tank buttons: the selected Factories' queues, or
// those of all the seat's Factories when none is selected.
TEST_F(QueueTest, QueuedForCountsTheSelectedFactoriesOrAll) {
  // After the orders below, the first Factory has a Tick and a Tank queued, the second a Tick, a
  // Tank and another Tick. Together that is three Ticks and two Tanks, and for the second alone
  // two Ticks and one Tank. The Tanks under way are not counted.
  const uint16_t second = Make(KindFactory, 1, 2400, 2000);
  const uint16_t theirs = Make(KindFactory, 2, 3000, 3000);
  // Seat 2 must be human here, because a busy Factory of a computer seat would refuse the second
  // and third Tick.
  HumanSeats({2});
  Order(CmdProduceTank);  // both of seat 1's Factories start a Tank
  Order(CmdProduceTick);
  Order(CmdProduceTank);  // both queue a Tick and a Tank
  SelectOnly({second});
  Order(CmdProduceTick);  // the second one alone queues another Tick
  SelectOnly({}, 2);
  Players[2].Energy = 1000;
  for (int i = 0; i < 3; ++i) Order(CmdProduceTick, 2);
  ASSERT_EQ(QueuedCount(theirs), 2);

  SelectOnly({});
  EXPECT_EQ(QueuedFor(1, KindTick), 3);
  EXPECT_EQ(QueuedFor(1, KindTank), 2);
  SelectOnly({second});
  EXPECT_EQ(QueuedFor(1, KindTick), 2);
  EXPECT_EQ(QueuedFor(1, KindTank), 1);
  SelectOnly({Factory, second});
  EXPECT_EQ(QueuedFor(1, KindTick), 3);
  // Seat 2 has no selection of its own, so its whole queue of two Ticks is counted, whatever seat
  // 1 has selected.
  EXPECT_EQ(QueuedFor(2, KindTick), 2);
}

// The next level costs 1000 times its number: 1000 for level 1 and 2000 for level 2, so 2500
// leaves 500. Having exactly the price is enough, and one energy less leaves both level and energy
// as they were.
TEST_F(OrdersTest, UpgradeOrderBuysOneLevelWhenAffordable) {
  struct Case {
    uint8_t level;
    uint32_t energy;
    uint8_t levelAfter;
    uint32_t energyAfter;
  };
  const Case cases[] = {{0, 1000, 1, 0}, {0, 999, 0, 999}, {1, 2500, 2, 500}, {1, 1999, 1, 1999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int(c.level) << ", energy " << c.energy);
    Players[1].Level = c.level;
    Players[1].Energy = c.energy;
    ExecuteOrder(0, 0, 0, 0, CmdBuyUpgrade, 1);
    EXPECT_EQ(Players[1].Level, c.levelAfter);
    EXPECT_EQ(Players[1].Energy, c.energyAfter);
  }
}

// The rows sit on both sides of each limit. A Factory needs 200 energy and 52 pixels to the
// nearest unit, a Turel 100 energy and no more than 5 pixels of overlap, and both need the
// cooldown at 0. A refusal must charge nothing and leave the cooldown alone; success sets it to
// 120.
TEST_F(OrdersTest, BuildingNeedsEnergyCooldownAndRoom) {
  struct Case {
    uint8_t kind;
    uint32_t energy;
    int16_t cooldown;
    int16_t nearest;
    bool built;
  };
  // clang-format off
  const Case cases[] = {
      {KindFactory, 200, 0, 52, true},  {KindFactory, 200, 0, 51, false},
      {KindFactory, 199, 0, 52, false}, {KindFactory, 200, 1, 52, false},
      {KindFactory, 200, 0, 40, false}, {KindTurel, 100, 0, -5, true},
      {KindTurel, 100, 0, -6, false},   {KindTurel, 99, 0, 40, false},
      {KindTurel, 100, 1, 40, false},   {KindTurel, 100, 0, 40, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", energy " << c.energy << ", cooldown " << c.cooldown
                                    << ", nearest " << c.nearest);
    ResetGame();
    StartEmptyMatch();
    const uint16_t t = Make(KindTick, 1, 1000, 1000);
    // NearestDist is written by hand in place of a scan, so the Tick stands alone on the map and
    // the limits can be tested to the pixel.
    Units[t].NearestDist = c.nearest;
    Players[1].Energy = c.energy;
    Players[1].BuildCooldown = c.cooldown;
    if (c.kind == KindFactory)
      BuildFactory(t);
    else
      BuildTurel(t);
    EXPECT_EQ(Units[t].Kind, c.built ? c.kind : uint8_t(KindTick));
    EXPECT_EQ(Players[1].Energy, c.built ? c.energy - Costs[c.kind] : c.energy);
    EXPECT_EQ(Players[1].BuildCooldown, c.built ? 120 : c.cooldown);
    EXPECT_TRUE(CountersMatchTable());
  }
}

TEST_F(OrdersTest, ATickBesideANeighbourBecomesATurelButNotAFactory) {
  const uint16_t t = Make(KindTick, 1, 1000, 1000);
  Make(KindTick, 1, 1073, 1000);  // Distance 70, edge distance 40
  // The build functions read the NearestDist stored by the last scan, so it has to run before the
  // orders. The 40 pixels found are too few for a Factory, which needs 52, but plenty for a Turel.
  Scan(t);
  ASSERT_EQ(Units[t].NearestDist, 40);
  Players[1].Energy = 1000;
  SelectOnly({t});
  ExecuteOrder(0, 0, 0, 0, CmdBuildFactory, 1);
  EXPECT_EQ(Units[t].Kind, KindTick);
  EXPECT_EQ(Players[1].Energy, 1000u);
  ExecuteOrder(0, 0, 0, 0, CmdBuildTurel, 1);
  EXPECT_EQ(Units[t].Kind, KindTurel);
  EXPECT_EQ(Players[1].Energy, 900u);
}

// Each field is first given a value that the conversion has to replace, so anything carried over
// from the Tick shows. Health goes from 20 to the new maximum, and the slide ends at the logical
// position (1000, 1000) rather than at the drawn (990, 1004).
TEST_F(OrdersTest, ConversionResetsTheTickIntoAFullHealthBuilding) {
  struct Case {
    uint8_t kind;
    int16_t maxHp;  // at level 1
    int16_t radius;
    // A new Factory has Forced set and a Turel has it cleared. The Tick starts with 1, so for the
    // Turel this proves a reset.
    uint8_t forcedAfter;
  };
  const Case cases[] = {{KindFactory, 1005, 36, 1}, {KindTurel, 305, 15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    ResetGame();
    StartEmptyMatch();
    Players[1].Level = 1;
    const uint16_t enemy = Make(KindTank, 2, 1500, 1000);
    const uint16_t t = Make(KindTick, 1, 1000, 1000);
    TUnit& n = Units[t];
    n.Hp = 20;
    n.DrawX = 990, n.DrawY = 1004;  // mid-slide
    n.DestX = 3000, n.DestY = 3000;
    n.Target = enemy, n.TargetDist = 5;
    n.Timer = 12;
    n.Flash = 0;
    n.Forced = 1;
    n.NearestDist = 100;
    if (c.kind == KindFactory)
      BuildFactory(t);
    else
      BuildTurel(t);
    EXPECT_EQ(n.Kind, c.kind);
    EXPECT_EQ(n.MaxHp, c.maxHp);
    EXPECT_EQ(n.Hp, c.maxHp);
    EXPECT_EQ(n.Radius, c.radius);
    EXPECT_EQ(n.Range, 254);
    EXPECT_EQ(n.Speed, 0);
    EXPECT_EQ(n.Sight, 3);
    EXPECT_EQ(n.DrawX, 1000);
    EXPECT_EQ(n.DrawY, 1000);
    EXPECT_EQ(n.DestX, 1000);
    EXPECT_EQ(n.DestY, 1000);
    EXPECT_EQ(n.Target, 0);
    EXPECT_EQ(n.TargetDist, 9999);
    EXPECT_EQ(n.Timer, 0);
    EXPECT_EQ(n.Flash, 30);
    EXPECT_EQ(n.Forced, c.forcedAfter);
    EXPECT_TRUE(CountersMatchTable());
  }
}

// A building returns three quarters of its price times Hp / MaxHp, rounded down. At level 2 a half
// Turel gives 75 x 155 / 310 = 37.5, so 37, and a Factory with 6 of 1010 gives less than 1, so 0.
// A product under way adds its full 50 regardless of health. Only a Timer above 0 marks one, since
// Product keeps its last value when idle.
TEST_F(OrdersTest, DismantleRefundsInProportionToHealth) {
  struct Case {
    const char* name;
    uint8_t kind;
    int16_t hp;
    int16_t timer;
    uint8_t product;
    uint32_t refund;
  };
  // clang-format off
  const Case cases[] = {
      {"full Factory making a Tank", KindFactory, 1010, 100, KindTank, 200},
      {"full Factory making a Tick", KindFactory, 1010, 1, KindTick, 200},
      {"half Factory, idle", KindFactory, 505, 0, 0, 75},
      {"full Factory, idle since its last Tank", KindFactory, 1010, 0, KindTank, 150},
      {"Factory nearly gone", KindFactory, 6, 0, 0, 0},
      {"half Turel", KindTurel, 155, 0, 0, 37},
      {"full Turel", KindTurel, 310, 0, 0, 75},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    StartEmptyMatch();
    Players[1].Level = 2;
    const uint16_t enemy = Make(KindTank, 2, 1500, 1000);
    const uint16_t u = Make(c.kind, 1, 1000, 1000);
    TUnit& n = Units[u];
    n.Hp = c.hp;
    n.Timer = c.timer;
    n.Product = c.product;
    n.Target = enemy;
    n.Forced = 1;
    // The drawn position differs from the logical one so that the checks can tell them apart: the
    // explosion appears where the building was drawn, at (1003, 997), while the Tick that remains
    // is drawn at (1000, 1000).
    n.DrawX = 1003, n.DrawY = 997;
    n.DestX = 2000;
    Players[1].BuildCooldown = 50;  // dismantling ignores the cooldown and restarts it
    ClearServiceLog();
    Dismantle(u);
    EXPECT_EQ(Players[1].Energy, 200 + c.refund);
    EXPECT_EQ(Players[1].BuildCooldown, 120);
    ExpectEffect(1, 1003, 997, 0, BlastSize[c.kind]);
    EXPECT_EQ(SoundsPlayed(SoundExplode, u), 1);
    EXPECT_EQ(n.Kind, KindTick);
    EXPECT_EQ(n.MaxHp, 152);
    EXPECT_EQ(n.Hp, 152);
    EXPECT_EQ(n.Speed, 12);
    EXPECT_EQ(n.DrawX, 1000);
    EXPECT_EQ(n.DrawY, 1000);
    EXPECT_EQ(n.DestX, 1000);
    EXPECT_EQ(n.DestY, 1000);
    EXPECT_EQ(n.Forced, 0);
    EXPECT_EQ(n.Target, 0);
    EXPECT_EQ(n.TargetDist, 9999);
    EXPECT_EQ(n.Timer, 0);
    EXPECT_TRUE(CountersMatchTable());
  }
}

// A generator is not turned into a Tick. It goes back to seat 0 with its health unchanged,
// deselected and without a refund. For a Tick or a Tank the call must do nothing at all, so
// effects, sounds and cooldown are checked before the generator is touched.
TEST_F(OrdersTest, DismantleLetsAGeneratorGoAndLeavesMobileUnitsAlone) {
  const uint16_t g = Make(KindGenerator, 1, 1000, 1000);
  const uint16_t tick = Make(KindTick, 1, 1200, 1000);
  const uint16_t tank = Make(KindTank, 1, 1400, 1000);
  Units[g].Hp = 1500;
  Units[g].Selected = 1;
  ClearServiceLog();
  Dismantle(tick);
  Dismantle(tank);
  EXPECT_EQ(EffectsInUse(), 0);
  EXPECT_EQ(SoundRequests, 0u);
  EXPECT_EQ(Players[1].BuildCooldown, 0);
  EXPECT_EQ(Units[tick].Kind, KindTick);
  EXPECT_EQ(Units[tank].Kind, KindTank);

  Dismantle(g);
  EXPECT_EQ(Units[g].Owner, 0);
  EXPECT_EQ(Units[g].Selected, 0);
  EXPECT_EQ(Units[g].Hp, 1500);
  EXPECT_EQ(Units[g].Color, PackColor(60, 60, 60, 255));  // seat 0's grey at half health
  EXPECT_EQ(Players[1].Energy, 200u);
  ExpectEffect(1, 1000, 1000, 0, 24);
  EXPECT_EQ(SoundsPlayed(SoundExplode, g), 1);
  EXPECT_TRUE(CountersMatchTable());
}

// The first dismantled building restarts the build cooldown, and the others in the same order must
// still follow. The refunds are 150 for the Factory and 75 for the Turel, both at full health, and
// nothing for the generator.
TEST_F(OrdersTest, DismantleOrderAppliesToSelectedBuildingsAndGenerators) {
  const uint16_t factory = Make(KindFactory, 1, 1000, 1000);
  const uint16_t turel = Make(KindTurel, 1, 1200, 1000);
  const uint16_t generator = Make(KindGenerator, 1, 1400, 1000);
  const uint16_t tank = Make(KindTank, 1, 1600, 1000);
  const uint16_t other = Make(KindTurel, 1, 1800, 1000);
  SelectOnly({factory, turel, generator, tank});
  ExecuteOrder(0, 0, 0, 0, CmdDismantle, 1);
  EXPECT_EQ(Units[factory].Kind, KindTick);
  EXPECT_EQ(Units[turel].Kind, KindTick);
  EXPECT_EQ(Units[generator].Owner, 0);
  EXPECT_EQ(Units[tank].Kind, KindTank);
  EXPECT_EQ(Units[other].Kind, KindTurel);
  EXPECT_EQ(Players[1].Energy, 200u + 150 + 75);
  EXPECT_TRUE(CountersMatchTable());
}

TEST_F(OrdersTest, AGeneratorPaysTenWhenItsCountdownHasRunOut) {
  const uint16_t g = Make(KindGenerator, 1, 1000, 1000);
  const uint16_t neutral = Make(KindGenerator, 0, 3000, 3000);
  // Gives seat 1 an army. Without one, the generator would be lost at its first harvest instead of
  // paying.
  Make(KindTank, 1, 1200, 1000);
  SimTick();
  EXPECT_EQ(Players[1].Energy, 210u);
  EXPECT_EQ(Units[g].Hp, 2990);
  EXPECT_EQ(Units[g].Timer, 60);
  // The countdown starts at 0, so the first tick pays at once and sets it to 60. Sixty ticks bring
  // it back to 0 without a payment and the one after pays again, so harvests lie 61 ticks apart.
  for (int i = 0; i < 60; ++i) SimTick();
  EXPECT_EQ(Units[g].Timer, 0);
  EXPECT_EQ(Players[1].Energy, 210u);
  SimTick();
  EXPECT_EQ(Players[1].Energy, 220u);
  EXPECT_EQ(Units[g].Hp, 2980);
  EXPECT_EQ(Units[g].Color, PackColor(253, 0, 0, 255));  // 2980 / 3000 of seat 1's red
  EXPECT_EQ(Players[0].Energy, 200u) << "neutral generators pay nothing";
  EXPECT_EQ(Units[neutral].Hp, 3000);
}

// A harvest takes at most what is left in Hp and pays the same amount. With 11 it pays 10 and
// survives with 1, with 10 it pays 10 and dies, and with 4 it pays only 4 and dies.
TEST_F(OrdersTest, AUsedUpGeneratorPaysItsLastAndExplodes) {
  struct Case {
    int16_t hp;
    uint32_t paid;
    bool dies;
  };
  const Case cases[] = {{11, 10, false}, {10, 10, true}, {4, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    ResetGame();
    StartEmptyMatch();
    const uint16_t g = Make(KindGenerator, 1, 1000, 1000);
    Make(KindTick, 1, 1200, 1000);
    Units[g].Hp = c.hp;
    ClearServiceLog();
    Act(g);
    EXPECT_EQ(Players[1].Energy, 200 + c.paid);
    EXPECT_EQ(Units[g].Hp, c.dies ? 0 : c.hp - 10);
    EXPECT_EQ(EffectsInUse(), c.dies ? 1 : 0);
    if (c.dies) ExpectEffect(1, 1000, 1000, 0, 24);
    EXPECT_EQ(SoundsPlayed(SoundExplode, g), c.dies ? 1 : 0);
    EXPECT_TRUE(CountersMatchTable());
  }
}

// Ownership is checked only when the countdown has run out. The first generator starts at 0 and
// goes in the first tick; the other starts at 5, reaches 0 after five ticks and goes in the sixth.
// Neither pays or loses health on the way.
TEST_F(OrdersTest, ASeatWithoutArmyLosesEachGeneratorAtItsNextHarvest) {
  const uint16_t soon = Make(KindGenerator, 2, 1000, 1000);
  const uint16_t later = Make(KindGenerator, 2, 2000, 1000);
  Units[later].Timer = 5;
  SimTick();
  EXPECT_EQ(Units[soon].Owner, 0);
  ExpectEffect(1, 1000, 1000, 0, 24);
  EXPECT_EQ(Units[later].Owner, 2);
  for (int i = 0; i < 4; ++i) SimTick();
  EXPECT_EQ(Units[later].Owner, 2);
  SimTick();
  EXPECT_EQ(Units[later].Owner, 0);
  // The second explosion is expected in slot 2, as the first one still occupies slot 1.
  ExpectEffect(2, 2000, 1000, 0, 24);
  EXPECT_EQ(Players[2].Energy, 200u);
  EXPECT_EQ(Units[soon].Hp, 3000);
  EXPECT_TRUE(CountersMatchTable());
}

}  // namespace
