// The reset to the lobby's defaults, the map laid out at the start of a match, and
// the lobby's seat operations.
#include "core/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "fixture.h"

namespace {

// The twelve start positions before the shuffle: three on each edge, 220 pixels inside.
std::vector<std::pair<int16_t, int16_t>> FixedStarts() {
  std::vector<std::pair<int16_t, int16_t>> v;
  for (int16_t a : {1300, 2500, 3700}) {
    v.push_back({a, 220});
    v.push_back({220, a});
    v.push_back({a, 4780});
    v.push_back({4780, a});
  }
  // Sorted so that a shuffled deal, sorted the same way, can be compared with it whatever seat
  // each position went to.
  std::sort(v.begin(), v.end());
  return v;
}

// Seats count from 1, so entry 0 of StartX and StartY is left out and the result holds seat 1 at
// index 0.
std::vector<std::pair<int16_t, int16_t>> CurrentStarts() {
  std::vector<std::pair<int16_t, int16_t>> v;
  for (int p = 1; p <= MaxSeat; ++p) v.push_back({StartX[p], StartY[p]});
  return v;
}

// A slot counts as occupied only while its Hp is above zero, so the owner left in an emptied slot
// does not matter. Slot 0 is not scanned.
int UnitsOf(uint8_t owner) {
  int n = 0;
  for (int i = 1; i <= MaxUnits; ++i) n += Units[i].Hp > 0 && Units[i].Owner == owner;
  return n;
}

}  // namespace

using SetupTest = GameTest;

// Each seat, seat 0 included, is filled with values that differ from the defaults before the
// reset, so a field that ResetMatch forgets shows up as a failure for that mode and seat.
TEST_F(SetupTest, ResetGivesDefaultSeatsInBothModes) {
  for (uint8_t mode : {ModeMelee, ModeCoop}) {
    // These three are inputs to ResetMatch and must be set before it: the mode decides the teams,
    // and LocalPlayer and PlayerName decide which seat becomes the human and what it is called.
    GameMode = mode;
    LocalPlayer = 3;
    PlayerName = "Zed";
    for (TPlayer& p : Players) p.Army = 7, p.Level = 3, p.Command = 5, p.Silence = 99, p.Energy = 5, p.Count[2] = 7;
    for (TPlayer& p : Players) p.SelCount[1] = 2, p.CmdX1 = 9, p.Ready = 0;
    // With two colours exchanged, the reset has to write the colours again by seat number; leaving
    // them as they were would fail for seats 2 and 4.
    std::swap(Players[2].Color, Players[4].Color);
    ResetMatch();
    for (uint8_t p = 0; p <= MaxSeat; ++p) {
      const TPlayer& P = Players[p];
      const auto where = ::testing::Message() << "mode " << int(mode) << " seat " << int(p);
      EXPECT_EQ(P.Controller, p == 3 ? ControllerHuman : ControllerComputer) << where;
      EXPECT_EQ(P.Name, p == 3 ? "Zed" : "AI") << where;
      // In melee the team is the seat number. In co-op seats 1 and up share team 1, while seat 0
      // keeps team 0 and so stays opposed to them.
      EXPECT_EQ(P.Team, mode == ModeCoop && p > 0 ? 1 : p) << where;
      EXPECT_EQ(P.Color, PlayerColors[p]) << where;
      EXPECT_EQ(P.Energy, 200u) << where;
      EXPECT_EQ(P.Ready, 1) << where;
      EXPECT_EQ(P.Level, 0) << where;
      EXPECT_EQ(P.Army, 0) << where;
      EXPECT_EQ(P.Count[2], 0) << where;
      EXPECT_EQ(P.SelCount[1], 0) << where;
      EXPECT_EQ(P.Command, 0) << where;
      EXPECT_EQ(P.CmdX1, 0) << where;
      EXPECT_EQ(P.Silence, 0) << where;
    }
  }
}

