// Scanning, targeting and combat: reach and damage by kind, captures, alerts, shot
// sounds, Factory delivery, forced moves, the client's guards, and a whole battle.
#include "core/combat.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/fog.h"
#include "core/movement.h"
#include "core/orders.h"
#include "core/snapshot.h"
#include "core/units.h"
#include "fixture.h"

class CombatTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    HumanSeats({2});  // seat 1 is the local human; no computer decides for seat 2 either
  }

  // A unit east of unit a whose body is `edge` pixels from a's.
  static uint16_t MakeAt(uint16_t a, uint8_t kind, uint8_t owner, int16_t edge) {
    const uint16_t v = Make(kind, owner, Units[a].X, Units[a].Y);
    TUnit& n = Units[v];
    while (EdgeDistance(Units[a], n) < edge) n.X = n.DrawX = n.DestX = int16_t(n.X + 1);
    EXPECT_EQ(EdgeDistance(Units[a], n), edge);
    FileUnit(v);  // the move is filed, as the game files its own, for the scans of a tick
    UpdateCell(v);
    UpdateMini(v);
    return v;
  }
};

TEST_F(CombatTest, DamageDependsOnAttackerAndVictim) {
  struct TCase {
    uint8_t Attacker, Level, Victim;
    int Damage;
  } cases[] = {
      {KindTurel, 0, KindFactory, 51}, {KindTurel, 0, KindTurel, 51},   {KindTurel, 0, KindTank, 17},
      {KindTurel, 0, KindTick, 12},    {KindTank, 0, KindTick, 16},     {KindTank, 0, KindTank, 11},
      {KindTank, 0, KindFactory, 11},  {KindTank, 0, KindTurel, 11},    {KindTick, 0, KindTank, 50},
      {KindTick, 0, KindFactory, 50},  {KindTurel, 3, KindFactory, 60}, {KindTurel, 3, KindTick, 14},
      {KindTank, 2, KindTick, 19},     {KindTick, 4, KindTick, 54},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Attacker) << " level " << int(c.Level) << " hits kind "
                                    << int(c.Victim));
    ResetGame();
    Players[1].Level = c.Level;
    const uint16_t a = Make(c.Attacker, 1, 1000, 1000);
    const uint16_t v = Make(c.Victim, 2, 1100, 1000);
    const int16_t hp = Units[v].Hp;
    Hit(a, v);
    EXPECT_EQ(hp - Units[v].Hp, c.Damage);
    EXPECT_NE(Units[v].Color, Players[2].Color) << "the victim darkens";
  }
}

TEST_F(CombatTest, KillingBlowDropsTheTarget) {
  const uint16_t a = Make(KindTank, 1, 1000, 1000);
  const uint16_t v = Make(KindTank, 2, 1100, 1000);
  Units[a].Target = v, Units[a].TargetDist = 50;
  Units[v].Hp = 11;
  Hit(a, v);
  EXPECT_EQ(Units[v].Hp, 0);
  EXPECT_EQ(Units[a].Target, 0);
  EXPECT_EQ(Units[a].TargetDist, NoTarget);
  EXPECT_EQ(Players[2].Army, 0);
  EXPECT_TRUE(CountersMatchTable());
  EXPECT_EQ(SoundsPlayed(SoundExplode), 1);
}

