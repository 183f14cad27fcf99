// Notices for the local player's refused orders.
#include "ui/refusals.h"

#include "core/orders.h"
#include "core/state.h"
#include "core/units.h"
#include "ui/notices.h"

namespace {

const char* const KindNames[6] = {"", "Tick", "Tank", "Factory", "Turel", "generator"};

bool OwnSelected(const TUnit& n) { return n.Hp > 0 && n.Owner == LocalPlayer && n.Selected != 0; }

// Orders 3 and 4: silent when one selected Tick can convert, else the first one's reason.
void ExplainBuild(uint8_t kind) {
  const TPlayer& me = Players[LocalPlayer];
  if (me.SelCount[KindTick] == 0) {
    AddNoticef("Select a Tick to build a %s", KindNames[kind]);
    return;
  }
  uint8_t obstacle = BuildPossible;
  for (uint16_t u = 1; u <= MaxUnits; ++u) {
    if (!OwnSelected(Units[u]) || Units[u].Kind != KindTick) continue;
    const uint8_t o = BuildObstacle(u, kind);
    if (o == BuildPossible) return;
    if (obstacle == BuildPossible) obstacle = o;
  }
  switch (obstacle) {
    case BuildCooling: AddNoticef("Build cooldown: %d s", (me.BuildCooldown + 59) / 60); break;
    case BuildTooPoor: AddNoticef("Not enough energy (%s %u)", KindNames[kind], unsigned(Costs[kind])); break;
    case BuildCrowded: AddNotice("Too close to other units to build here"); break;
  }
}

// Orders 5 and 6, over the Factories they go to (the selected ones, or all when none
// is), walked in slot order as the tick walks them, each taking its price while it lasts.
void ExplainProduction(uint8_t kind) {
  const TPlayer& me = Players[LocalPlayer];
  if (me.Count[KindFactory] == 0) {
    AddNoticef("No Factory to make a %s", KindNames[kind]);
    return;
  }
  // The server keeps the queues: a client cannot tell whether a busy Factory has room.
  const bool queues = GameType != GameClient && me.Controller == ControllerHuman;
  const bool all = me.SelCount[KindFactory] == 0;
  uint32_t energy = me.Energy;
  int started = 0, queued = 0, full = 0, busy = 0, poor = 0;
  uint8_t line = 0;  // the length of the last queue that took the product
  for (uint16_t u = 1; u <= MaxUnits; ++u) {
    const TUnit& n = Units[u];
    if (n.Hp <= 0 || n.Owner != LocalPlayer || n.Kind != KindFactory || !(all || n.Selected != 0)) continue;
    if (n.Timer != 0 && !queues) {
      busy += 1;
    } else if (n.Timer != 0 && QueuedCount(u) >= QueueLimit) {
      full += 1;
    } else if (energy < Costs[kind]) {
      poor += 1;
    } else {
      energy -= Costs[kind];
      if (n.Timer == 0) {
        started += 1;
      } else {
        queued += 1;
        line = uint8_t(QueuedCount(u) + 1);
      }
    }
  }
  if (started + queued == 0) {
    // A client's busy Factories may still queue on the server; it says nothing of them.
    if (poor > 0 || (busy > 0 && GameType == GameClient && energy < Costs[kind]))
      AddNoticef("Not enough energy (%s %u)", KindNames[kind], unsigned(Costs[kind]));
    else if (full > 0)
      AddNoticef("Queue full (%u)", unsigned(QueueLimit));
    else if (busy > 0 && GameType != GameClient)
      AddNotice(all ? "Every Factory is busy" : "Factory busy");
    return;
  }
  if (me.Army >= ArmyLimit)
    AddNoticef("Army limit reached (%u): the %s waits", unsigned(ArmyLimit), KindNames[kind]);
  else if (started == 0 && queued == 1)
    AddNoticef("Factory busy: queued (%u)", unsigned(line));
  else if (started == 0)
    AddNoticef("Factories busy: queued at %d", queued);
}

}  // namespace

void ExplainOrder(uint8_t code) {
  if (!MatchRunning) return;  // the lobby's view: no order does anything yet
  if (PausedBy != 0) {
    AddNotice("Paused: no orders until the game goes on");
    return;
  }
  if (GameType == GameSingle && Outcome != 0) {  // the match stands until Reset
    AddNotice("The match is over: Reset for a new one");
    return;
  }
  const TPlayer& me = Players[LocalPlayer];
  switch (code) {
    case CmdBuildFactory: ExplainBuild(KindFactory); break;
    case CmdBuildTurel: ExplainBuild(KindTurel); break;
    case CmdProduceTick: ExplainProduction(KindTick); break;
    case CmdProduceTank: ExplainProduction(KindTank); break;
    case CmdBuyUpgrade:
      if (me.Energy < UpgradeCost(me.Level)) AddNoticef("Upgrade needs %u energy", unsigned(UpgradeCost(me.Level)));
      break;
  }
}