TEST_F(SetupTest, ResetClearsTheMatchButLeavesLobbyAndCameraAlone) {
  StartMatch();
  // StartMatch fills the unit table, and these lines put a value into the other match state
  // directly, so that the zeros expected after the reset cannot be left over from a match that
  // never used them.
  Fog[100] = 2;
  AddEffect(1, 1, 0, 5);
  Beams[3].X1 = 7, BeamCount = 3;
  Sightings[4][5].Timer = 80;
  MatchTime = 500, PausedBy = 2, DrawCount = 9, Outcome = 2, CameraCentred = true;
  AddMessage("\x01hello");
  // These belong to the caller, the lobby or the view. They get non-default values because the
  // test expects ResetMatch to leave them exactly as they are.
  MatchRunning = true, GameType = GameServer, Phase4 = 2, Phase30 = 17, CameraX = 1234;
  ResetMatch();
  // ASSERT stops at the first slot still alive instead of printing a failure for each remaining
  // one.
  for (int i = 1; i <= MaxUnits; ++i) ASSERT_EQ(Units[i].Hp, 0) << "slot " << i;
  EXPECT_EQ(Units[1].Kind, 0);
  EXPECT_EQ(Fog[100], 0);
  EXPECT_EQ(Effects[1].Timer, 0);
  EXPECT_EQ(Beams[3].X1, 0);
  EXPECT_EQ(BeamCount, 0);
  EXPECT_EQ(Sightings[4][5].Timer, 0);
  EXPECT_EQ(MatchTime, 0u);
  EXPECT_EQ(PausedBy, 0);
  EXPECT_EQ(DrawCount, 0);
  EXPECT_EQ(Outcome, 0);
  EXPECT_FALSE(CameraCentred);
  EXPECT_EQ(MessageCount, 0u);
  EXPECT_EQ(MessageLines[0], "");
  EXPECT_TRUE(MatchRunning) << "the caller sets MatchRunning";
  EXPECT_EQ(GameType, GameServer);
  EXPECT_EQ(Phase4, 2);
  EXPECT_EQ(Phase30, 17);
  EXPECT_EQ(CameraX, 1234);
}

TEST_F(SetupTest, ShuffleDealsTheTwelveStartsWithExactlyTwelveDraws) {
  for (uint32_t seed : {1u, 2u, 777u, 12345u}) {
    // The same seed goes into the game's generator and the reference below, so both shuffles
    // consume the same sequence of outputs.
    RandomGenerator.seed(seed);
    ShuffleStarts();
    std::vector<std::pair<int16_t, int16_t>> got = CurrentStarts();

    // The same deal by hand: seat j swaps with seat Random(12) + 1 in turn.
    std::mt19937 reference(seed);
    // Thirteen entries keep the hand-made deal 1-based like the seats. The unused entry 0 is
    // erased before the comparison with CurrentStarts.
    std::vector<std::pair<int16_t, int16_t>> want(13);
    for (int i = 1; i <= 3; ++i) {
      const int16_t v = int16_t(1200 * i + 100);
      // The order before the shuffle matters as much as the draws: 1 to 3 are the top edge, 4 to 6
      // the left, 7 to 9 the bottom and 10 to 12 the right. Another order would deal different
      // seats from the same seed.
      want[i] = {v, 220}, want[i + 3] = {220, v}, want[i + 6] = {v, 4780}, want[i + 9] = {4780, v};
    }
    for (int j = 1; j <= 12; ++j) {
      // The product needs 64 bits; its upper half is a number from 0 to 11, and adding 1 makes it
      // a seat. Each step draws from all twelve seats, not just those still to come, so a shuffle
      // over a shrinking range would give another deal.
      const int k = int((uint64_t(reference()) * 12) >> 32) + 1;
      std::swap(want[j], want[k]);
    }
    want.erase(want.begin());
    EXPECT_EQ(got, want) << "seed " << seed;
    // Comparing the generators compares their whole state, so one draw too many or too few fails
    // here even when the positions agree.
    EXPECT_TRUE(RandomGenerator == reference) << "seed " << seed << ": not exactly twelve draws";

    // Sorting waits until the order has been checked. This second check does not depend on the
    // hand-made shuffle: it shows that no start was lost or dealt twice.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, FixedStarts()) << "seed " << seed;
  }
}