// The scan notes the nearest body, catches up with the owner's level (which heals), and
// pushes only units that move; a generator's stats never follow its owner.
TEST_F(CombatTest, ScanNotesTheNearestAndPushesOnlyMovers) {
  struct TCase {
    uint8_t Kind;
    bool Moves;
    bool Levels;
  } cases[] = {{KindTick, true, true},
               {KindTank, true, true},
               {KindTurel, false, true},
               {KindFactory, false, true},
               {KindGenerator, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
    ResetGame();
    const uint16_t u = Make(c.Kind, 1, 1000, 1000);
    Make(KindTank, 1, 1000, 1060);
    MakeAt(u, KindTank, 1, -4);  // the nearest: overlapping
    Players[1].Level = 1;
    Units[u].Hp = 10;
    const int16_t maxHp = Units[u].MaxHp;
    const std::mt19937 draws = RandomGenerator;
    Scan(u);
    EXPECT_EQ(Units[u].NearestDist, -4);
    EXPECT_EQ(Units[u].X != 1000 || Units[u].Y != 1000, c.Moves);
    EXPECT_EQ(RandomGenerator != draws, c.Moves);
    EXPECT_EQ(Units[u].Level, c.Levels ? 1 : 0);
    EXPECT_EQ(Units[u].MaxHp, c.Levels ? maxHp + (c.Moves ? 1 : 5) : maxHp);
    EXPECT_EQ(Units[u].Hp, c.Levels ? Units[u].MaxHp : 10);
  }
}

// Who may target whom: the scan takes a target only where the target check would keep
// it, except that only a Tick ever picks a generator.
TEST_F(CombatTest, ReachAndEligibilityByKind) {
  struct TCase {
    uint8_t Attacker, Victim, Owner;
    int16_t Edge;
    bool Taken;
    bool ScanOnly;
  } cases[] = {
      {KindTick, KindTank, 2, 10, true, false},     {KindTick, KindTank, 2, 11, false, false},
      {KindTick, KindTick, 2, 11, false, false},    {KindTick, KindFactory, 2, 150, true, false},
      {KindTick, KindFactory, 2, 159, true, false}, {KindTick, KindFactory, 2, 160, false, false},
      {KindTick, KindTurel, 2, 150, true, false},   {KindTick, KindGenerator, 0, 100, true, false},
      {KindTank, KindGenerator, 0, 5, false, true}, {KindTurel, KindGenerator, 2, 5, false, true},
      {KindTank, KindTank, 2, 174, true, false},    {KindTank, KindTank, 2, 175, false, false},
      {KindTank, KindTick, 2, 100, true, false},    {KindTurel, KindTank, 2, 253, true, false},
      {KindTurel, KindTank, 2, 254, false, false},  {KindTank, KindTank, 1, 5, false, false},
      {KindTick, KindFactory, 1, 5, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Attacker) << " and seat " << int(c.Owner) << "'s kind "
                                    << int(c.Victim) << " at " << c.Edge);
    ResetGame();
    HumanSeats({2});
    const uint16_t a = Make(c.Attacker, 1, 2000, 2000);
    const uint16_t v = MakeAt(a, c.Victim, c.Owner, c.Edge);
    Scan(a);
    EXPECT_EQ(Units[a].Target, c.Taken ? v : 0);
    EXPECT_EQ(Units[a].TargetDist, c.Taken ? c.Edge : NoTarget);
    if (c.ScanOnly) continue;
    Units[a].Target = v, Units[a].TargetDist = NoTarget;
    CheckTarget(a);
    EXPECT_EQ(Units[a].Target, c.Taken ? v : 0) << "target check";
    EXPECT_EQ(Units[a].TargetDist, c.Taken ? c.Edge : NoTarget) << "target check";
  }
}

// A Tick walks to a static enemy it has picked, with no order, and strikes on arrival.
TEST_F(CombatTest, TickChasesAStaticTargetAndStrikes) {
  const uint16_t tick = Make(KindTick, 1, 1000, 1000);
  const uint16_t factory = MakeAt(tick, KindFactory, 2, 150);
  StartEmptyMatch();
  int t = 0;
  while (Units[factory].Hp == Units[factory].MaxHp && t < 400) ++t, SimTick();
  ASSERT_LT(t, 400) << "the Tick never reached the Factory";
  EXPECT_GT(t, 100) << "150 pixels take some 15 jumps";
  EXPECT_EQ(Units[factory].MaxHp - Units[factory].Hp, 50);
  EXPECT_EQ(Units[tick].Target, factory);
  EXPECT_LE(Units[tick].TargetDist, 10);
  EXPECT_EQ(Units[tick].DestX, 1000) << "it chased without an order";
  EXPECT_EQ(Units[tick].Timer, 30);
}

// A Tick strikes only when it all but touches its target and has (nearly) finished sliding.
TEST_F(CombatTest, TickStrikesOnlyWhenCloseAndSettled) {
  struct TCase {
    int16_t Steps, TargetDist;
    bool Strikes;
  } cases[] = {{0, 10, true}, {1, 10, true}, {1, -20, true}, {2, 10, false}, {0, 11, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "steps " << c.Steps << ", target at " << c.TargetDist);
    ResetGame();
    const uint16_t tick = Make(KindTick, 1, 1000, 1000);
    const uint16_t victim = Make(KindTank, 2, 1000, 960);  // north of the Tick
    Units[tick].Target = victim, Units[tick].TargetDist = c.TargetDist, Units[tick].Steps = c.Steps;
    Act(tick);
    EXPECT_EQ(Units[victim].Hp, c.Strikes ? Units[victim].MaxHp - 50 : Units[victim].MaxHp);
    EXPECT_EQ(Units[tick].Timer, c.Strikes ? 30 : 0);
    EXPECT_EQ(Units[tick].Heading, c.Strikes ? 90 : 0);
  }
}

