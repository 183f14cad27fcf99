// Unit kinds, stats, creation and death.
#include "core/units.h"

#include <cmath>

#include "core/fog.h"
#include "core/grid.h"
#include "core/movement.h"
#include "core/palette.h"
#include "core/services.h"
#include "core/summary.h"

void ComputeStats(uint16_t u) {
  TUnit& n = Units[u];
  const TPlayer& o = Players[n.Owner];
  if (n.Level != o.Level) {
    n.Level = o.Level;
    n.Flash = 30;  // an upgraded unit flashes
  }
  const int L = n.Level;
  switch (n.Kind) {
    case KindTick:
      n.MaxHp = int16_t(L + 150), n.Radius = 15, n.SelectRadius = 16, n.Range = 160;
      n.Speed = uint8_t(L + 10), n.Damage = uint8_t(L + 50);
      break;
    case KindTank:
      n.MaxHp = int16_t(L + 80), n.Radius = 16, n.SelectRadius = 17, n.Range = 175;
      n.Speed = uint8_t(L + 10), n.Damage = uint8_t(L + 11);
      break;
    case KindFactory:  // a Factory never fires; its Damage keeps whatever it held
      n.MaxHp = int16_t(5 * L + 1000), n.Radius = 36, n.SelectRadius = 38, n.Range = 254;
      n.Speed = 0;
      break;
    case KindTurel:
      n.MaxHp = int16_t(5 * L + 300), n.Radius = 15, n.SelectRadius = 17, n.Range = 254;
      n.Speed = 0, n.Damage = uint8_t(L + 17);
      break;
    case KindGenerator:
      n.MaxHp = 3000, n.Radius = 23, n.SelectRadius = 28, n.Range = 120;
      n.Speed = 0;
      break;
  }
  n.Sight = uint8_t((n.Range + 40) / 80);
  NoteBody(u);
  if (GameType != GameClient) n.Hp = n.MaxHp;  // a client keeps the Hp the server sent
  UpdateColor(u);
}

void UpdateColor(uint16_t u) {
  TUnit& n = Units[u];
  float ratio = n.MaxHp != 0 ? float(double(n.Hp) / n.MaxHp) : 0.0f;
  if (ratio < 0.15f) ratio = 0.15f;
  // A client can hear of more hit points than its own stats allow (the server's level is
  // ahead, or the datagram lies): full colour, never a channel overflowing its byte.
  if (ratio > 1.0f) ratio = 1.0f;
  const uint32_t c = Players[n.Owner].Color;
  auto part = [ratio](uint32_t v) { return uint8_t(std::trunc((v & 0xFF) * ratio)); };
  n.Color = PackColor(part(c >> 24), part(c >> 16), part(c >> 8), 255);
}

void ResetUnitState(uint16_t u) {
  TUnit& n = Units[u];
  n.Heading = 0;
  n.Target = 0;
  n.TargetDist = NoTarget;
  n.Timer = 0;
  n.NearestDist = 0;
  n.Product = 0;
  Queues[u].Count = 0;
  n.Group = 0;
  n.Flash = 30;
  ComputeStats(u);
  UpdateCell(u);
  UpdateMini(u);
}

uint16_t CreateUnit(int16_t x, int16_t y, uint8_t kind, uint8_t owner) {
  TPlayer& p = Players[owner];
  if (p.Army >= ArmyLimit) return 0;  // tested for every kind, generators included
  uint16_t s = 1;
  while (s <= MaxUnits && Units[s].Hp != 0) ++s;
  if (s > MaxUnits) return 0;
  TUnit& n = Units[s];
  n.Phase = uint8_t(s % 30);
  n.X = n.DrawX = n.DestX = x;
  n.Y = n.DrawY = n.DestY = y;
  n.Kind = kind;
  n.Owner = owner;
  n.Selected = 0;
  ResetUnitState(s);
  FileUnit(s);
  // Count holds every live unit of a kind, generators too; Army leaves generators out.
  if (kind != KindGenerator) p.Army += 1;
  p.Count[kind] += 1;
  return s;
}

void KillUnit(uint16_t u) {
  TUnit& n = Units[u];
  TPlayer& p = Players[n.Owner];
  if (n.Kind == KindFactory) {
    if (n.Timer > 0) p.Energy += ProductPrice(n);
    p.Energy += TakeBackQueue(u);
  }
  n.Hp = 0;
  FileUnit(u);
  AddEffect(n.DrawX, n.DrawY, 0, BlastSize[n.Kind]);
  if (n.Kind > KindTick) PlaySound(SoundExplode, u);
  if (n.Kind != KindGenerator) {
    p.Army -= 1;
    SeatRecords[n.Owner].UnitsLost += 1;
  }
  p.Count[n.Kind] -= 1;
}

uint32_t ProductPrice(const TUnit& f) { return f.Product == KindTick || f.Product == KindTank ? Costs[f.Product] : 0; }

uint32_t TakeBackQueue(uint16_t f) {
  TQueue& q = Queues[f];
  uint32_t price = 0;
  for (int i = 0; i < q.Count; ++i) price += Costs[q.Kinds[i]];
  q.Count = 0;
  return price;
}

void BuyUpgrade(uint8_t p) {
  TPlayer& pl = Players[p];
  const uint32_t cost = UpgradeCost(pl.Level);
  if (pl.Energy >= cost) {
    pl.Level += 1;
    pl.Energy -= cost;
  }
}

void ApplyUnitUpdate(uint16_t u, const TUnit& previous) {
  const TUnit& o = previous;
  TUnit& n = Units[u];
  FileUnit(u);  // the record may have moved, died or come to life
  if (o.Hp > 0) {
    if (o.Kind != KindGenerator) Players[o.Owner].Army -= 1;
    Players[o.Owner].Count[o.Kind] -= 1;
  }
  if (n.Hp <= 0) {
    if (o.Hp > 0) {
      AddEffect(n.DrawX, n.DrawY, 0, BlastSize[n.Kind]);
      if (n.Kind > KindTick) PlaySound(SoundExplode, u);
    }
    return;
  }
  if (o.Kind != n.Kind) {
    ResetUnitState(u);
    if (o.Hp > 0) {
      const bool wasBuilding = o.Kind == KindFactory || o.Kind == KindTurel;
      const bool isBuilding = n.Kind == KindFactory || n.Kind == KindTurel;
      if (o.Kind == KindTick && isBuilding) n.Steps = 1;  // the building shows at once
      if (n.Kind == KindTick && wasBuilding) {
        AddEffect(n.DrawX, n.DrawY, 0, BlastSize[o.Kind]);
        PlaySound(SoundExplode, u);
      }
    }
  }
  if (n.Owner != o.Owner) {
    if (n.Kind == KindGenerator && n.Owner == 0) {
      PlaySound(SoundExplode, u);
      AddEffect(n.DrawX, n.DrawY, 0, BlastSize[KindGenerator]);
    }
    UpdateColor(u);
  }
  if (n.Hp != o.Hp) {
    UpdateColor(u);
    if (!CameraCentred && n.Kind == KindFactory && n.Owner == LocalPlayer) {
      CameraX = int16_t(n.X - 480);
      CameraY = int16_t(n.Y - 300);
      CameraCentred = true;  // a joining client looks at its own base once
    }
  }
  if (n.Kind != KindGenerator) Players[n.Owner].Army += 1;
  Players[n.Owner].Count[n.Kind] += 1;
}
