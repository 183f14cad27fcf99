// Scan, targeting and combat.
#include "core/combat.h"

#include "ai/computer.h"
#include "core/movement.h"
#include "core/orders.h"
#include "core/services.h"
#include "core/state.h"
#include "core/summary.h"
#include "core/units.h"

namespace {

constexpr int16_t TickReach = 10;  // a Tick must all but touch what it strikes

bool IsMobile(const TUnit& n) { return n.Speed > 0; }

void DropTarget(TUnit& n) {
  n.Target = 0;
  n.TargetDist = NoTarget;
}

}  // namespace

void CheckTarget(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Forced) DropTarget(n);
  if (n.Target == 0) return;
  const TUnit& t = Units[n.Target];
  const int16_t d = EdgeDistance(n, t);
  n.TargetDist = d;
  if (d >= n.Range || t.Hp <= 0 || SameTeam(n.Owner, t.Owner) ||
      (n.Kind == KindTick && IsMobile(t) && d > TickReach))
    DropTarget(n);
}

void Scan(uint16_t u) {
  TUnit& n = Units[u];
  if (n.Kind != KindGenerator && n.Level != Players[n.Owner].Level) ComputeStats(u);
  n.NearestDist = NoTarget;
  int16_t best = NoTarget;
  uint16_t nearest = 0;
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    if (i == u || Units[i].Hp <= 0) continue;
    const int16_t d = EdgeDistance(n, Units[i]);
    if (GameType != GameClient && d < n.NearestDist) n.NearestDist = d;
    if (d < best) {
      nearest = i;
      best = d;
    }
    ConsiderTarget(u, i, d);
  }
  if (nearest > 0 && n.Speed > 0) Separate(u, nearest, best);
  if (GameType != GameClient && Players[n.Owner].Controller == ControllerComputer) ComputerDecide(u);
}

void ConsiderTarget(uint16_t u, uint16_t o, int16_t d) {
  TUnit& n = Units[u];
  const TUnit& t = Units[o];
  if (d >= n.Range || SameTeam(n.Owner, t.Owner)) return;
  if (n.Kind != KindTick && t.Kind == KindGenerator) return;
  if (t.Kind != KindGenerator) {
    TSighting& s = Sightings[Players[n.Owner].Team][t.Owner];
    if (s.Timer == 0) {
      if (SameTeam(n.Owner, LocalPlayer)) {
        if (AlarmCooldown == 0) PlaySound(SoundAlarm, 0);
        AlarmCooldown = 120;
      }
      s = TSighting{t.MiniX, t.MiniY, t.X, t.Y, 80};
    }
  }
  if (n.Forced) return;
  if (n.Kind == KindTick && IsMobile(t) && d > TickReach) return;
  if ((n.Kind == KindTank || n.Kind == KindTurel) && n.Timer > 0) return;
  if (d > n.TargetDist) return;
  n.Target = o;  // equality replaces, so the higher slot wins a tie
  n.TargetDist = d;
}

void Act(uint16_t u) {
  TUnit& n = Units[u];
  TPlayer& p = Players[n.Owner];
  if (n.Timer > 0) {
    n.Timer -= 1;
    if (n.Visibility == 2) {
      if (n.Kind == KindTick && n.Timer == 15) PlaySound(SoundTickA, u);
      if (n.Kind == KindTank && n.Timer == 34) PlaySound(SoundTLaser, u);
      if (n.Kind == KindTurel && n.Timer == 45) PlaySound(SoundLighting2, u);
    }
    if (n.Timer == 0 && n.Kind == KindFactory) {
      if (p.Army >= ArmyLimit) {
        n.Timer = 59;  // the product waits and is tried again
      } else if (GameType != GameClient && (n.Product == KindTick || n.Product == KindTank)) {
        // only a Tick or a Tank ever comes out; any other kind would spoil the counters
        const uint16_t c = CreateUnit(n.X, n.Y, n.Product, n.Owner);
        if (c > 0) {
          SeatRecords[n.Owner].UnitsMade += 1;
          Units[c].DestX = n.DestX;
          Units[c].DestY = n.DestY;
          Units[c].Forced = n.Forced;
        }
      }
    }
    return;
  }
  if (n.Target > 0) {
    if (n.Kind == KindTank || n.Kind == KindTurel) {
      n.Timer = n.Kind == KindTank ? 35 : 50;
      Hit(u, n.Target);
    } else if (n.Kind == KindTick && n.Steps < 2 && n.TargetDist <= TickReach) {
      n.Timer = 30;
      const uint16_t v = n.Target;
      Hit(u, v);
      n.Heading = HeadingTo(n.DrawX, n.DrawY, Units[v].DrawX, Units[v].DrawY);
    }
  }
  if (GameType != GameClient && n.Kind == KindGenerator && n.Owner > 0) GeneratorIncome(u);
}

void Hit(uint16_t a, uint16_t v) {
  if (GameType == GameClient) return;
  TUnit& att = Units[a];
  TUnit& vic = Units[v];
  if (vic.Kind == KindGenerator) {  // a Tick's first blow takes a generator, whoever held it
    Players[vic.Owner].Count[KindGenerator] -= 1;
    Players[att.Owner].Count[KindGenerator] += 1;
    NoteGeneratorsHeld(att.Owner);
    vic.Owner = att.Owner;
    vic.Selected = 0;
    UpdateColor(v);
    return;
  }
  int dmg = att.Damage;
  if (att.Kind == KindTurel) {
    if (vic.Kind == KindTick)
      dmg = dmg - dmg / 3;
    else if (vic.Speed == 0)
      dmg = 3 * dmg;
  }
  if (att.Kind == KindTank && vic.Kind == KindTick) dmg = dmg + dmg / 2;
  vic.Hp = int16_t(vic.Hp - dmg);
  if (vic.Hp <= 0) {
    KillUnit(v);
    att.Target = 0;
    att.TargetDist = NoTarget;
  }
  UpdateColor(v);
}