// A Tick's first blow takes a generator from whoever held it.
TEST_F(CombatTest, TickCapturesAGeneratorAtTheFirstBlow) {
  for (uint8_t holder : {uint8_t(0), uint8_t(2)}) {
    SCOPED_TRACE(testing::Message() << "held by seat " << int(holder));
    ResetGame();
    const uint16_t tick = Make(KindTick, 1, 1000, 1000);
    const uint16_t generator = MakeAt(tick, KindGenerator, holder, 5);
    Units[generator].Selected = 1;
    Scan(tick);
    ASSERT_EQ(Units[tick].Target, generator);
    EXPECT_EQ(Sightings[Players[1].Team][holder].Timer, 0) << "a generator raises no alert";
    EXPECT_EQ(SoundsPlayed(SoundAlarm), 0);
    Act(tick);
    EXPECT_EQ(Units[generator].Owner, 1);
    EXPECT_EQ(Units[generator].Hp, 3000);
    EXPECT_EQ(Units[generator].Selected, 0);
    EXPECT_EQ(Units[generator].Color, Players[1].Color);
    EXPECT_EQ(Players[1].Count[KindGenerator], 1);
    EXPECT_EQ(Players[holder].Count[KindGenerator], 0);
    EXPECT_TRUE(CountersMatchTable());
    EXPECT_TRUE(GridMatchesTable()) << "the scan skips cells by their owners";
    CheckTarget(tick);
    EXPECT_EQ(Units[tick].Target, 0) << "an own generator is no target";
  }
}

TEST_F(CombatTest, ReloadingTankKeepsItsTargetUntilReady) {
  const uint16_t tank = Make(KindTank, 1, 1000, 1000);
  const uint16_t far = MakeAt(tank, KindTank, 2, 150);
  Scan(tank);
  ASSERT_EQ(Units[tank].Target, far);
  Units[tank].Timer = 20;
  const uint16_t near = MakeAt(tank, KindTank, 2, 50);
  CheckTarget(tank);
  Scan(tank);
  EXPECT_EQ(Units[tank].Target, far);
  EXPECT_EQ(Units[tank].TargetDist, 150);
  Units[tank].Timer = 0;
  Scan(tank);
  EXPECT_EQ(Units[tank].Target, near);
  Act(tank);
  EXPECT_EQ(Units[near].Hp, Units[near].MaxHp - 11);
  EXPECT_EQ(Units[far].Hp, Units[far].MaxHp);
  EXPECT_EQ(Units[tank].Timer, 35);
}

// A shot sets the weapon's cooldown, and the next shot comes exactly that many calls later.
TEST_F(CombatTest, TanksAndTurelsFireOncePerCooldown) {
  struct TCase {
    uint8_t Kind;
    int16_t Cooldown;
  } cases[] = {{KindTank, 35}, {KindTurel, 50}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
    ResetGame();
    const uint16_t a = Make(c.Kind, 1, 1000, 1000);
    const uint16_t v = MakeAt(a, KindFactory, 2, 100);
    Units[a].Target = v, Units[a].TargetDist = 100;
    Act(a);
    EXPECT_EQ(Units[a].Timer, c.Cooldown);
    const int16_t afterFirst = Units[v].Hp;
    ASSERT_LT(afterFirst, Units[v].MaxHp);
    int calls = 0;
    while (Units[v].Hp == afterFirst && calls < 200) ++calls, Act(a);
    EXPECT_EQ(calls, c.Cooldown + 1) << "ticks from one shot to the next";
    EXPECT_EQ(Units[a].Timer, c.Cooldown);
  }
}

// Of two enemies at the same distance the higher slot becomes the target, while the
// push goes away from the lower slot, which the scan keeps as the nearest unit.
TEST_F(CombatTest, TiesGoToTheHigherSlotForTargetsAndTheLowerForThePush) {
  for (int16_t lowerDx : {int16_t(-20), int16_t(20)}) {
    SCOPED_TRACE(testing::Message() << "lower slot at dx " << lowerDx);
    ResetGame();
    HumanSeats({2});
    const uint16_t tank = Make(KindTank, 1, 1000, 1000);
    Make(KindTank, 2, int16_t(1000 + lowerDx), 1000);
    const uint16_t higher = Make(KindTank, 2, int16_t(1000 - lowerDx), 1000);
    Scan(tank);
    EXPECT_EQ(Units[tank].Target, higher);
    EXPECT_EQ(Units[tank].NearestDist, -13);
    // pushed 10 pixels away from the lower slot, give or take the jitter
    const int moved = (Units[tank].X - 1000) * (lowerDx < 0 ? 1 : -1);
    EXPECT_GE(moved, 8);
    EXPECT_LE(moved, 12);
  }
}

