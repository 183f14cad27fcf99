// Match setup and the lobby's seat operations.
#include "core/setup.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/grid.h"
#include "core/inputs.h"
#include "core/messages.h"
#include "core/orders.h"
#include "core/state.h"
#include "core/summary.h"
#include "core/units.h"

namespace {

// The system's millisecond count, the only clock the simulation reads.
uint32_t MillisecondCount() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps about every 49.7 days, which does not
  // matter for a seed.
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr long double DiagonalScale = 0.694L;  // an 80-bit constant on purpose

// The point at distance r from the centre in direction (dx, dy).
void HordePoint(int dx, int dy, int r, int16_t& x, int16_t& y) {
  // A diagonal has two components of full length, so both are scaled: (1, 1) at r = 330 gives 2500
  // + 229.02, cut to 2729 on each axis, while (0, 1) gives (2500, 2830).
  if (std::abs(dx) == std::abs(dy)) {
    x = int16_t(std::trunc(2500 + r * dx * DiagonalScale));
    y = int16_t(std::trunc(2500 + r * dy * DiagonalScale));
  } else {
    x = int16_t(2500 + r * dx);
    y = int16_t(2500 + r * dy);
  }
}

}  // namespace

void ResetMatch() {
  // Must precede every reset below: EndInputs compares pause, fog and seats with what was last
  // handed out, and would otherwise report the reset values as inputs of the old match.
  EndInputs();  // the match that ran, if any, is over
  SeedMatch(MillisecondCount());
  InitSeats();
  // Slot 0 is left as it is; the unit slots run from 1 to MaxUnits.
  std::memset(&Units[1], 0, sizeof(TUnit) * MaxUnits);
  std::memset(Queues, 0, sizeof Queues);
  ProductionQueues = true;
  SyncGrid();  // empties the grid
  std::memset(Fog, 0, sizeof Fog);
  std::memset(Effects, 0, sizeof Effects);
  std::memset(Beams, 0, sizeof Beams);
  std::memset(Sightings, 0, sizeof Sightings);
  BeamCount = 0;
  MatchTime = 0;
  PausedBy = 0;
  DrawCount = 0;
  Outcome = 0;
  CameraCentred = false;
  ArmiesArrived = false;
  TickOrderBusy = TankOrderBusy = false;  // the panel's marks of the last match's Factories
  ClearSeatRecords();
  ClearMessages();
  MessageCount = 0;
  MessageResets += 1;
}

void StartMatch() {
  PlaceGenerators();
  PlaceBases();
  // Comes last because PlaceBases can still turn closed Coop seats into computer ones, and that
  // belongs to the starting state, not to the inputs.
  BeginInputs();
}

void SeedMatch(uint32_t seed) {
  MatchSeed = seed;
  RandomGenerator.seed(seed);
  ShuffleStarts();
}

void ShuffleStarts() {
  for (int i = 1; i <= 3; ++i) {
    // v takes 1300, 2500 and 3700, giving three starts on each edge and twelve in all.
    const int16_t v = int16_t(1200 * i + 100);
    StartX[i] = v, StartY[i] = 220;           // top edge
    StartX[i + 3] = 220, StartY[i + 3] = v;   // left edge
    StartX[i + 6] = v, StartY[i + 6] = 4780;  // bottom edge
    StartX[i + 9] = 4780, StartY[i + 9] = v;  // right edge
  }
  for (int j = 1; j <= 12; ++j) {
    const int k = int(Random(12)) + 1;  // one draw per seat, also when it changes nothing
    if (k != j) {
      // Both arrays swap with the same k, or a start would mix the coordinates of two places.
      std::swap(StartX[j], StartX[k]);
      std::swap(StartY[j], StartY[k]);
    }
  }
}

void InitSeats() {
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    TPlayer& P = Players[p];
    P.Color = PlayerColors[p];
    // Seat 0 keeps team 0 even in Coop, so it stays opposed to the players' team 1.
    P.Team = (p > 0 && GameMode == ModeCoop) ? 1 : p;
    P.Controller = ControllerComputer;
    P.Name = "AI";
    P.Ready = 1;
    for (int k = 1; k <= 5; ++k) P.Count[k] = P.SelCount[k] = 0;
    P.Army = 0;
    P.Command = CmdNone;
    P.CmdX1 = P.CmdY1 = P.CmdX2 = P.CmdY2 = 0;
    P.Energy = 200;
    P.Level = 0;
    P.Silence = 0;
  }
  // Ready keeps the 1 from the loop, so AllReady does not wait for the local player.
  Players[LocalPlayer].Controller = ControllerHuman;
  Players[LocalPlayer].Name = PlayerName;
}

