// The fingerprint of the simulation state.
#include "core/digest.h"

#include "core/state.h"

namespace {

// Folds the match state into one 64-bit number: StateDigest walks the unit slots, the seats and
// the match variables in a fixed order, and the width-named helpers pass each field's bytes to
// Mix. Each step builds on the value before it, so reordering, widening or adding a field changes
// the digest of an unchanged state.
constexpr uint64_t FnvOffset = 14695981039346656037ull;
constexpr uint64_t FnvPrime = 1099511628211ull;

struct THash {
  uint64_t Value = FnvOffset;
};

// The value's bytes, lowest first, whatever the machine's byte order.
void Mix(THash& h, uint64_t v, int bytes) {
  // Two bytes of 0x1234 go in as 0x34, then 0x12.
  for (int i = 0; i < bytes; ++i) {
    h.Value ^= (v >> (8 * i)) & 0xFF;
    h.Value *= FnvPrime;
  }
}
void Mix8(THash& h, uint8_t v) { Mix(h, v, 1); }
// The cast wraps negatives, so -1 goes in as 0xFFFF.
void Mix16(THash& h, int v) { Mix(h, uint16_t(v), 2); }
void Mix32(THash& h, uint32_t v) { Mix(h, v, 4); }

void MixUnit(THash& h, const TUnit& n) {
  for (int v :
       {int(n.Hp),    int(n.MaxHp), int(n.Target), int(n.TargetDist),  int(n.Heading), int(n.Range), int(n.CellX),
        int(n.CellY), int(n.MiniX), int(n.MiniY),  int(n.NearestDist), int(n.Timer),   int(n.X),     int(n.Y),
        int(n.DrawX), int(n.DrawY), int(n.DestX),  int(n.DestY),       int(n.Steps),   int(n.Radius)})
    Mix16(h, v);
  for (uint8_t v : {n.Group, n.Sight, n.Level, n.SelectRadius, n.Damage, n.Owner, n.Kind, n.Speed, n.Product, n.Flash,
                    n.Forced, n.Phase, n.Selected})
    Mix8(h, v);
  Mix32(h, n.Color);
}

void MixSeat(THash& h, const TPlayer& p) {
  for (uint8_t v : {p.Controller, p.Team, p.Level, p.Army}) Mix8(h, v);
  Mix32(h, p.Color);
  Mix32(h, p.Energy);
  Mix16(h, p.BuildCooldown);
  for (int k = 1; k <= 5; ++k) {
    Mix8(h, p.Count[k]);
    Mix8(h, p.SelCount[k]);
  }
}

}  // namespace

uint64_t StateDigest() {
  THash h;
  for (uint16_t i = 1; i <= MaxUnits; ++i) MixUnit(h, Units[i]);
  // Only the queues that hold something, so that a match without any (every match of
  // the computer) hashes as it did before there were queues.
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    const TQueue& q = Queues[i];
    if (q.Count == 0) continue;
    Mix16(h, i);
    Mix8(h, q.Count);
    for (int k = 0; k < q.Count; ++k) Mix8(h, q.Kinds[k]);
  }
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    MixSeat(h, Players[p]);
    Mix8(h, ComputerLevel[p]);
    Mix16(h, StartX[p]);
    Mix16(h, StartY[p]);
    for (const TSighting& s : Sightings[p])
      for (int v : {int(s.MiniX), int(s.MiniY), int(s.X), int(s.Y), int(s.Timer)}) Mix16(h, v);
  }
  for (uint8_t v : {GameMode, PausedBy, LocalPlayer, Phase4, Phase30, Outcome, FogColumn, uint8_t(TickOrderBusy),
                    uint8_t(TankOrderBusy)})
    Mix8(h, v);
  Mix32(h, MatchTime);
  Mix16(h, AlarmCooldown);
  Mix16(h, StepFrames);
  // The generator's next outputs stand for its state: a draw more or less shows.
  std::mt19937 next = RandomGenerator;
  Mix32(h, next());
  Mix32(h, next());
  return h.Value;
}