// An alert is raised when a team sees an enemy seat it has not seen for 80 ticks; the
// alarm sounds only for the local team, and only after 120 ticks without a new alert.
TEST_F(CombatTest, SightingAlertsAndTheAlarmCooldown) {
  const uint16_t own = Make(KindFactory, 1, 1000, 1000);  // Factories see but never fight
  uint16_t enemy = MakeAt(own, KindFactory, 2, 100);
  const int16_t x = Units[enemy].X;
  ASSERT_EQ(Units[own].Phase, 1);
  StartEmptyMatch();
  std::vector<int> alarms;
  std::vector<std::pair<int, int16_t>> alerts;  // tick and the position recorded
  for (int t = 1; t <= 320; ++t) {
    const int played = SoundsPlayed(SoundAlarm);
    SimTick();
    if (SoundsPlayed(SoundAlarm) > played) alarms.push_back(t);
    const TSighting& s = Sightings[Players[1].Team][2];
    if (s.Timer == 80) {
      alerts.emplace_back(t, s.X);
      EXPECT_EQ(s.MiniX, Units[enemy].MiniX);
      EXPECT_EQ(s.Y, Units[enemy].Y);
    }
    if (t == 40) Units[enemy].X = Units[enemy].DrawX = int16_t(Units[enemy].X + 10);
    if (t == 250) KillUnit(enemy);
    if (t == 290) enemy = MakeAt(own, KindFactory, 2, 100);
  }
  // Renewed at the owner's scans once the 80 ticks are over; the alarm of tick 1 holds off
  // the next one until 120 ticks pass without an alert, which takes the enemy's absence.
  // The enemy seat's own alerts about seat 1 make no sound and hold nothing off.
  const std::vector<std::pair<int, int16_t>> expectedAlerts = {{1, x}, {91, x + 10}, {181, x + 10}, {301, x}};
  EXPECT_EQ(alerts, expectedAlerts);
  EXPECT_EQ(alarms, (std::vector<int>{1, 301}));
  EXPECT_GT(Sightings[Players[2].Team][1].Timer, 0);
}

TEST_F(CombatTest, AlertIsRenewedOnlyOnceItsTimerHasRunOut) {
  const uint16_t own = Make(KindTank, 1, 1000, 1000);
  const uint16_t enemy = MakeAt(own, KindTank, 2, 100);
  TSighting& s = Sightings[Players[1].Team][2];
  for (int16_t timer : {int16_t(1), int16_t(0)}) {
    s = TSighting{0, 0, 0, 0, timer};
    Scan(own);
    EXPECT_EQ(s.X, timer == 0 ? Units[enemy].X : 0) << "timer " << timer;
    EXPECT_EQ(s.Timer, timer == 0 ? 80 : 1) << "timer " << timer;
  }
}

TEST_F(CombatTest, ShotSoundsPlayAtTheirTimerOnlyNearTheView) {
  struct TCase {
    uint8_t Kind;
    TSound Sound;
    int16_t At;
  } cases[] = {{KindTick, SoundTickA, 15}, {KindTank, SoundTLaser, 34}, {KindTurel, SoundLighting2, 45}};
  for (const TCase& c : cases) {
    const uint16_t u = Make(c.Kind, 1, 1000, 1000);
    for (uint8_t visibility = 0; visibility <= 2; ++visibility)
      for (int16_t start = 1; start <= 60; ++start) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << ", visibility " << int(visibility) << ", timer "
                                        << start);
        ClearServiceLog();
        Units[u].Timer = start, Units[u].Visibility = visibility;
        Act(u);
        EXPECT_EQ(Units[u].Timer, start - 1);
        const bool expected = visibility == 2 && start - 1 == c.At;
        ASSERT_EQ(SoundRequests, expected ? 1u : 0u);
        if (expected) {
          EXPECT_EQ(SoundLog[0].Sound, c.Sound);
          EXPECT_EQ(SoundLog[0].Unit, u);
        }
      }
  }
}

// A finished product leaves the Factory for its rally point in its move mode; at the
// army limit it waits 59 ticks at a time and is not lost.
TEST_F(CombatTest, FactoryDeliversToItsRallyPointOrWaitsAtTheArmyLimit) {
  struct TCase {
    bool Full;
    uint8_t Forced;
  } cases[] = {{false, 0}, {false, 1}, {true, 1}, {true, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "full " << c.Full << ", forced " << int(c.Forced));
    ResetGame();
    const uint16_t factory = Make(KindFactory, 1, 2000, 2000);
    if (c.Full)
      for (int i = 0; i < ArmyLimit - 1; ++i)
        Make(KindTank, 1, int16_t(100 + 60 * (i % 20)), int16_t(3000 + 60 * (i / 20)));
    TUnit& f = Units[factory];
    f.Product = KindTank, f.Timer = 1, f.DestX = 2500, f.DestY = 1500, f.Forced = c.Forced;
    Act(factory);
    if (c.Full) {
      EXPECT_EQ(f.Timer, 59);
      EXPECT_EQ(Players[1].Count[KindTank], ArmyLimit - 1) << "nothing delivered";
      KillUnit(2);  // room for one more
      for (int t = 0; t < 58; ++t) Act(factory);
      EXPECT_EQ(f.Timer, 1);
      EXPECT_EQ(Units[2].Hp, 0) << "still waiting";
      Act(factory);
    }
    const TUnit& made = Units[2];
    ASSERT_GT(made.Hp, 0);
    EXPECT_EQ(made.Kind, KindTank);
    EXPECT_EQ(made.X, 2000);
    EXPECT_EQ(made.Y, 2000);
    EXPECT_EQ(made.DestX, 2500);
    EXPECT_EQ(made.DestY, 1500);
    EXPECT_EQ(made.Forced, c.Forced);
    EXPECT_EQ(f.Timer, 0);
    EXPECT_EQ(f.Product, KindTank);
    EXPECT_TRUE(CountersMatchTable());
  }
}