// Brings name and readiness in line with a Controller the caller has already stored; team, colour
// and energy stay.
void SetSeatController(uint8_t p) {
  TPlayer& P = Players[p];
  switch (P.Controller) {
    case ControllerClosed:
      P.Ready = 0;
      P.Name = std::string(1, ControllerChars[ControllerClosed]);
      break;
    case ControllerComputer:
      P.Ready = 1;
      P.Name = "AI";
      P.Silence = 0;
      break;
    case ControllerHuman:
      P.Ready = 0;
      P.Name.clear();  // the joining machine sends its name
      P.Silence = 0;
      break;
  }
}

// Leaving Coop gives each seat its own team again but does not close the seats that Coop filled.
void ApplyTeams() {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    TPlayer& P = Players[p];
    if (GameMode == ModeCoop) {
      P.Team = 1;
      if (P.Controller == ControllerClosed) {  // Coop has no closed seats
        P.Controller = ControllerComputer;
        SetSeatController(p);
      }
    } else {
      P.Team = p;
    }
  }
}

// Only the player records trade places; the Owner of units and LocalPlayer keep their numbers.
void SwapSeats(uint8_t a, uint8_t b) {
  std::swap(Players[a], Players[b]);
  // a colour stays with its seat number; everything else moves with the player
  Players[a].Color = PlayerColors[a];
  Players[b].Color = PlayerColors[b];
}

bool AllReady() {
  for (uint8_t p = 1; p <= MaxSeat; ++p)
    if (Players[p].Controller == ControllerHuman && Players[p].Ready == 0) return false;
  return true;
}

// The position of the name in ModeChoice, counted from ModeMelee, is the mode; the match is exact,
// and `mode` stays unchanged on failure.
bool ModeByName(std::string_view name, uint8_t& mode) {
  std::string_view choice = ModeChoice;
  for (uint8_t m = ModeMelee;; ++m) {
    const size_t bar = choice.find('|');
    if (choice.substr(0, bar) == name) {
      mode = m;
      return true;
    }
    // Tested after the comparison, since without a bar substr yields the whole remainder and the
    // last name must still get its turn.
    if (bar == std::string_view::npos) return false;
    choice.remove_prefix(bar + 1);
  }
}

void PlaceGenerators() {
  // The corner test needs the steps to land exactly on e, so MapSize - 200 must divide by 4. A
  // MapSize of 5000 would give s = 1200 and 25 grid points, 21 of them used.
  const int16_t m = 100, e = MapSize - m, s = (MapSize - 2 * m) / 4;
  for (int16_t y = m; y <= e; y = int16_t(y + s))
    for (int16_t x = m; x <= e; x = int16_t(x + s)) {
      const bool corner = (x == m || x == e) && (y == m || y == e);
      if (!corner) CreateUnit(x, y, KindGenerator, 0);
    }
}

void PlaceBases() {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    TPlayer& P = Players[p];
    // The same rule as in ApplyTeams, applied again so that a seat closed in the meantime still
    // gets a base.
    if (GameMode == ModeCoop && P.Controller == ControllerClosed) {
      P.Controller = ControllerComputer;
      SetSeatController(p);
    }
    if (P.Controller != ControllerClosed) PlaceBase(StartX[p], StartY[p], p);
  }
  if (GameMode == ModeCoop) PlaceHorde();
}

void PlaceBase(int16_t x, int16_t y, uint8_t p) {
  CreateUnit(x, y, KindFactory, p);
  CreateUnit(int16_t(x + 50), y, KindTank, p);
  CreateUnit(int16_t(x - 50), y, KindTank, p);
  CreateUnit(x, int16_t(y - 50), KindTick, p);
  CreateUnit(x, int16_t(y + 50), KindTick, p);
  if (p == LocalPlayer) CentreCamera(x, y);
}

void PlaceHorde() {
  int dx = 1, dy = 1;
  do {
    int16_t px, py, x, y;
    HordePoint(dx, dy, 330, px, py);
    CreateUnit(px, py, KindTurel, 0);
    // (dy, -dx) is at right angles to (dx, dy), so these two flank the outer Turel: for (1, 1)
    // they stand at (2804, 2654) and (2654, 2804).
    CreateUnit(int16_t(px + 75 * dy), int16_t(py - 75 * dx), KindTurel, 0);
    CreateUnit(int16_t(px - 75 * dy), int16_t(py + 75 * dx), KindTurel, 0);
    HordePoint(dx, dy, 300, x, y);
    CreateUnit(x, y, KindTurel, 0);
    HordePoint(dx, dy, 200, x, y);
    CreateUnit(x, y, KindFactory, 0);
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): Sign's int8_t is a number, -1..1, not a character
    const int ndx = Sign(int16_t(dx - dy)), ndy = Sign(int16_t(dx + dy));  // turn by 45 degrees
    // Stored only after both are computed, as each needs the old pair. (1, 1) turns to (0, 1),
    // then (-1, 1), and is back after eight turns, which is why the loop tests at its end.
    dx = ndx;
    dy = ndy;
  } while (!(dx == 1 && dy == 1));
}
