// A fixture that returns the whole game state to a fresh lobby before every test,
// so tests never depend on each other, and small helpers to lay out units.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "core/grid.h"
#include "core/messages.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "core/units.h"
#include "headless/services.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }

  // Every match variable back to its initial value, a reset lobby, a fixed seed.
  static void ResetGame() {
    Running = true;
    GameType = GameSingle;
    GameMode = ModeMelee;
    MatchRunning = false;
    LocalPlayer = 1;
    PlayerName = "Player";
    Phase4 = Phase30 = 0;
    AlarmCooldown = 0;
    FogEnabled = true;
    FogColumn = 0;
    StepFrames = UpdateInterval = StepTicks;
    CameraX = HomeCameraX, CameraY = 0;
    MinimapViewX = MinimapViewY = 0;
    TickOrderBusy = TankOrderBusy = false;
    for (uint8_t& level : ComputerLevel) level = LevelNormal;  // a lobby choice that ResetMatch keeps
    ResetMatch();
    RandomGenerator.seed(12345);
    for (TPlayer& p : Players) p.BuildCooldown = 0, p.SyncBatch = 0, p.SyncCursor = 0;
    ClearServiceLog();
  }

  // A running match with no units yet: seats as after a reset.
  static void StartEmptyMatch() { MatchRunning = true; }

  static uint16_t Make(uint8_t kind, uint8_t owner, int16_t x, int16_t y) {
    const uint16_t s = CreateUnit(x, y, kind, owner);
    EXPECT_GT(s, 0) << "could not create a unit";
    return s;
  }

  // The lowest slot of a live unit of that kind and owner, 0 for none.
  static uint16_t FirstUnit(uint8_t kind, uint8_t owner) {
    for (uint16_t i = 1; i <= MaxUnits; ++i)
      if (Units[i].Hp > 0 && Units[i].Kind == kind && Units[i].Owner == owner) return i;
    return 0;
  }

  // n ticks, as the main loop runs them.
  static void RunTicks(int n) {
    for (int i = 0; i < n; ++i) SimTick();
  }

  // Seats the computer must not play: only the test decides for their units.
  static void HumanSeats(std::initializer_list<uint8_t> seats) {
    for (uint8_t p : seats) Players[p].Controller = ControllerHuman;
  }

  static constexpr int AnyUnit = -1;
  // Requests of one sound (for one unit, or for any) since the service log was last cleared.
  static int SoundsPlayed(TSound sound, int unit = AnyUnit) {
    int n = 0;
    for (uint32_t i = 0; i < SoundRequests && i < SoundLogSize; ++i)
      n += SoundLog[i].Sound == sound && (unit == AnyUnit || SoundLog[i].Unit == unit);
    return n;
  }

  // Count and Army of every seat against a recount of the table.
  static ::testing::AssertionResult CountersMatchTable() {
    for (int p = 0; p <= MaxSeat; ++p) {
      int count[6] = {};
      for (int i = 1; i <= MaxUnits; ++i)
        if (Units[i].Hp > 0 && Units[i].Owner == p) count[Units[i].Kind]++;
      for (int k = 1; k <= 5; ++k)
        if (Players[p].Count[k] != count[k])
          return ::testing::AssertionFailure()
                 << "seat " << p << " kind " << k << ": Count " << int(Players[p].Count[k]) << ", table " << count[k];
      const int army = count[1] + count[2] + count[3] + count[4];
      if (Players[p].Army != army)
        return ::testing::AssertionFailure() << "seat " << p << ": Army " << int(Players[p].Army) << ", table " << army;
    }
    return ::testing::AssertionSuccess();
  }

  // The scan grid as filing the whole table anew would leave it: each live unit under the
  // cell of its position and for its seat, with the body the scan reads its own, and each
  // cell's owner bits and largest body those of its units.
  static ::testing::AssertionResult GridMatchesTable() {
    for (uint16_t i = 1; i <= MaxUnits; ++i) {
      const TUnit& n = Units[i];
      const uint16_t cell = n.Hp > 0 ? uint16_t(GridCellOf(n) + 1) : 0;
      if (FiledCell[i] != cell || (cell != 0 && FiledOwner[i] != n.Owner))
        return ::testing::AssertionFailure()
               << "slot " << i << " at (" << n.X << ", " << n.Y << ") of seat " << int(n.Owner) << " is filed in cell "
               << FiledCell[i] - 1 << " for seat " << int(FiledOwner[i]) << ", not in " << cell - 1;
      const TBody& b = Bodies[i];
      if (cell != 0 && (b.X != n.X || b.Y != n.Y || b.Radius != n.Radius || b.Owner != n.Owner ||
                        b.Generator != (n.Kind == KindGenerator)))
        return ::testing::AssertionFailure()
               << "slot " << i << " of kind " << int(n.Kind) << " at (" << n.X << ", " << n.Y << ") radius " << n.Radius
               << " seat " << int(n.Owner) << " has the scan's body at (" << b.X << ", " << b.Y << ") radius "
               << b.Radius << " seat " << int(b.Owner) << " generator " << b.Generator;
    }
    uint16_t owners[OutsideCell + 1] = {};
    int16_t radii[OutsideCell + 1] = {};
    for (uint16_t i = 1; i <= MaxUnits; ++i) {
      if (FiledCell[i] == 0) continue;
      const uint16_t c = uint16_t(FiledCell[i] - 1);
      owners[c] = uint16_t(owners[c] | 1u << Units[i].Owner);
      radii[c] = std::max(radii[c], Units[i].Radius);
    }
    for (uint16_t c = 0; c <= OutsideCell; ++c) {
      if (CellOwners[c] != owners[c])
        return ::testing::AssertionFailure()
               << "cell " << c << " has owner bits " << CellOwners[c] << ", its units " << owners[c];
      if (CellRadius[c] != radii[c])
        return ::testing::AssertionFailure()
               << "cell " << c << " has the largest body " << CellRadius[c] << ", its units " << radii[c];
    }
    return ::testing::AssertionSuccess();
  }
};
