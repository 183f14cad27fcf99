// Orders, production and economy.
#include "core/orders.h"

#include <cmath>
#include <utility>

#include "core/grid.h"
#include "core/services.h"
#include "core/state.h"
#include "core/units.h"

namespace {

constexpr int16_t BuildCooldownTicks = 120;

bool InRect(const TUnit& n, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return x1 - n.Radius <= n.DrawX && n.DrawX <= x2 + n.Radius && y1 - n.Radius <= n.DrawY && n.DrawY <= y2 + n.Radius;
}

bool NothingSelected(const TPlayer& p) {
  for (int k = 1; k <= 5; ++k)
    if (p.SelCount[k] != 0) return false;
  return true;
}

// The Tick becomes a building of `kind` in place.
void ConvertTick(uint16_t t, uint8_t kind) {
  TUnit& n = Units[t];
  TPlayer& p = Players[n.Owner];
  p.BuildCooldown = BuildCooldownTicks;
  p.Energy -= Costs[kind];
  p.Count[KindTick] -= 1;
  n.Kind = kind;
  p.Count[kind] += 1;
  n.DrawX = n.DestX = n.X;
  n.DrawY = n.DestY = n.Y;
  n.Target = 0;
  n.TargetDist = NoTarget;
  n.Timer = 0;
  n.Flash = 30;
  ComputeStats(t);
}

// Refund for a building, in proportion to its remaining health.
uint32_t HealthShare(const TUnit& n, int price) { return uint32_t(std::trunc(double(price) * n.Hp / n.MaxHp)); }

int16_t BuildTime(uint8_t kind) { return kind == KindTick ? TickBuildTime : TankBuildTime; }

// Factory f starts on a product it can pay for.
void StartProduct(uint16_t f, uint8_t kind) {
  TPlayer& p = Players[Units[f].Owner];
  if (p.Energy < Costs[kind]) return;
  Units[f].Product = kind;
  Units[f].Timer = BuildTime(kind);
  p.Energy -= Costs[kind];
}

// A busy Factory takes a product into its queue, paid now, while there is room.
void QueueProduct(uint16_t f, uint8_t kind) {
  TQueue& q = Queues[f];
  TPlayer& p = Players[Units[f].Owner];
  if (q.Count >= QueueLimit || p.Energy < Costs[kind]) return;
  q.Kinds[q.Count++] = kind;
  p.Energy -= Costs[kind];
}

// The production orders for one Factory: start when idle, cancel when busy, and
// queue when busy for a human seat only (the computer plays as it was tuned, without).
void FactoryOrder(uint16_t f, uint8_t c) {
  const uint8_t kind = c == CmdProduceTick ? KindTick : (c == CmdProduceTank ? KindTank : 0);
  if (Units[f].Timer == 0) {
    if (kind != 0) StartProduct(f, kind);
  } else if (kind != 0) {
    if (ProductionQueues && Players[Units[f].Owner].Controller == ControllerHuman) QueueProduct(f, kind);
  } else if (c == CmdCancelProduction) {
    CancelProduction(f);
  }
}

}  // namespace

void IssueCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code, uint8_t player) {
  if (PausedBy != 0) return;                           // no orders while the game is paused
  if (GameType == GameSingle && Outcome != 0) return;  // nor once the match is decided: it stands until Reset
  if (GameType != GameClient) {
    TPlayer& p = Players[player];
    p.CmdX1 = x1, p.CmdY1 = y1, p.CmdX2 = x2, p.CmdY2 = y2;
    p.Command = code;  // replaces an order the tick has not run yet
  } else {
    SendCommand(x1, y1, x2, y2, code);  // the server stores it in this machine's seat
  }
  const TPlayer& p = Players[player];
  if (player == LocalPlayer && p.SelCount[KindTick] + p.SelCount[KindTank] + p.SelCount[KindFactory] > 0) {
    if (code == CmdMove) AddEffect(x1, y1, 1, 25);
    if (code == CmdForcedMove) AddEffect(x1, y1, 2, 25);
  }
}

