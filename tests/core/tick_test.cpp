// What one tick advances in the lobby, in a match and while paused, the outcome and
// horde-level rules, and the frame pacing rule.
#include "core/tick.h"

#include <gtest/gtest.h>

#include "core/orders.h"
#include "fixture.h"

namespace {

struct TState {
  const char* name;
  bool running;
  uint8_t pausedBy;
  uint8_t gameType;
};

constexpr TState Lobby{"lobby", false, 0, GameSingle};
constexpr TState ServerLobby{"server lobby", false, 0, GameServer};
constexpr TState Match{"match", true, 0, GameSingle};
constexpr TState ServerMatch{"server match", true, 0, GameServer};
constexpr TState ClientMatch{"client match", true, 0, GameClient};
constexpr TState Paused{"paused", true, 3, GameSingle};
constexpr TState PausedClient{"paused client", true, 3, GameClient};

void Enter(const TState& s) {
  MatchRunning = s.running;
  PausedBy = s.pausedBy;
  GameType = s.gameType;
}

}  // namespace

using TickTest = GameTest;

TEST_F(TickTest, PhasesRunInEveryStateButMatchTimeOnlyInAPlayingMatch) {
  const TState states[] = {Lobby, ServerLobby, Match, ServerMatch, ClientMatch, Paused, PausedClient};
  for (const TState& s : states) {
    ResetGame();
    Enter(s);
    Phase4 = 3, Phase30 = 29, FogColumn = 62, MatchTime = 100, AlarmCooldown = 1;
    TickOrderBusy = TankOrderBusy = true;  // only a producing Factory of the local seat sets them again
    SimTick();
    EXPECT_FALSE(TickOrderBusy) << s.name;
    EXPECT_FALSE(TankOrderBusy) << s.name;
    EXPECT_EQ(Phase4, 0) << s.name;
    EXPECT_EQ(Phase30, 0) << s.name;
    EXPECT_EQ(AlarmCooldown, 0) << s.name;
    const bool playing = s.running && s.pausedBy == 0 && s.gameType != GameClient;
    EXPECT_EQ(MatchTime, playing ? 101u : 100u) << s.name;
    EXPECT_EQ(FogColumn, s.pausedBy == 0 ? 0 : 62) << s.name << ": the fog fades only when not paused";
    EXPECT_EQ(ClientSteps, s.gameType == GameClient ? 1u : 0u) << s.name;
    EXPECT_EQ(ServerSteps, s.gameType == GameServer ? 1u : 0u) << s.name;
    SimTick();
    EXPECT_EQ(Phase4, 1) << s.name;
    EXPECT_EQ(Phase30, 1) << s.name;
    EXPECT_EQ(AlarmCooldown, 0) << s.name;
  }
}

TEST_F(TickTest, APausedMatchStillExecutesOrdersAndRecountsTheSelection) {
  StartEmptyMatch();
  const uint16_t tank = Make(KindTank, 1, 1000, 1000);
  Units[tank].DestX = 2000;  // it would move if the match were not paused
  PausedBy = 2;
  Players[1].SelCount[KindTank] = 4;  // stale counts of an earlier tick
  Players[1].SelCount[KindGenerator] = 9;
  Players[1].Command = CmdSelectRect;  // select everything in the rectangle
  Players[1].CmdX1 = 900, Players[1].CmdY1 = 900, Players[1].CmdX2 = 1100, Players[1].CmdY2 = 1100;
  for (int t = 0; t < 10; ++t) SimTick();
  EXPECT_EQ(Players[1].Command, 0);
  EXPECT_EQ(Units[tank].Selected, 1);
  EXPECT_EQ(Players[1].SelCount[KindTank], 1);
  EXPECT_EQ(Players[1].SelCount[KindGenerator], 0);
  EXPECT_EQ(Units[tank].X, 1000);
  EXPECT_EQ(MatchTime, 0u);

  PausedBy = 0;
  SimTick();
  EXPECT_GT(Units[tank].X, 1000) << "the tank moves again once the pause ends";
}