// A forced move ignores enemies, though the team still notices them; a normal order
// lets the unit fight again.
TEST_F(CombatTest, ForcedUnitIgnoresEnemiesButRaisesTheAlert) {
  for (uint8_t kind : {KindTank, KindTick}) {
    SCOPED_TRACE(testing::Message() << "kind " << int(kind));
    ResetGame();
    HumanSeats({2});
    const uint16_t u = Make(kind, 1, 1000, 1000);
    // a Factory, which a Tick would walk to, and which never fires back
    const uint16_t enemy = MakeAt(u, KindFactory, 2, 100);
    Units[u].Forced = 1;
    Units[u].Target = enemy, Units[u].TargetDist = 100;
    MoveStep(u);
    EXPECT_EQ(Units[u].X, 1000) << "a forced Tick keeps to its destination";
    CheckTarget(u);
    EXPECT_EQ(Units[u].Target, 0);
    EXPECT_EQ(Units[u].TargetDist, NoTarget);
    StartEmptyMatch();
    RunTicks(60);
    EXPECT_EQ(Units[u].Target, 0);
    EXPECT_EQ(Units[u].X, 1000);
    EXPECT_EQ(Units[enemy].Hp, Units[enemy].MaxHp);
    EXPECT_GT(Sightings[Players[1].Team][2].Timer, 0);
    EXPECT_EQ(SoundsPlayed(SoundAlarm), 1);
    Units[u].Forced = 0;
    RunTicks(30);
    EXPECT_EQ(Units[u].Target, enemy);
    EXPECT_TRUE(Units[enemy].Hp < Units[enemy].MaxHp || Units[u].X > 1000) << "it fights or closes in";
  }
}

// The same small scene run as single player and as a client: a client tracks timers and
// shots for show, but no damage, death, move, push, production, income, capture,
// computer decision, match time or random draw happens there.
TEST_F(CombatTest, ClientChangesNothingAuthoritative) {
  for (uint8_t type : {GameSingle, GameClient}) {
    SCOPED_TRACE(testing::Message() << "game type " << int(type));
    ResetGame();
    HumanSeats({2});
    Make(KindTank, 1, 300, 300);  // in view, so that its shots are heard
    const uint16_t victim = Make(KindTank, 2, 400, 300);
    const uint16_t mover = Make(KindTank, 1, 3000, 3000);
    const uint16_t pushed[] = {Make(KindTank, 1, 3000, 4000), Make(KindTank, 1, 3005, 4000)};
    const uint16_t factory = Make(KindFactory, 1, 4000, 1000);
    Make(KindGenerator, 1, 4000, 3000);  // pays its owner at once
    const uint16_t tick = Make(KindTick, 1, 2000, 4000);
    const uint16_t neutral = MakeAt(tick, KindGenerator, 0, 5);
    Make(KindFactory, 3, 4500, 4500);  // the computer's: it orders a Tick at its first scan
    Units[victim].Hp = 5;
    Units[mover].DestX = 3200;
    Units[factory].Product = KindTick, Units[factory].Timer = 50;
    TUnit before[MaxUnits + 1];
    std::memcpy(before, Units, sizeof Units);
    const uint32_t energy = Players[1].Energy;
    const std::mt19937 draws = RandomGenerator;
    GameType = type;
    StartEmptyMatch();
    RunTicks(120);

    int changedHp = 0;
    for (int i = 1; i <= MaxUnits; ++i) changedHp += Units[i].Hp != before[i].Hp;
    const auto moved = [&](uint16_t u) { return Units[u].X != before[u].X || Units[u].Y != before[u].Y; };
    const bool single = type == GameSingle;
    EXPECT_EQ(changedHp > 0, single) << "damage";
    EXPECT_EQ(Players[2].Army == 0, single) << "death";  // its slot may hold the Factory's Tick by now
    EXPECT_EQ(moved(mover), single) << "movement";
    EXPECT_EQ(moved(pushed[0]) || moved(pushed[1]), single) << "push";
    EXPECT_EQ(Units[pushed[0]].NearestDist != NoTarget, single) << "nearest unit, which building relies on";
    EXPECT_EQ(Players[1].Count[KindTick] > 1, single) << "production";
    EXPECT_EQ(Players[1].Energy != energy, single) << "income";
    EXPECT_EQ(Units[neutral].Owner == 1, single) << "capture";
    EXPECT_EQ(Players[3].Energy != energy, single) << "computer decision";
    EXPECT_EQ(MatchTime > 0, single) << "match time";
    EXPECT_EQ(RandomGenerator != draws, single) << "random draws";
    // shown on both
    EXPECT_GT(SoundsPlayed(SoundTLaser), 0);
    EXPECT_EQ(Units[factory].Timer, 0);
    EXPECT_TRUE(CountersMatchTable());
  }
}