void ExecuteOrder(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, uint8_t p) {
  TPlayer& pl = Players[p];
  if (c == CmdBuyUpgrade) {
    BuyUpgrade(p);
    return;
  }
  if (SelectionOrder(c)) {
    SelectUnits(x1, y1, x2, y2, c, p);
    return;
  }
  for (uint16_t u = 1; u <= MaxUnits; ++u) {
    TUnit& n = Units[u];
    if (n.Hp <= 0 || n.Owner != p) continue;
    // Production orders go to the selected Factories, or to every Factory when none is
    // counted as selected; to each once, since a second would queue or cancel again.
    if (n.Kind == KindFactory && (n.Selected || pl.SelCount[KindFactory] == 0)) FactoryOrder(u, c);

    if (!n.Selected) continue;
    if (n.Kind != KindTurel && (c == CmdMove || c == CmdForcedMove)) {
      n.DestX = x1;
      n.DestY = y1;
      n.Forced = c == CmdForcedMove;
    }
    if (n.Kind == KindTick) {
      if (c == CmdBuildFactory) BuildFactory(u);
      if (c == CmdBuildTurel) BuildTurel(u);
    }
    if (c == CmdDismantle) Dismantle(u);
  }
}

bool SelectionOrder(uint8_t c) {
  return (c >= CmdSelectRect && c <= CmdAddKind) || AssignsGroup(c) || SelectsGroup(c) || AddsGroup(c);
}

void SelectUnits(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t c, uint8_t p) {
  const TPlayer& pl = Players[p];
  if (c == CmdSelectRect || c == CmdAddRect) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
  // The selection counts are those of the previous tick's unit pass: the selection as
  // it stood before this order.
  uint8_t want = 0;
  if (pl.SelCount[KindTick] == 1) want = KindTick;
  if (pl.SelCount[KindTank] == 1) want = KindTank;
  if (pl.SelCount[KindFactory] == 1) want = KindFactory;
  if (pl.SelCount[KindTurel] == 1) want = KindTurel;
  const bool nothingSelected = NothingSelected(pl);

  for (uint16_t u = 1; u <= MaxUnits; ++u) {
    TUnit& n = Units[u];
    if (n.Hp <= 0 || n.Owner != p) continue;
    if (c == CmdSelectRect) n.Selected = InRect(n, x1, y1, x2, y2);
    if (c == CmdAddRect && !n.Selected) n.Selected = InRect(n, x1, y1, x2, y2);
    if (n.Kind != KindGenerator && (c == CmdSelectKind || (c == CmdAddKind && !n.Selected)))
      n.Selected = InRect(n, x1, y1, x2, y2) && n.Kind == want;

    if (nothingSelected && AssignsGroup(c) && n.Group == c - CmdAssignGroup) n.Group = 0;
    if (SelectsGroup(c)) n.Selected = n.Group == c - CmdSelectGroup;
    if (AddsGroup(c) && !n.Selected) n.Selected = n.Group == c - CmdAddGroup;
    if (n.Selected && AssignsGroup(c)) n.Group = uint8_t(c - CmdAssignGroup);
  }
}

void OrderTick(uint16_t f) { StartProduct(f, KindTick); }

void OrderTank(uint16_t f) { StartProduct(f, KindTank); }

void CancelProduction(uint16_t f) {
  TUnit& n = Units[f];
  TQueue& q = Queues[f];
  if (q.Count > 0) {  // the last in line goes first; the product under way stays
    q.Count -= 1;
    Players[n.Owner].Energy += Costs[q.Kinds[q.Count]];
    return;
  }
  Players[n.Owner].Energy += ProductPrice(n);
  n.Product = 0;
  n.Timer = 0;
}

void StartQueued(uint16_t f) {
  TQueue& q = Queues[f];
  if (q.Count == 0) return;
  const uint8_t kind = q.Kinds[0];
  q.Count -= 1;
  for (int i = 0; i < q.Count; ++i) q.Kinds[i] = q.Kinds[i + 1];
  Units[f].Product = kind;
  Units[f].Timer = BuildTime(kind);
}