TEST_F(TickTest, CoopHordeGetsItsEnergyAtPhaseZero) {
  struct Case {
    uint8_t mode;
    bool hordeArmy;
    uint8_t phaseBefore;
    uint32_t energy;
    uint32_t wantEnergy;
    uint8_t wantLevel;
  };
  // clang-format off
  const Case cases[] = {
      {ModeCoop, true, 29, 999, 1999, 1},  {ModeCoop, true, 29, 1000, 1000, 1},
      {ModeCoop, false, 29, 0, 0, 0},      {ModeMelee, true, 29, 0, 0, 0},
      {ModeCoop, true, 10, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetGame();
    GameMode = c.mode;
    ResetMatch();
    StartEmptyMatch();
    PausedBy = 1;  // the boost runs also while paused
    if (c.hordeArmy) Make(KindTurel, 0, 2500, 2500);
    Players[3].Level = 2;  // with no other army the horde's level becomes 30 div 26 = 1
    Players[0].Energy = c.energy;
    Phase30 = c.phaseBefore;
    SimTick();
    const auto where = ::testing::Message() << "mode " << int(c.mode) << " army " << c.hordeArmy << " phase "
                                            << int(c.phaseBefore) << " energy " << c.energy;
    EXPECT_EQ(Players[0].Energy, c.wantEnergy) << where;
    EXPECT_EQ(Players[0].Level, c.wantLevel) << where;
  }
}

TEST_F(TickTest, PausedCoopHordeIsBoostedEveryThirtyTicksAndStillBuysUpgrades) {
  GameMode = ModeCoop;
  ResetMatch();
  StartEmptyMatch();
  PausedBy = 1;
  Make(KindTurel, 0, 2500, 2500);
  Players[0].Energy = 0;
  Phase30 = 1;
  uint32_t energy[61] = {};
  uint8_t level[61] = {};
  for (int t = 1; t <= 60; ++t) {
    SimTick();
    energy[t] = Players[0].Energy;
    level[t] = Players[0].Level;
  }
  EXPECT_EQ(energy[28], 0u);
  EXPECT_EQ(energy[29], 1000u);  // Phase30 reached 0
  EXPECT_EQ(level[29], 0);
  EXPECT_EQ(energy[30], 0u);  // Phase30 = 1: the computer seat bought level 1 for 1000
  EXPECT_EQ(level[30], 1);
  EXPECT_EQ(energy[58], 0u);
  EXPECT_EQ(energy[59], 1000u);
  EXPECT_EQ(energy[60], 1000u);  // level 2 costs 2000
  EXPECT_EQ(level[60], 1);
}

TEST_F(TickTest, ComputerSeatsBuyAnUpgradeOnlyWhenPhase30BecomesOne) {
  struct Case {
    TState state;
    uint8_t controller;
    uint8_t phaseBefore;
    uint32_t energy;
    bool buys;
  };
  // clang-format off
  const Case cases[] = {
      {Match, ControllerComputer, 0, 1000, true},    {ServerMatch, ControllerComputer, 0, 5000, true},
      {Match, ControllerComputer, 1, 1000, false},   {Match, ControllerComputer, 29, 1000, false},
      {Match, ControllerComputer, 0, 999, false},    {Match, ControllerHuman, 0, 1000, false},
      {ClientMatch, ControllerComputer, 0, 1000, false}, {Lobby, ControllerComputer, 0, 1000, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetGame();
    Enter(c.state);
    Players[5].Controller = c.controller;
    Players[5].Energy = c.energy;
    Phase30 = c.phaseBefore;
    SimTick();
    const auto where = ::testing::Message() << c.state.name << " controller " << int(c.controller) << " phase "
                                            << int(c.phaseBefore) << " energy " << c.energy;
    EXPECT_EQ(Players[5].Level, c.buys ? 1 : 0) << where;
    EXPECT_EQ(Players[5].Energy, c.buys ? c.energy - 1000 : c.energy) << where;
  }
}

TEST_F(TickTest, BuildCooldownsAndSightingTimersCountDownInAMatch) {
  struct Case {
    TState state;
    bool cooldowns, sightings;
  };
  const Case cases[] = {
      {Match, true, true},
      {Paused, true, true},
      {ClientMatch, false, true},
      {Lobby, false, false},
  };
  for (const Case& c : cases) {
    ResetGame();
    Enter(c.state);
    Players[2].BuildCooldown = 2;
    Players[3].BuildCooldown = 0;
    Players[4].Controller = ControllerClosed;  // closed seats are skipped
    Players[4].BuildCooldown = 2;
    Sightings[0][0].Timer = 1;
    Sightings[12][7].Timer = 80;
    Sightings[5][12].Timer = 0;
    SimTick();
    EXPECT_EQ(Players[2].BuildCooldown, c.cooldowns ? 1 : 2) << c.state.name;
    EXPECT_EQ(Players[3].BuildCooldown, 0) << c.state.name;
    EXPECT_EQ(Players[4].BuildCooldown, 2) << c.state.name;
    EXPECT_EQ(Sightings[0][0].Timer, c.sightings ? 0 : 1) << c.state.name;
    EXPECT_EQ(Sightings[12][7].Timer, c.sightings ? 79 : 80) << c.state.name;
    EXPECT_EQ(Sightings[5][12].Timer, 0) << c.state.name;
  }
}

TEST_F(TickTest, ASilentRemoteHumanIsGivenUpAfterThreeHundredTicksOnAServer) {
  struct Case {
    TState state;
    uint8_t controller;
    const char* name;
    uint8_t ready;
  };
  // clang-format off
  const Case cases[] = {
      {ServerLobby, ControllerClosed, "-", 0},
      {ServerMatch, ControllerComputer, "AI", 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetGame();
    Enter(c.state);
    Phase30 = 10;
    TPlayer& remote = Players[4];
    remote.Controller = ControllerHuman, remote.Name = "Bob", remote.Ready = 1, remote.Silence = 298;
    Players[LocalPlayer].Silence = 0;
    SimTick();
    EXPECT_EQ(remote.Controller, ControllerHuman) << c.state.name;
    EXPECT_EQ(remote.Silence, 299) << c.state.name;
    EXPECT_EQ(remote.Name, "Bob") << c.state.name;
    SimTick();
    EXPECT_EQ(remote.Controller, c.controller) << c.state.name;
    EXPECT_EQ(remote.Name, c.name) << c.state.name;
    EXPECT_EQ(remote.Ready, c.ready) << c.state.name;
    EXPECT_EQ(Players[LocalPlayer].Controller, ControllerHuman) << c.state.name << ": the local seat never times out";
    EXPECT_EQ(Players[LocalPlayer].Silence, 0) << c.state.name;
  }
  // Only a server counts silence.
  for (const TState& s : {Lobby, Match}) {
    ResetGame();
    Enter(s);
    Players[4].Controller = ControllerHuman, Players[4].Silence = 299;
    SimTick();
    EXPECT_EQ(Players[4].Controller, ControllerHuman) << s.name;
    EXPECT_EQ(Players[4].Silence, 299) << s.name;
  }
}

TEST(FrameDelay, AFrameLastsSixteenMillisecondsAndASlowOneStillPauses) {
  struct Case {
    uint32_t elapsed, delay;
  };
  const Case cases[] = {{0, 16}, {1, 15}, {15, 1}, {16, 1}, {17, 1}, {1000, 1}, {0xFFFFFFFFu, 1}};
  for (const Case& c : cases) EXPECT_EQ(FrameDelay(c.elapsed), c.delay) << "elapsed " << c.elapsed;
}

TEST_F(TickTest, OutcomeComparesTheLocalTeamWithEveryoneElse) {
  struct Case {
    uint8_t mode;
    uint8_t horde, local, seat5;  // Army of seats 0, 1 (local) and 5
    uint8_t want;
  };
  // clang-format off
  const Case cases[] = {
      {ModeMelee, 0, 0, 0, 2},  // both sides empty: the local team has won
      {ModeMelee, 0, 3, 0, 2}, {ModeMelee, 4, 0, 0, 1}, {ModeMelee, 4, 3, 0, 0},
      {ModeMelee, 0, 0, 2, 1},  // in Melee seat 5 is an enemy
      {ModeCoop, 4, 0, 2, 0},   // in Coop it is an ally that keeps the team alive
      {ModeCoop, 4, 0, 0, 1},  {ModeCoop, 0, 0, 2, 2},
      // a single unit keeps its side in the match, hostile or friendly
      {ModeMelee, 0, 3, 1, 0}, {ModeMelee, 1, 3, 0, 0}, {ModeMelee, 0, 1, 2, 0}, {ModeCoop, 1, 0, 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    GameMode = c.mode;
    ResetMatch();
    Players[0].Army = c.horde, Players[1].Army = c.local, Players[5].Army = c.seat5;
    Outcome = 1;
    CheckOutcome();
    EXPECT_EQ(Outcome, c.want) << "mode " << int(c.mode) << " armies " << int(c.horde) << "/" << int(c.local) << "/"
                               << int(c.seat5);
  }
}

// A client's table fills from the server's state messages: until both sides have been
// counted with an army, empty sides mean records not yet arrived, not a decided match.
TEST_F(TickTest, AClientDecidesNoOutcomeBeforeBothSidesHaveArrived) {
  Enter(ClientMatch);
  auto thirtyTicks = [] {
    for (int i = 0; i < 30; ++i) SimTick();
  };
  thirtyTicks();
  EXPECT_EQ(Outcome, 0);  // nothing has arrived: no "VICTORY!"
  Players[1].Army = 5;    // own units first, the enemy's still on the way
  thirtyTicks();
  EXPECT_EQ(Outcome, 0);
  Players[1].Army = 0, Players[2].Army = 5;
  thirtyTicks();
  EXPECT_EQ(Outcome, 0);
  Players[1].Army = 5;
  thirtyTicks();
  EXPECT_EQ(Outcome, 0);
  EXPECT_TRUE(ArmiesArrived);
  Players[2].Army = 0;  // from now on an empty side is a beaten one
  thirtyTicks();
  EXPECT_EQ(Outcome, 2);
  Players[1].Army = 0, Players[2].Army = 5;
  thirtyTicks();
  EXPECT_EQ(Outcome, 1);

  ResetMatch();  // the next match waits again
  EXPECT_FALSE(ArmiesArrived);
  Enter(ClientMatch);
  thirtyTicks();
  EXPECT_EQ(Outcome, 0);

  Enter(Match);  // the machine that simulates decides at once, as always
  thirtyTicks();
  EXPECT_EQ(Outcome, 2);
}

TEST_F(TickTest, HordeLevelFollowsAllSeatsAndNeverFalls) {
  struct Case {
    int seats;  // seats 1..seats get this level and army
    uint8_t level, army;
    uint8_t before, want;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 0, 0, 0},       {1, 0, 25, 0, 0},        {1, 0, 26, 0, 1},     {1, 1, 11, 0, 1},
      {12, 3, 50, 0, 43},    {12, 3, 50, 50, 50},     {12, 3, 50, 43, 43},
      {12, 255, 60, 200, 255},  // 46620 div 26 does not fit a level byte; it must not wrap down
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetMatch();
    for (int p = 1; p <= c.seats; ++p) Players[p].Level = c.level, Players[p].Army = c.army;
    Players[0].Army = 60;  // the horde's own army does not count
    Players[0].Level = c.before;
    RaiseHordeLevel();
    EXPECT_EQ(Players[0].Level, c.want) << c.seats << " seats at level " << int(c.level) << " army " << int(c.army)
                                        << ", horde at " << int(c.before);
  }
}