// Three Tanks against two, ordered at each other through the seats' orders: the two
// die, the counters follow every death, and nobody leaves the map.
TEST_F(CombatTest, TanksMeetAndTheSmallerSideIsDestroyed) {
  uint16_t tanks[3][3] = {};
  const int perSeat[3] = {0, 3, 2};
  for (uint8_t p = 1; p <= 2; ++p)
    for (int i = 0; i < perSeat[p]; ++i)
      tanks[p][i] = Make(KindTank, p, p == 1 ? 1000 : 1600, int16_t((p == 1 ? 950 : 975) + 50 * i));
  StartEmptyMatch();
  IssueCommand(900, 900, 1100, 1100, CmdSelectRect, 1);
  IssueCommand(1500, 900, 1700, 1100, CmdSelectRect, 2);
  SimTick();
  IssueCommand(1600, 1000, 0, 0, CmdMove, 1);
  IssueCommand(1000, 1000, 0, 0, CmdMove, 2);
  int t = 1;
  for (; t < 1500 && Players[2].Army > 0; ++t) {
    SimTick();
    ASSERT_TRUE(CountersMatchTable()) << "tick " << t;
    for (int i = 1; i <= MaxUnits; ++i)
      if (Units[i].Hp > 0) {
        ASSERT_TRUE(Units[i].X >= 1 && Units[i].X <= MapSize && Units[i].Y >= 1 && Units[i].Y <= MapSize)
            << "slot " << i << " at " << Units[i].X << ", " << Units[i].Y << ", tick " << t;
      }
  }
  EXPECT_GT(t, 200) << "eight shots 35 ticks apart kill a Tank";
  EXPECT_LT(t, 1000);
  RunTicks(30);  // the outcome is tested every 30 ticks
  EXPECT_EQ(Players[2].Army, 0);
  EXPECT_EQ(Players[2].Count[KindTank], 0);
  int survivors = 0;
  for (int i = 0; i < 3; ++i) {
    const TUnit& n = Units[tanks[1][i]];
    if (n.Hp > 0) {
      ++survivors;
      EXPECT_EQ(n.Target, 0) << "its targets are dead";
    }
  }
  EXPECT_GT(survivors, 0);
  EXPECT_EQ(Players[1].Army, survivors);
  EXPECT_EQ(Players[1].Count[KindTank], survivors);
  EXPECT_EQ(SoundsPlayed(SoundExplode), 2 + 3 - survivors);
  EXPECT_TRUE(CountersMatchTable());
  EXPECT_EQ(Outcome, 2);
}

namespace {

// The scan as a walk over every slot, the way the scan is defined: the oracle for the
// scan that looks only at the cells near the scanner.
void WalkScan(uint16_t u) {
  TUnit& n = Units[u];
  n.NearestDist = NoTarget;
  int16_t best = NoTarget;
  uint16_t nearest = 0;
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    if (i == u || Units[i].Hp <= 0) continue;
    const int16_t d = EdgeDistance(n, Units[i]);
    if (GameType != GameClient && d < n.NearestDist) n.NearestDist = d;
    if (d < best) nearest = i, best = d;
    ConsiderTarget(u, i, d);
  }
  if (nearest > 0 && n.Speed > 0) Separate(u, nearest, best);
}

}  // namespace