uint16_t QueuedFor(uint8_t p, uint8_t kind) {
  uint16_t all = 0, selected = 0;
  bool anySelected = false;
  for (uint16_t u = 1; u <= MaxUnits; ++u) {
    const TUnit& n = Units[u];
    if (n.Hp <= 0 || n.Owner != p || n.Kind != KindFactory) continue;
    uint16_t k = 0;
    for (int i = 0; i < Queues[u].Count; ++i) k += Queues[u].Kinds[i] == kind;
    all += k;
    if (n.Selected) {
      anySelected = true;
      selected += k;
    }
  }
  return anySelected ? selected : all;
}

uint8_t BuildObstacle(uint16_t t, uint8_t kind) {
  const TPlayer& p = Players[Units[t].Owner];
  // a Factory wants 52 pixels free round the Tick; a Turel may overlap its neighbours by 5
  const int16_t room = kind == KindFactory ? 52 : -5;
  if (p.BuildCooldown != 0) return BuildCooling;
  if (p.Energy < Costs[kind]) return BuildTooPoor;
  if (Units[t].NearestDist < room) return BuildCrowded;
  return BuildPossible;
}

void BuildFactory(uint16_t t) {
  if (BuildObstacle(t, KindFactory) != BuildPossible) return;
  ConvertTick(t, KindFactory);  // Forced stays: it becomes the move mode of the products
}

void BuildTurel(uint16_t t) {
  if (BuildObstacle(t, KindTurel) != BuildPossible) return;
  ConvertTick(t, KindTurel);
  Units[t].Forced = 0;
}

void RevertToTick(uint16_t u) {
  TUnit& n = Units[u];
  TPlayer& p = Players[n.Owner];
  p.Count[n.Kind] -= 1;
  n.Kind = KindTick;
  p.Count[KindTick] += 1;
  PlaySound(SoundExplode, u);
  n.DrawX = n.DestX = n.X;
  n.DrawY = n.DestY = n.Y;
  n.Forced = 0;
  n.Target = 0;
  n.TargetDist = NoTarget;
  n.Timer = 0;
  Queues[u].Count = 0;  // a Tick makes nothing; whoever dismantles refunds the queue first
  ComputeStats(u);
}

void Dismantle(uint16_t u) {
  TUnit& n = Units[u];
  TPlayer& p = Players[n.Owner];
  switch (n.Kind) {
    case KindFactory: {
      uint32_t refund = HealthShare(n, 150);
      if (n.Timer > 0) refund += ProductPrice(n);
      refund += TakeBackQueue(u);
      p.BuildCooldown = BuildCooldownTicks;
      AddEffect(n.DrawX, n.DrawY, 0, BlastSize[KindFactory]);
      RevertToTick(u);
      p.Energy += refund;
      break;
    }
    case KindTurel: {
      const uint32_t refund = HealthShare(n, 75);
      p.BuildCooldown = BuildCooldownTicks;
      AddEffect(n.DrawX, n.DrawY, 0, BlastSize[KindTurel]);
      RevertToTick(u);
      p.Energy += refund;
      break;
    }
    case KindGenerator:
      p.Count[KindGenerator] -= 1;
      n.Owner = 0;
      FileUnit(u);
      Players[0].Count[KindGenerator] += 1;
      UpdateColor(u);
      AddEffect(n.DrawX, n.DrawY, 0, BlastSize[KindGenerator]);
      PlaySound(SoundExplode, u);
      n.Selected = 0;
      break;
  }
}

void GeneratorIncome(uint16_t g) {
  TUnit& n = Units[g];
  TPlayer& p = Players[n.Owner];
  if (p.Army == 0) {  // a seat without army loses its generators to the neutral seat
    Dismantle(g);
    return;
  }
  n.Timer = 60;
  p.Energy += 10;
  n.Hp = int16_t(n.Hp - 10);
  if (n.Hp <= 0) {
    if (n.Hp < 0) {
      p.Energy -= uint32_t(-n.Hp);
      n.Hp = 0;
    }
    KillUnit(g);
  }
  UpdateColor(g);
}