// The grid has five columns and five rows, 1200 apart from 100 to 4900. Without its four corners
// that leaves 25 - 4 = 21, numbered row by row from the top.
TEST_F(SetupTest, TwentyOneGeneratorsOnTheGridWithoutCorners) {
  PlaceGenerators();
  struct Spot {
    int16_t x, y;
  };
  const Spot spots[] = {
      {1300, 100},  {2500, 100},  {3700, 100},                               // slots 1..3
      {100, 1300},  {1300, 1300}, {2500, 1300}, {3700, 1300}, {4900, 1300},  // 4..8
      {100, 2500},  {1300, 2500}, {2500, 2500}, {3700, 2500}, {4900, 2500},  // 9..13, centre 11
      {100, 3700},  {1300, 3700}, {2500, 3700}, {3700, 3700}, {4900, 3700},  // 14..18
      {1300, 4900}, {2500, 4900}, {3700, 4900},                              // 19..21
  };
  for (int s = 1; s <= 21; ++s) {
    EXPECT_EQ(Units[s].Kind, KindGenerator) << "slot " << s;
    EXPECT_EQ(Units[s].Owner, 0) << "slot " << s;
    EXPECT_EQ(Units[s].X, spots[s - 1].x) << "slot " << s;
    EXPECT_EQ(Units[s].Y, spots[s - 1].y) << "slot " << s;
    EXPECT_EQ(Units[s].Hp, 3000) << "slot " << s;
  }
  EXPECT_EQ(Units[22].Hp, 0);
  EXPECT_EQ(Players[0].Count[KindGenerator], 21);
  // Generators are counted by kind but do not add to Army, unlike the Turels and Factories of the
  // co-op centre.
  EXPECT_EQ(Players[0].Army, 0);
  EXPECT_TRUE(CountersMatchTable());
}

TEST_F(SetupTest, EveryOccupiedSeatGetsABaseAndClosedSeatsOnlyInCoop) {
  for (uint8_t mode : {ModeMelee, ModeCoop}) {
    ResetGame();
    GameMode = mode;
    // ResetMatch takes the teams from GameMode, so the mode is set first. It also gives each seat
    // a human or computer controller, so seat 4 can only be closed afterwards.
    ResetMatch();
    LocalPlayer = 1;
    Players[4].Controller = ControllerClosed;
    SetSeatController(4);
    StartMatch();
    const auto where = ::testing::Message() << "mode " << int(mode);
    // A base is five units. The closed seat 4 gets none in melee, but in co-op StartMatch turns it
    // into a computer seat first, so it gets its five like the others.
    for (uint8_t p = 1; p <= MaxSeat; ++p)
      EXPECT_EQ(UnitsOf(p), p == 4 && mode == ModeMelee ? 0 : 5) << where << " seat " << int(p);
    if (mode == ModeCoop) {
      EXPECT_EQ(Players[4].Controller, ControllerComputer) << where;
      EXPECT_EQ(Players[4].Name, "AI") << where;
    }
    // The local base comes first after the generators, in a fixed order around its Factory.
    const int16_t x = StartX[1], y = StartY[1];
    // Adding to an int16_t gives an int, which braces refuse to narrow silently; hence the casts.
    const struct {
      uint8_t kind;
      int16_t x, y;
    } base[] = {{KindFactory, x, y},
                {KindTank, int16_t(x + 50), y},
                {KindTank, int16_t(x - 50), y},
                {KindTick, x, int16_t(y - 50)},
                {KindTick, x, int16_t(y + 50)}};
    // The generators take slots 1 to 21, so the local base fills 22 to 26. Reordering the
    // placement in StartMatch would break these slot numbers.
    for (int i = 0; i < 5; ++i) {
      const TUnit& n = Units[22 + i];
      EXPECT_EQ(n.Owner, 1) << where << " slot " << 22 + i;
      EXPECT_EQ(n.Kind, base[i].kind) << where << " slot " << 22 + i;
      EXPECT_EQ(n.X, base[i].x) << where << " slot " << 22 + i;
      EXPECT_EQ(n.Y, base[i].y) << where << " slot " << 22 + i;
    }
    // The camera holds the view's top-left corner, 480 left of and 300 above the base. A start at
    // (1300, 220) gives X 820, and Y -80 is raised to 0.
    EXPECT_EQ(CameraX, std::clamp(x - 480, -160, 4200)) << where << ": the view starts on the local base";
    EXPECT_EQ(CameraY, std::clamp(y - 300, 0, 4400)) << where;
    // Seat 0 owns the 21 generators in both modes. Co-op adds the 40 units that PlaceHorde puts
    // around the centre, 61 in all.
    EXPECT_EQ(UnitsOf(0), mode == ModeCoop ? 21 + 40 : 21) << where;
    EXPECT_TRUE(CountersMatchTable()) << where;
  }
}