// Every result of the scan (nearest distance, target, alerts, alarm, push) as the walk
// over the whole table gives it, on crowded and empty ground, at the map's edges, and on
// a client that heard of units far off the map, where distances wrap.
TEST_F(CombatTest, ScanGivesWhatAWalkOverEveryUnitGives) {
  static TUnit start[MaxUnits + 1], walked[MaxUnits + 1];
  static TSighting startSightings[MaxSeat + 1][MaxSeat + 1], walkedSightings[MaxSeat + 1][MaxSeat + 1];
  for (uint8_t type : {GameSingle, GameClient}) {
    SCOPED_TRACE(testing::Message() << "game type " << int(type));
    ResetGame();
    HumanSeats({0, 1, 2, 3, 4});        // no computer decides, in either scan
    Players[3].Team = Players[1].Team;  // an ally among the enemies
    std::mt19937 draws(type + 17);
    const uint8_t kinds[] = {KindTick, KindTank, KindTurel, KindFactory, KindGenerator};
    for (int i = 0; i < 240; ++i) {
      // three crowds, and a scatter over the whole map and past its edges
      const bool scatter = i % 4 == 0;
      const int cx = scatter ? int(draws() % 5400) - 200 : 1200 * (i % 4),
                cy = scatter ? int(draws() % 5400) - 200 : 2500;
      Make(kinds[draws() % 5], uint8_t(draws() % 5), int16_t(cx + int(draws() % 300) - 150),
           int16_t(cy + int(draws() % 300) - 150));
    }
    if (type == GameClient) {  // records from a server may hold any position
      const int16_t far[][2] = {{30000, 2500}, {-30000, 2500}, {1200, -32000}, {-200, 5300}, {16000, -16000}};
      for (const auto& p : far) Make(KindTank, 2, p[0], p[1]);
    }
    GameType = type;
    for (uint16_t u = 1; u <= MaxUnits; ++u) {
      if (Units[u].Hp <= 0) continue;
      SCOPED_TRACE(testing::Message() << "unit " << u << " at (" << Units[u].X << ", " << Units[u].Y << ")");
      Units[u].Timer = int16_t(u % 3 == 0 ? 5 : 0);  // some weapons reloading
      std::memcpy(start, Units, sizeof Units);
      std::memcpy(startSightings, Sightings, sizeof Sightings);
      const int16_t startAlarm = AlarmCooldown;
      const std::mt19937 startDraws = RandomGenerator;
      const uint32_t startSounds = SoundRequests;
      WalkScan(u);
      std::memcpy(walked, Units, sizeof Units);
      std::memcpy(walkedSightings, Sightings, sizeof Sightings);
      const int16_t walkedAlarm = AlarmCooldown;
      const std::mt19937 walkedDraws = RandomGenerator;
      const uint32_t walkedSounds = SoundRequests;

      std::memcpy(Units, start, sizeof Units);
      std::memcpy(Sightings, startSightings, sizeof Sightings);
      AlarmCooldown = startAlarm;
      RandomGenerator = startDraws;
      SoundRequests = startSounds;
      Scan(u);
      EXPECT_EQ(Units[u].NearestDist, walked[u].NearestDist);
      EXPECT_EQ(Units[u].Target, walked[u].Target);
      EXPECT_EQ(Units[u].TargetDist, walked[u].TargetDist);
      EXPECT_EQ(Units[u].X, walked[u].X) << "push";
      EXPECT_EQ(Units[u].Y, walked[u].Y) << "push";
      EXPECT_EQ(Units[u].DestX, walked[u].DestX);
      EXPECT_EQ(Units[u].DestY, walked[u].DestY);
      EXPECT_EQ(std::memcmp(Units, walked, sizeof Units), 0) << "the table";
      EXPECT_EQ(std::memcmp(Sightings, walkedSightings, sizeof Sightings), 0) << "the alerts";
      EXPECT_EQ(AlarmCooldown, walkedAlarm);
      EXPECT_EQ(SoundRequests, walkedSounds);
      EXPECT_TRUE(RandomGenerator == walkedDraws) << "the push's jitter";
    }
  }
}

