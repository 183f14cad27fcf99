// Unit stats by kind and level, health colour, creation in the lowest free slot and
// its limits, death, upgrades, and the counters through every change of a unit.
#include "core/units.h"

#include <gtest/gtest.h>

#include "core/combat.h"
#include "core/palette.h"
#include "fixture.h"

namespace {

// Explosion sounds requested for slot u since the log was cleared.
int ExplodeSounds(uint16_t u) {
  // SoundRequests can grow larger than the log, so the loop stops at whichever bound comes first
  // and does not read beyond the stored entries.
  int n = 0;
  for (uint32_t i = 0; i < SoundRequests && i < SoundLogSize; ++i)
    if (SoundLog[i].Sound == SoundExplode && SoundLog[i].Unit == u) ++n;
  return n;
}

// Effects are numbered from 1, and a nonzero Timer marks an entry in use, so an entry drops out of
// the count as soon as its Timer is 0.
int UsedEffects() {
  int n = 0;
  for (int i = 1; i <= EffectCount; ++i) n += Effects[i].Timer != 0;
  return n;
}

}  // namespace

using UnitsTest = GameTest;

// The expected rows encode the growth per level. A Tick or Tank gains 1 hit point, 1 speed and 1
// damage, so a Tank at level 7 has 80 + 7 = 87, 17 and 18. A Factory or Turel gains 5 hit points,
// so a Factory at level 3 has 1000 + 15. A Generator gains nothing. Radii, range and sight stay
// the same at both levels tested.
TEST_F(UnitsTest, StatsFollowKindAndOwnerLevel) {
  constexpr int Keeps = -1;  // the kind never sets its Damage
  struct Case {
    uint8_t kind, level;
    int16_t maxHp, radius;
    uint8_t selectRadius;
    int16_t range;
    uint8_t speed;
    int damage;
    uint8_t sight;
  };
  // clang-format off
  const Case cases[] = {
      {KindTick, 0, 150, 15, 16, 160, 10, 50, 2},          {KindTick, 3, 153, 15, 16, 160, 13, 53, 2},
      {KindTank, 0, 80, 16, 17, 175, 10, 11, 2},           {KindTank, 7, 87, 16, 17, 175, 17, 18, 2},
      {KindFactory, 0, 1000, 36, 38, 254, 0, Keeps, 3},    {KindFactory, 3, 1015, 36, 38, 254, 0, Keeps, 3},
      {KindTurel, 0, 300, 15, 17, 254, 0, 17, 3},          {KindTurel, 2, 310, 15, 17, 254, 0, 19, 3},
      {KindGenerator, 0, 3000, 23, 28, 120, 0, Keeps, 2},  {KindGenerator, 4, 3000, 23, 28, 120, 0, Keeps, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetGame();
    // The level must be set before the unit is made, because creation computes the stats from the
    // owner's level at that moment.
    Players[2].Level = c.level;
    Units[1].Damage = 77, Units[1].Speed = 99;  // leftovers of a unit that died in slot 1
    const uint16_t u = Make(c.kind, 2, 1000, 1000);
    // The leftovers were planted in slot 1, so the Damage check below means something only if the
    // new unit lands there.
    ASSERT_EQ(u, 1);
    const TUnit& n = Units[u];
    const auto where = ::testing::Message() << "kind " << int(c.kind) << " level " << int(c.level);
    EXPECT_EQ(n.MaxHp, c.maxHp) << where;
    EXPECT_EQ(n.Hp, c.maxHp) << where;
    EXPECT_EQ(n.Radius, c.radius) << where;
    EXPECT_EQ(n.SelectRadius, c.selectRadius) << where;
    EXPECT_EQ(n.Range, c.range) << where;
    EXPECT_EQ(n.Speed, c.speed) << where;
    // Factories and Generators must still show the planted 77, which proves that their Damage is
    // left untouched rather than set to some default.
    EXPECT_EQ(n.Damage, c.damage == Keeps ? 77 : c.damage) << where;
    EXPECT_EQ(n.Sight, c.sight) << where;
    EXPECT_EQ(n.Level, c.level) << where;
  }
}

TEST_F(UnitsTest, ComputeStatsTakesANewLevelWithAFlashAndHealsExceptOnAClient) {
  const uint16_t u = Make(KindTank, 2, 1000, 1000);
  // Creation starts a flash of its own, so it is cleared here to let the later checks see only
  // what ComputeStats does.
  Units[u].Flash = 0;
  Units[u].Hp = 20;
  ComputeStats(u);
  EXPECT_EQ(Units[u].Hp, 80) << "every recomputation heals";
  EXPECT_EQ(Units[u].Flash, 0) << "no flash without a level change";

  // The unit still holds level 0 while its seat is at level 1. ComputeStats notices the
  // difference, copies the level, starts the flash and heals to the new maximum of 80 + 1.
  Players[2].Level = 1;
  Units[u].Hp = 20;
  ComputeStats(u);
  EXPECT_EQ(Units[u].Level, 1);
  EXPECT_EQ(Units[u].Flash, 30);
  EXPECT_EQ(Units[u].Hp, 81);

  // On a client the maximum still follows the seat's level, 80 + 2 = 82, but the current hit
  // points must not be raised, or the display would disagree with the server until the next
  // update.
  GameType = GameClient;
  Players[2].Level = 2;
  Units[u].Hp = 20;
  ComputeStats(u);
  EXPECT_EQ(Units[u].MaxHp, 82);
  EXPECT_EQ(Units[u].Hp, 20) << "a client keeps the hit points the server sent";
}

// Each channel is the seat's colour times Hp / MaxHp, with the share held between 0.15 and 1 and
// the result truncated. For 149 of 150 the red is 200 x 0.9933 = 198.67, stored as 198. The case
// 160 of 1000 lies just above the floor at 0.16 and gives 32, while 10 of 150 would be 0.07 and is
// lifted to 0.15, giving 30.
TEST_F(UnitsTest, ColourFadesWithHealthDownToFifteenPercent) {
  struct Case {
    int16_t hp, maxHp;
    uint8_t r, g, b;
  };
  // clang-format off
  const Case cases[] = {
      {150, 150, 200, 100, 40}, {149, 150, 198, 99, 39}, {75, 150, 100, 50, 20}, {160, 1000, 32, 16, 6},
      {10, 150, 30, 15, 6},     {0, 150, 30, 15, 6},     {-20, 150, 30, 15, 6},
      // more than the maximum, as a client may hear before its own level catches up
      {151, 150, 200, 100, 40}, {32767, 150, 200, 100, 40},
  };
  // clang-format on
  const uint16_t u = Make(KindTick, 3, 1000, 1000);
  Players[3].Color = PackColor(200, 100, 40, 9);  // the seat's alpha is not used
  for (const Case& c : cases) {
    Units[u].Hp = c.hp, Units[u].MaxHp = c.maxHp;
    UpdateColor(u);
    EXPECT_EQ(Units[u].Color, PackColor(c.r, c.g, c.b, 255)) << c.hp << " of " << c.maxHp;
  }
}

TEST_F(UnitsTest, CreationTakesTheLowestFreeSlotAndResetsThePerLifeFields) {
  Make(KindTick, 2, 100, 100);
  // This unit sits in slot 2 between two live ones, so once it dies the lowest free slot is 2 and
  // not the one after the last unit.
  const uint16_t dead = Make(KindTank, 2, 200, 200);
  Make(KindTick, 2, 300, 300);
  KillUnit(dead);
  TUnit& old = Units[dead];
  // Every field gets a value that creation would not choose, so the checks below can tell a field
  // that is reset from one that is left alone.
  old.Forced = 1, old.Steps = 5, old.Visibility = 2, old.Selected = 1, old.Timer = 33, old.Target = 3;
  old.Group = 4, old.Heading = 90, old.Product = 2, old.NearestDist = 50, old.Flash = 0;

  ASSERT_EQ(Make(KindTank, 6, 4000, 1234), dead);
  const TUnit& n = Units[dead];
  EXPECT_EQ(n.Phase, dead % 30);
  EXPECT_EQ(n.Kind, KindTank);
  EXPECT_EQ(n.Owner, 6);
  EXPECT_EQ(n.X, 4000);
  EXPECT_EQ(n.DrawX, 4000);
  EXPECT_EQ(n.DestX, 4000);
  EXPECT_EQ(n.Y, 1234);
  EXPECT_EQ(n.DrawY, 1234);
  EXPECT_EQ(n.DestY, 1234);
  EXPECT_EQ(n.Selected, 0);
  EXPECT_EQ(n.Heading, 0);
  EXPECT_EQ(n.Target, 0);
  EXPECT_EQ(n.TargetDist, 9999);
  EXPECT_EQ(n.Timer, 0);
  EXPECT_EQ(n.NearestDist, 0);
  EXPECT_EQ(n.Product, 0);
  EXPECT_EQ(n.Group, 0);
  EXPECT_EQ(n.Flash, 30);
  // A cell is 80 wide and the division truncates: 4000 / 80 = 50, and 1234 / 80 = 15.4 gives 15.
  EXPECT_EQ(n.CellX, 50);
  EXPECT_EQ(n.CellY, 15);
  EXPECT_EQ(n.MiniX, 127);  // trunc(4000 x 0.0318)
  EXPECT_EQ(n.MiniY, 39);   // trunc(1234 x 0.0318)
  // What the creation does not set stays as the last unit in the slot left it.
  EXPECT_EQ(n.Forced, 1);
  EXPECT_EQ(n.Steps, 5);
  EXPECT_EQ(n.Visibility, 2);

  // Neutral generators fill the table up to slot 31, because they do not count toward the army
  // limit. This reaches the point where Phase, the slot modulo 30, wraps around to 0 and starts
  // again.
  while (Make(KindGenerator, 0, 2500, 2500) < 31) {
  }
  EXPECT_EQ(Units[30].Phase, 0);
  EXPECT_EQ(Units[31].Phase, 1);
  EXPECT_TRUE(CountersMatchTable());
}

TEST_F(UnitsTest, CreationLightsTheFogOnlyForTheLocalTeam) {
  Make(KindTank, 1, 1000, 1000);  // seat 1 is local
  Make(KindTank, 2, 3000, 3000);
  // The fog is stored row by row, so the index is the Y cell times FogCells plus the X cell. The
  // local Tank at 1000 lies in cell 12, from 1000 / 80 = 12.5, and the enemy one at 3000 in cell
  // 37, which must stay dark.
  EXPECT_EQ(Fog[12 * FogCells + 12], 2);
  EXPECT_EQ(Fog[37 * FogCells + 37], 0);
}

TEST_F(UnitsTest, ASeatAtSixtyArmyUnitsGetsNothingMoreNotEvenAGenerator) {
  // The generators take slots 1 to 5 and the sixty army units slots 6 to 65, with the four army
  // kinds in turn. Slot 66 is therefore the first one that a wrongly allowed creation would fill.
  for (int i = 0; i < 5; ++i) Make(KindGenerator, 2, int16_t(100 + 100 * i), 100);
  for (int i = 0; i < ArmyLimit; ++i) Make(uint8_t(1 + i % 4), 2, int16_t(100 + 50 * i), 500);
  EXPECT_EQ(Players[2].Army, 60);
  EXPECT_EQ(Players[2].Count[KindGenerator], 5) << "generators do not count toward the limit";
  // CreateUnit is called directly, since Make reports a test failure when it gets slot 0.
  for (uint8_t kind = KindTick; kind <= KindGenerator; ++kind)
    EXPECT_EQ(CreateUnit(1000, 1000, kind, 2), 0) << "kind " << int(kind);
  EXPECT_EQ(Units[66].Hp, 0);
  EXPECT_TRUE(CountersMatchTable());

  // Slot 10 holds an army unit, so its death brings the seat down to 59. The generator is then
  // allowed again and takes the slot just freed.
  KillUnit(10);
  EXPECT_EQ(CreateUnit(1000, 1000, KindGenerator, 2), 10);
  EXPECT_TRUE(CountersMatchTable());
}

TEST_F(UnitsTest, AFullTableCreatesNothing) {
  for (int i = 0; i < 81; ++i) Make(KindGenerator, 0, 2500, 2500);
  for (uint8_t p = 1; p <= MaxSeat; ++p)
    for (int i = 0; i < ArmyLimit; ++i) Make(KindTank, p, 2500, 2500);
  // Seat 0 owns only generators and has an Army of 0, so these refusals come from the full table
  // and not from the limit per seat.
  EXPECT_EQ(CreateUnit(2500, 2500, KindTick, 0), 0);
  EXPECT_EQ(CreateUnit(2500, 2500, KindGenerator, 0), 0);
  EXPECT_TRUE(CountersMatchTable());
  KillUnit(500);
  EXPECT_EQ(CreateUnit(2500, 2500, KindTick, 0), 500);
  EXPECT_TRUE(CountersMatchTable());
}

// A refund of 50 is due only when a Factory dies with its Timer still running and a product
// chosen, and it is the same for both products. A Factory whose Timer is 0 gives nothing back even
// with a Product set, and a Tank's Timer does not count as production. The blast length depends on
// the kind alone.
TEST_F(UnitsTest, DeathLeavesAnExplosionARefundAndASoundForAllButTicks) {
  struct Case {
    uint8_t kind;
    int16_t timer;
    uint8_t product;
    uint32_t refund;
    int16_t blast;
    int sounds;
  };
  // clang-format off
  const Case cases[] = {
      {KindTick, 0, 0, 0, 6, 0},        {KindTank, 20, 0, 0, 10, 1},     {KindTurel, 0, 0, 0, 14, 1},
      {KindGenerator, 0, 0, 0, 24, 1},  {KindFactory, 300, 2, 50, 34, 1}, {KindFactory, 300, 1, 50, 34, 1},
      {KindFactory, 0, 2, 0, 34, 1},    {KindFactory, 0, 0, 0, 34, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The reset also empties the effects and the sound log, so the explosion is always entry 1 and
    // the sounds counted belong to this death.
    ResetGame();
    const uint16_t u = Make(c.kind, 4, 1000, 1000);
    Units[u].DrawX = 990, Units[u].DrawY = 1005;  // the explosion shows where the unit is drawn
    Units[u].Timer = c.timer, Units[u].Product = c.product;
    KillUnit(u);
    const auto where = ::testing::Message()
                       << "kind " << int(c.kind) << " timer " << c.timer << " product " << int(c.product);
    EXPECT_EQ(Units[u].Hp, 0) << where;
    // A seat starts with 200 energy after a reset, and any refund is added to that.
    EXPECT_EQ(Players[4].Energy, 200 + c.refund) << where;
    EXPECT_EQ(Effects[1].X, 990) << where;
    EXPECT_EQ(Effects[1].Y, 1005) << where;
    EXPECT_EQ(Effects[1].Type, 0) << where;
    EXPECT_EQ(Effects[1].Timer, c.blast) << where;
    EXPECT_EQ(ExplodeSounds(u), c.sounds) << where;
    EXPECT_EQ(SoundRequests, uint32_t(c.sounds)) << where;
    EXPECT_TRUE(CountersMatchTable()) << where;
  }
}

// The next level costs 1000 times its number, so going from 9 to 10 takes 10000 and leaves 12345 -
// 10000 = 2345. Having exactly the price is enough. The largest energy value guards against a
// signed comparison, which would read it as negative and refuse the purchase.
TEST_F(UnitsTest, AnUpgradeIsBoughtOnlyWhenAffordable) {
  struct Case {
    uint8_t level;
    uint32_t energy;
    uint8_t wantLevel;
    uint32_t wantEnergy;
  };
  // clang-format off
  const Case cases[] = {
      {0, 999, 0, 999},   {0, 1000, 1, 0},     {2, 2999, 2, 2999},
      {2, 3000, 3, 0},    {9, 12345, 10, 2345}, {0, 0xFFFFFFFFu, 1, 0xFFFFFFFFu - 1000},
  };
  // clang-format on
  for (const Case& c : cases) {
    Players[3].Level = c.level, Players[3].Energy = c.energy;
    BuyUpgrade(3);
    EXPECT_EQ(Players[3].Level, c.wantLevel) << "level " << int(c.level) << " energy " << c.energy;
    EXPECT_EQ(Players[3].Energy, c.wantEnergy) << "level " << int(c.level) << " energy " << c.energy;
  }
}

TEST_F(UnitsTest, CountersStayRightThroughCreationDeathAndCapture) {
  const uint16_t gen = Make(KindGenerator, 0, 1000, 1000);
  const uint16_t tick = Make(KindTick, 1, 1000, 1040);
  const uint16_t rival = Make(KindTick, 2, 1040, 1000);
  const uint16_t tank = Make(KindTank, 2, 2000, 2000);
  Make(KindFactory, 1, 3000, 3000);
  ASSERT_TRUE(CountersMatchTable());
  Hit(tick, gen);  // a Tick's blow takes the generator
  EXPECT_EQ(Units[gen].Owner, 1);
  ASSERT_TRUE(CountersMatchTable());
  // This second capture goes from one player seat to another, so the count must leave seat 1 as
  // well as reach seat 2.
  Hit(rival, gen);
  EXPECT_EQ(Units[gen].Owner, 2);
  ASSERT_TRUE(CountersMatchTable());
  // The units were made in slots 1 to 5, with the generator in 1 and the Tank in 4. Both Ticks
  // outlive their blows, so after these deaths just slots 1 and 4 are free, and the next two units
  // must take them in that order.
  KillUnit(tank);
  KillUnit(gen);
  ASSERT_TRUE(CountersMatchTable());
  EXPECT_EQ(Make(KindTurel, 1, 500, 500), gen);
  EXPECT_EQ(Make(KindTank, 3, 600, 600), tank);
  EXPECT_TRUE(CountersMatchTable());
}

// The test plays the part of the message reader: it copies the old unit, overwrites the slot with
// received values, then lets ApplyUnitUpdate work out from the difference what happened. An
// explosion takes its size from the old kind, so a Factory turning back into a Tick blasts for 34.
// A generator going neutral explodes as well, though it stays alive.
TEST_F(UnitsTest, ClientBookkeepingOfAReceivedUnit) {
  struct Case {
    const char* name;
    bool oldAlive;
    uint8_t oldKind, oldOwner;
    int16_t hp;
    uint8_t kind, owner;
    int16_t blast;  // 0: no explosion
    int sounds;
    int16_t steps;
  };
  // clang-format off
  const Case cases[] = {
      {"a Tank dies", true, KindTank, 2, 0, KindTank, 2, 10, 1, 0},
      {"a Tick dies", true, KindTick, 2, 0, KindTick, 2, 6, 0, 0},
      {"a dead slot stays dead", false, KindTank, 2, 0, KindTank, 2, 0, 0, 0},
      {"a unit appears", false, 0, 0, 70, KindTank, 3, 0, 0, 0},
      {"a Tick becomes a Factory", true, KindTick, 2, 400, KindFactory, 2, 0, 0, 1},
      {"a Tick becomes a Turel", true, KindTick, 2, 150, KindTurel, 2, 0, 0, 1},
      {"a Factory turns back into a Tick", true, KindFactory, 2, 150, KindTick, 2, 34, 1, 0},
      {"a Turel turns back into a Tick", true, KindTurel, 2, 150, KindTick, 2, 14, 1, 0},
      {"a Tank changes hands", true, KindTank, 2, 80, KindTank, 3, 0, 0, 0},
      {"a generator goes neutral", true, KindGenerator, 3, 3000, KindGenerator, 0, 24, 1, 0},
      {"a generator is taken", true, KindGenerator, 0, 3000, KindGenerator, 3, 0, 0, 0},
      {"a neutral generator is sent again", true, KindGenerator, 0, 3000, KindGenerator, 0, 0, 0, 0},
      {"a Tank is hurt", true, KindTank, 2, 40, KindTank, 2, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetGame();
    uint16_t u = 50;  // an empty slot, unless the unit lived before
    if (c.oldAlive) u = Make(c.oldKind, c.oldOwner, 2000, 2000);
    // Here a unit has really died in the slot before the update. Its own explosion is cleared at
    // once, so that any effect found later must come from the update.
    if (!c.oldAlive && c.oldKind != 0) {
      u = Make(c.oldKind, c.oldOwner, 2000, 2000);
      KillUnit(u);
      Effects[1].Timer = 0;
    }
    Units[u].DrawX = 2010, Units[u].DrawY = 2020;
    // The switch to a client comes after the unit is made, and the log is cleared afterwards
    // because the death above may have requested a sound.
    GameType = GameClient;
    ClearServiceLog();
    // This must be a copy taken before the fields are overwritten, since a reference would show
    // the new values and hide every change.
    const TUnit previous = Units[u];
    Units[u].Hp = c.hp, Units[u].Kind = c.kind, Units[u].Owner = c.owner;
    Units[u].X = 2030, Units[u].Y = 2040;
    Units[u].Timer = 100, Units[u].Product = 2, Units[u].Group = 3;
    ApplyUnitUpdate(u, previous);

    const TUnit& n = Units[u];
    EXPECT_TRUE(CountersMatchTable()) << c.name;
    EXPECT_EQ(UsedEffects(), c.blast ? 1 : 0) << c.name;
    if (c.blast) {
      // The explosion belongs where the player last saw the unit, at the drawn 2010 and 2020, not
      // at the received 2030 and 2040.
      EXPECT_EQ(Effects[1].X, 2010) << c.name;
      EXPECT_EQ(Effects[1].Y, 2020) << c.name;
      EXPECT_EQ(Effects[1].Timer, c.blast) << c.name;
    }
    EXPECT_EQ(ExplodeSounds(u), c.sounds) << c.name;
    EXPECT_EQ(SoundRequests, uint32_t(c.sounds)) << c.name;
    if (c.hp <= 0) continue;
    EXPECT_EQ(n.Steps, c.steps) << c.name;
    EXPECT_EQ(n.Hp, c.hp) << c.name << ": a client keeps the received hit points";
    // An empty slot has kind 0, so a unit that appears there counts as a change of kind too and
    // goes through the same fresh start.
    const bool kindChanged = previous.Kind != c.kind;
    // a new kind starts a new life: what came with the record returns with the next update
    EXPECT_EQ(n.Timer, kindChanged ? 0 : 100) << c.name;
    EXPECT_EQ(n.Group, kindChanged ? 0 : 3) << c.name;
    if (kindChanged) {
      EXPECT_EQ(n.Flash, 30) << c.name;
      EXPECT_EQ(n.Range, c.kind == KindTank ? 175 : c.kind == KindTick ? 160 : 254) << c.name;
    }
    // The colour left by the update is kept and then computed again. If the two differ, the update
    // forgot to refresh it after a change of owner or hit points.
    const uint32_t shown = n.Color;
    UpdateColor(u);
    EXPECT_EQ(shown, n.Color) << c.name << ": the colour follows the new owner and health";
    // No case gives a Factory to the local seat 1, so the view has no reason to move.
    EXPECT_FALSE(CameraCentred) << c.name;
  }
}

TEST_F(UnitsTest, AClientCentresItsViewOnceOnItsOwnFactory) {
  GameType = GameClient;
  struct Arrival {
    uint16_t slot;
    uint8_t owner;
    int16_t x, y;
  };
  // An enemy Factory first, then the local seat's, then another of the local seat's.
  const Arrival arrivals[] = {{40, 2, 1000, 1000}, {41, 1, 3000, 2000}, {42, 1, 4000, 4000}};
  // The arrivals share one game state without a reset, because the test is about what the earlier
  // ones leave behind for the later ones.
  for (const Arrival& a : arrivals) {
    const TUnit previous = Units[a.slot];
    TUnit& n = Units[a.slot];
    n.Hp = 900, n.Kind = KindFactory, n.Owner = a.owner, n.X = n.DrawX = a.x, n.Y = n.DrawY = a.y;
    ApplyUnitUpdate(a.slot, previous);
    if (a.slot == 40) {
      EXPECT_FALSE(CameraCentred);
      EXPECT_EQ(CameraX, -160);
    }
  }
  // The view is placed 480 left of and 300 above the first own Factory: 3000 - 480 = 2520 and 2000
  // - 300 = 1700. Had the second one at 4000, 4000 moved it again, these would read 3520 and 3700.
  EXPECT_TRUE(CameraCentred);
  EXPECT_EQ(CameraX, 2520);
  EXPECT_EQ(CameraY, 1700);
  EXPECT_TRUE(CountersMatchTable());
}