TEST_F(SetupTest, CoopCentreIsFortifiedInEightDirections) {
  GameMode = ModeCoop;
  ResetMatch();
  // PlaceHorde is called without PlaceGenerators, so its units start at slot 1 here rather than
  // after the generators.
  PlaceHorde();
  EXPECT_EQ(Players[0].Count[KindTurel], 32);
  EXPECT_EQ(Players[0].Count[KindFactory], 8);
  EXPECT_EQ(Players[0].Army, 40);
  EXPECT_TRUE(CountersMatchTable());

  struct Spot {
    uint8_t kind;
    int16_t x, y;
  };
  // The first direction (1, 1), a diagonal, and the second (0, 1), an axis.
  const Spot first[] = {
      {KindTurel, 2729, 2729},   {KindTurel, 2804, 2654},   {KindTurel, 2654, 2804}, {KindTurel, 2708, 2708},
      {KindFactory, 2638, 2638}, {KindTurel, 2500, 2830},   {KindTurel, 2575, 2830}, {KindTurel, 2425, 2830},
      {KindTurel, 2500, 2800},   {KindFactory, 2500, 2700},
  };
  // Two directions of five units each, with the Factory last in each group. This pins both the
  // coordinates and the order in which slots are taken.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Units[1 + i].Kind, first[i].kind) << "slot " << 1 + i;
    EXPECT_EQ(Units[1 + i].X, first[i].x) << "slot " << 1 + i;
    EXPECT_EQ(Units[1 + i].Y, first[i].y) << "slot " << 1 + i;
  }
  // The Factory of each direction, turning from (1, 1) to (1, 0).
  const Spot factories[] = {{KindFactory, 2638, 2638}, {KindFactory, 2500, 2700}, {KindFactory, 2361, 2638},
                            {KindFactory, 2300, 2500}, {KindFactory, 2361, 2361}, {KindFactory, 2500, 2300},
                            {KindFactory, 2638, 2361}, {KindFactory, 2700, 2500}};
  for (int d = 0; d < 8; ++d) {
    // The Factory is the fifth unit of its direction, so direction 0 has it in slot 5 and
    // direction 7 in slot 40. Slot 41 must then be free.
    const TUnit& f = Units[5 + 5 * d];
    EXPECT_EQ(f.Kind, KindFactory) << "direction " << d;
    EXPECT_EQ(f.X, factories[d].x) << "direction " << d;
    EXPECT_EQ(f.Y, factories[d].y) << "direction " << d;
  }
  EXPECT_EQ(Units[41].Hp, 0);
}

// A swap moves the whole occupant, including its network address, team and counters. Only the
// colour belongs to the seat and stays.
TEST_F(SetupTest, SwappedSeatsKeepTheirColours) {
  Players[5].Name = "Eve", Players[5].Controller = ControllerHuman, Players[5].Energy = 777;
  Players[5].PeerHost = 0x0100007F, Players[5].PeerPort = 4321, Players[5].Team = 9, Players[5].Count[1] = 3;
  SwapSeats(1, 5);
  EXPECT_EQ(Players[1].Name, "Eve");
  EXPECT_EQ(Players[1].Energy, 777u);
  EXPECT_EQ(Players[1].PeerHost, 0x0100007Fu);
  EXPECT_EQ(Players[1].PeerPort, 4321);
  EXPECT_EQ(Players[1].Team, 9);
  EXPECT_EQ(Players[1].Count[1], 3);
  EXPECT_EQ(Players[5].Name, "Player");
  EXPECT_EQ(Players[5].Controller, ControllerHuman);
  // The team travels with the occupant, so seat 5 now holds team 1 from seat 1. ApplyTeams is what
  // sets teams by seat again.
  EXPECT_EQ(Players[5].Team, 1);
  EXPECT_EQ(Players[1].Color, PlayerColors[1]);
  EXPECT_EQ(Players[5].Color, PlayerColors[5]);
}