// In the unit pass the scan reads its neighbours' bodies from the grid's packed copy,
// which nothing refreshes wholesale there: after each way a neighbour can change its
// place, life, seat or kind, a scan in the pass gives what the walk over the table gives.
TEST_F(CombatTest, AScanInThePassSeesEveryChangeOfANeighbour) {
  static TSimSnapshot saved;
  struct TCase {
    const char* Name;
    uint8_t Kind, Owner;  // of the neighbour before the change
    void (*Change)(uint16_t neighbour);
  };
  const TCase cases[] = {
      {"a Tick builds a Turel", KindTick, 1, [](uint16_t t) { BuildTurel(t); }},
      {"a Tick builds a Factory", KindTick, 1,
       [](uint16_t t) {
         Units[t].NearestDist = 100;  // room for it
         BuildFactory(t);
       }},
      {"a Factory is dismantled", KindFactory, 1, [](uint16_t t) { Dismantle(t); }},
      {"a Turel is dismantled", KindTurel, 1, [](uint16_t t) { Dismantle(t); }},
      {"a generator is captured", KindGenerator, 2, [](uint16_t t) { Hit(Make(KindTick, 1, 3000, 3000), t); }},
      {"a generator is given up", KindGenerator, 1, [](uint16_t t) { Dismantle(t); }},
      {"a unit dies", KindTank, 1, [](uint16_t t) { KillUnit(t); }},
      {"a unit is made", KindTank, 1, [](uint16_t) { Make(KindFactory, 1, 1040, 1000); }},
      {"a unit jumps", KindTank, 1,
       [](uint16_t t) {
         Units[t].DestX = 1030;
         MoveStep(t);
       }},
      {"a unit is pushed", KindTank, 1, [](uint16_t t) { Separate(t, Make(KindTank, 1, 1070, 1005), -10); }},
      {"a record turns a Tank into a generator of another seat", KindTank, 1,
       [](uint16_t t) {
         const TUnit previous = Units[t];
         Units[t].Kind = KindGenerator, Units[t].Owner = 0, Units[t].X = 1045;
         ApplyUnitUpdate(t, previous);
       }},
      {"a record brings a free slot to life as a Factory", KindTank, 1,
       [](uint16_t t) {
         KillUnit(t);
         const TUnit previous = Units[t];
         Units[t].Hp = 1000, Units[t].Kind = KindFactory;
         ApplyUnitUpdate(t, previous);
       }},
      {"a snapshot is put back", KindTank, 1,
       [](uint16_t t) {
         SaveSimState(saved);
         KillUnit(t);
         Make(KindFactory, 2, 1000, 1060);
         RestoreSimState(saved);
       }},
  };
  static TUnit start[MaxUnits + 1], scanned[MaxUnits + 1];
  static TSighting startSightings[MaxSeat + 1][MaxSeat + 1], scannedSightings[MaxSeat + 1][MaxSeat + 1];
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetGame();
    HumanSeats({2});  // no computer decides in either scan
    Players[1].Energy = 10000;
    const uint16_t tick = Make(KindTick, 2, 1000, 1000);  // it reaches for generators too
    Make(KindTank, 2, 900, 1000);                         // a friend farther off than the neighbour
    const uint16_t neighbour = Make(c.Kind, c.Owner, 1060, 1000);
    Units[tick].Timer = 0;
    BeginScans();  // as in the unit pass: the grid already in step, and not filed anew
    c.Change(neighbour);
    std::memcpy(start, Units, sizeof Units);
    std::memcpy(startSightings, Sightings, sizeof Sightings);
    const std::mt19937 startDraws = RandomGenerator;
    Scan(tick);
    EndScans();
    std::memcpy(scanned, Units, sizeof Units);
    std::memcpy(scannedSightings, Sightings, sizeof Sightings);
    const std::mt19937 scannedDraws = RandomGenerator;

    std::memcpy(Units, start, sizeof Units);
    std::memcpy(Sightings, startSightings, sizeof Sightings);
    RandomGenerator = startDraws;
    WalkScan(tick);
    EXPECT_EQ(scanned[tick].NearestDist, Units[tick].NearestDist);
    EXPECT_EQ(scanned[tick].Target, Units[tick].Target);
    EXPECT_EQ(std::memcmp(scanned, Units, sizeof Units), 0) << "the table";
    EXPECT_EQ(std::memcmp(scannedSightings, Sightings, sizeof Sightings), 0) << "the alerts";
    EXPECT_TRUE(scannedDraws == RandomGenerator) << "the push's jitter";
  }
}

// The scan looks at the box of cells that holds everything in a unit's reach, and past it
// only for a nearest neighbour. An enemy Factory (the largest body) at the very end of a
// Tank's range is its target from every spot of the Tank's cell and on every side, though
// a friend close by ends the search for a nearest at once.
TEST_F(CombatTest, AnEnemyAtTheEdgeOfTheScansReachIsFound) {
  const int sides[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& side : sides) {
    ResetGame();
    const uint16_t tank = Make(KindTank, 1, 2000, 2000);
    const uint16_t friendTurel = Make(KindTurel, 1, 2000, 2000);
    const uint16_t factory = Make(KindFactory, 2, 2000, 2000);
    TUnit& n = Units[tank];
    const auto place = [](uint16_t u, int x, int y) {
      TUnit& m = Units[u];
      m.X = m.DrawX = m.DestX = int16_t(x), m.Y = m.DrawY = m.DestY = int16_t(y);
    };
    for (int shift = 0; shift < GridCellSize; ++shift) {
      const int x = 2000 + shift * std::abs(side[0]), y = 2000 + shift * std::abs(side[1]);
      SCOPED_TRACE(testing::Message() << "side " << side[0] << ", " << side[1] << ", Tank at " << x << ", " << y);
      place(tank, x, y);
      place(friendTurel, x + 40 * side[1], y + 40 * side[0]);  // across the line to the Factory
      int reach = 0;                                           // the farthest offset at which the Factory is in range
      for (int k = 200; k < 400; ++k) {
        place(factory, x + k * side[0], y + k * side[1]);
        if (EdgeDistance(n, Units[factory]) < n.Range) reach = k;
      }
      ASSERT_GT(reach, 0);
      place(factory, x + reach * side[0], y + reach * side[1]);
      n.Target = 0, n.TargetDist = NoTarget;
      Scan(tank);
      ASSERT_EQ(n.Target, factory) << "the Factory " << reach << " pixels off";
      ASSERT_EQ(n.TargetDist, n.Range - 1);
    }
  }
}
