// The simulation tick in its fixed order, and the frame pacing rule.
#include "core/tick.h"

#include <algorithm>

#include "core/combat.h"
#include "core/fog.h"
#include "core/inputs.h"
#include "core/movement.h"
#include "core/orders.h"
#include "core/services.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/units.h"

namespace {

// Both counters run in every state, also in the lobby and while paused.
void CountPhases() {
  Phase4 = uint8_t((Phase4 + 1) % 4);
  Phase30 = uint8_t((Phase30 + 1) % 30);
}

}  // namespace

void SimTick() {
  CountPhases();
  if (AlarmCooldown > 0) AlarmCooldown -= 1;
  if (GameType == GameClient) ClientNetworkStep();  // applies what the server sent
  PlayerPass();
  if (PausedBy == 0) FadeFog();
  if (MatchRunning) {
    UnitPass();
    if (GameType != GameClient && PausedBy == 0) MatchTime += 1;
  }
  if (GameType == GameServer) ServerNetworkStep();  // takes in orders, sends this tick's state
}

void StandingTick() {
  CountPhases();
  ShowStandingUnits();
}

void PlayerPass() {
  if (MatchRunning) NoteMatchInputs();
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    TPlayer& P = Players[p];
    if (P.Controller == ControllerHuman && p != LocalPlayer && GameType == GameServer) {
      P.Silence += 1;
      if (P.Silence >= SilenceLimit) {
        P.Controller = MatchRunning ? ControllerComputer : ControllerClosed;
        SetSeatController(p);
      }
    }
    // Here the seat's controller is what this tick plays it with, whoever changed it.
    if (MatchRunning) NoteSeatInputs(p);
    if (P.Controller == ControllerClosed || !MatchRunning) continue;
    if (P.Command != CmdNone) {
      // at most one order per seat and tick; a later one written meanwhile replaced it
      NoteOrder(p);
      ExecuteOrder(P.CmdX1, P.CmdY1, P.CmdX2, P.CmdY2, P.Command, p);
      P.Command = CmdNone;
    }
    if (GameType != GameClient) {
      if (P.Controller == ControllerComputer && Phase30 == 1) BuyUpgrade(p);
      if (P.BuildCooldown > 0) P.BuildCooldown -= 1;
    }
    for (int k = 1; k <= 5; ++k) P.SelCount[k] = 0;  // the unit pass counts them again
  }
  if (MatchRunning) {
    if (Phase30 == 0) {
      if (GameMode == ModeCoop && Players[0].Army > 0) {
        if (Players[0].Energy < 1000) Players[0].Energy += 1000;
        RaiseHordeLevel();
      }
      CheckOutcome();
    }
    SettleInputs();
    for (auto& team : Sightings)
      for (TSighting& s : team)
        if (s.Timer > 0) s.Timer -= 1;
  }
  TickOrderBusy = false;
  TankOrderBusy = false;
}

void UnitPass() {
  BeginScans();
  // Slot order matters: a unit sees this tick's moves, kills and captures of lower
  // slots and the previous tick's of higher ones.
  for (uint16_t i = 1; i <= MaxUnits; ++i) {
    if (Units[i].Hp <= 0) continue;
    if (PausedBy == 0) {
      CheckTarget(i);
      Move(i);
      // the scan runs at the unit's phase, and right after each jump
      if (Phase30 == Units[i].Phase || Units[i].Steps == 7) Scan(i);
      Act(i);
    }
    Present(i);
  }
  EndScans();
}

void CheckOutcome() {
  int friendly = 0, hostile = 0;
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    if (SameTeam(p, LocalPlayer))
      friendly += Players[p].Army;
    else
      hostile += Players[p].Army;
  }
  if (GameType == GameClient && !ArmiesArrived) {
    // Before the server's records come in, both sides count nothing.
    if (friendly == 0 || hostile == 0) return;
    ArmiesArrived = true;
  }
  Outcome = 0;
  if (friendly == 0) Outcome = 1;
  if (hostile == 0) Outcome = 2;  // when both sides are empty the local team has won
}

void RaiseHordeLevel() {
  int sum = 0;
  for (uint8_t p = 1; p <= MaxSeat; ++p) sum += 15 * Players[p].Level + Players[p].Army;
  // Twelve strong seats can push h past what a level byte holds; the horde then stays
  // at the top level instead of wrapping down.
  const int h = std::min(sum / 26, 255);
  if (Players[0].Level < h) Players[0].Level = uint8_t(h);
}

uint32_t FrameDelay(uint32_t elapsed) { return elapsed < 16 ? 16 - elapsed : 1; }