TEST_F(SetupTest, SeatControllerGivesNameReadyAndSilence) {
  struct Case {
    uint8_t controller;
    const char* name;
    uint8_t ready;
    int16_t silence;
  };
  const Case cases[] = {
      {ControllerClosed, "-", 0, 123},  // a closed seat keeps its count; it is never looked at
      {ControllerHuman, "", 0, 0},      // the joining machine sends the name
      {ControllerComputer, "AI", 1, 0},
  };
  // The old values are put back for each case. Ready starts at 7, neither 0 nor 1, so
  // SetSeatController has to write it for all three controllers.
  for (const Case& c : cases) {
    Players[6].Controller = c.controller;
    Players[6].Name = "Old";
    Players[6].Ready = 7;
    Players[6].Silence = 123;
    SetSeatController(6);
    EXPECT_EQ(Players[6].Name, c.name) << "controller " << int(c.controller);
    EXPECT_EQ(Players[6].Ready, c.ready) << "controller " << int(c.controller);
    EXPECT_EQ(Players[6].Silence, c.silence) << "controller " << int(c.controller);
  }
}

TEST_F(SetupTest, TeamsByModeAndNoClosedSeatsInCoop) {
  Players[2].Controller = ControllerClosed, Players[2].Name = "-", Players[2].Ready = 0;
  Players[3].Controller = ControllerHuman, Players[3].Name = "Ann", Players[3].Ready = 0;
  GameMode = ModeMelee;
  ApplyTeams();
  for (uint8_t p = 0; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Team, p) << "melee seat " << int(p);
  // Melee allows closed seats, so ApplyTeams must not fill this one; the same seat becomes a
  // computer in co-op below.
  EXPECT_EQ(Players[2].Controller, ControllerClosed);

  GameMode = ModeCoop;
  ApplyTeams();
  EXPECT_EQ(Players[0].Team, 0);
  for (uint8_t p = 1; p <= MaxSeat; ++p) EXPECT_EQ(Players[p].Team, 1) << "coop seat " << int(p);
  EXPECT_EQ(Players[2].Controller, ControllerComputer);
  EXPECT_EQ(Players[2].Name, "AI");
  EXPECT_EQ(Players[2].Ready, 1);
  EXPECT_EQ(Players[3].Controller, ControllerHuman);
  // SetSeatController blanks a human seat's name, so a kept "Ann" shows that ApplyTeams leaves
  // occupied human seats alone.
  EXPECT_EQ(Players[3].Name, "Ann");
}

TEST_F(SetupTest, AllReadyWaitsForEveryHumanOfSeatsOneToTwelve) {
  struct Case {
    uint8_t seat, controller, ready;
    bool want;
  };
  // Only a human in seats 1 to 12 can hold up the start. Seat 12 checks the upper end of the
  // range, and seat 0 is ignored even as an unready human.
  const Case cases[] = {
      {5, ControllerHuman, 0, false}, {12, ControllerHuman, 0, false},  {5, ControllerHuman, 1, true},
      {5, ControllerClosed, 0, true}, {5, ControllerComputer, 0, true}, {0, ControllerHuman, 0, true},
  };
  EXPECT_TRUE(AllReady()) << "after a reset";
  for (const Case& c : cases) {
    // The reset makes each seat ready again; otherwise the unready human of one case would decide
    // the next.
    ResetMatch();
    Players[c.seat].Controller = c.controller, Players[c.seat].Ready = c.ready;
    EXPECT_EQ(AllReady(), c.want) << "seat " << int(c.seat) << " controller " << int(c.controller) << " ready "
                                  << int(c.ready);
  }
}

TEST(ModeByNameTest, ReadsTheTwoModesAndNothingElse) {
  struct Case {
    const char* name;
    bool known;
    uint8_t mode;
  };
  // The match is exact: a capital letter, a missing last letter, a trailing space and both names
  // joined by a bar are all refused.
  const Case cases[] = {{"melee", true, ModeMelee}, {"coop", true, ModeCoop}, {"Coop", false, 9}, {"", false, 9},
                        {"melee|coop", false, 9},   {"mele", false, 9},       {"coop ", false, 9}};
  for (const Case& c : cases) {
    uint8_t mode = 9;
    EXPECT_EQ(ModeByName(c.name, mode), c.known) << c.name;
    EXPECT_EQ(mode, c.mode) << c.name;  // left alone when the name is not a mode's
  }
}
