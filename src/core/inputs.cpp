// The inputs that decide a match, as the tick takes them.
#include "core/inputs.h"

#include <string>

#include "core/services.h"
#include "core/state.h"

bool InputsOpen = false;
uint32_t InputTick = 0;

namespace {

// What was last handed out: a value differing from these was set from outside.
struct TSeatInputs {
  uint8_t Controller, Team, Level;
  std::string Name;
};
TSeatInputs LastSeat[MaxSeat + 1];
uint8_t LastPausedBy = 0;
bool LastFog = true;

void Hand(uint8_t kind, uint8_t seat, uint8_t value) { TakeInput(TInput{InputTick, seat, kind, value, 0, 0, 0, 0}); }

void SettleSeat(uint8_t p) {
  const TPlayer& P = Players[p];
  LastSeat[p].Controller = P.Controller;
  LastSeat[p].Team = P.Team;
  LastSeat[p].Level = P.Level;
  LastSeat[p].Name = P.Name;
}

// Hands out every value that differs from what was last handed out.
void NoteChanges() {
  if (PausedBy != LastPausedBy) Hand(InputPause, 0, PausedBy);
  if (FogEnabled != LastFog) Hand(InputFog, 0, FogEnabled);
  LastPausedBy = PausedBy;
  LastFog = FogEnabled;
}

}  // namespace

void BeginInputs() {
  if (InputsOpen) EndInputs();
  if (GameType == GameClient) return;  // the server runs a client's match and records it
  InputsOpen = true;
  InputTick = 0;
  for (uint8_t p = 0; p <= MaxSeat; ++p) SettleSeat(p);
  LastPausedBy = PausedBy;
  LastFog = FogEnabled;
  Hand(InputBegin, 0, 0);
}

void NoteMatchInputs() {
  if (!InputsOpen) return;
  InputTick += 1;
  Hand(InputClock, 0, 0);
  NoteChanges();
}

void NoteSeatInputs(uint8_t p) {
  if (!InputsOpen) return;
  const TPlayer& P = Players[p];
  TSeatInputs& last = LastSeat[p];
  if (P.Controller != last.Controller) Hand(InputController, p, P.Controller);
  if (P.Team != last.Team) Hand(InputTeam, p, P.Team);
  if (P.Level != last.Level) Hand(InputLevel, p, P.Level);
  if (P.Name != last.Name) Hand(InputName, p, 0);
  SettleSeat(p);
}

void NoteOrder(uint8_t p) {
  if (!InputsOpen) return;
  const TPlayer& P = Players[p];
  TakeInput(TInput{InputTick, p, InputOrder, P.Command, P.CmdX1, P.CmdY1, P.CmdX2, P.CmdY2});
}

void SettleInputs() {
  if (!InputsOpen) return;
  for (uint8_t p = 0; p <= MaxSeat; ++p) LastSeat[p].Level = Players[p].Level;
}

void EndInputs() {
  if (!InputsOpen) return;
  InputTick += 1;
  NoteChanges();
  for (uint8_t p = 0; p <= MaxSeat; ++p) NoteSeatInputs(p);
  InputTick -= 1;
  Hand(InputEnd, 0, 0);
  InputsOpen = false;
}
