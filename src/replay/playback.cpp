// Playback of a replay.
#include "replay/playback.h"

#include <cstdio>
#include <cstring>

#include "core/orders.h"
#include "core/setup.h"
#include "core/version.h"

// Rebuilds a recorded match from the header in Replay, then feeds its records into the game state
// one tick at a time. Replay has to be loaded before StartPlayback; after that the caller
// alternates PlaybackStep with the simulation tick until PlaybackStep returns false. ReplayCursor
// ties the records to the state, so seeking saves and restores the two together.
TReplay Replay;
bool ReplayPlaying = false;
bool ReplayFogFromFile = true;
size_t ReplayCursor = 0;

namespace {

void Apply(const TReplayRecord& rec) {
  const TInput& in = rec.Input;
  TPlayer& P = Players[in.Seat];  // the seat was checked when the file was read
  switch (in.Kind) {
    case InputOrder:
      P.CmdX1 = in.X1, P.CmdY1 = in.Y1, P.CmdX2 = in.X2, P.CmdY2 = in.Y2;
      P.Command = in.Value;
      break;
    case InputController: P.Controller = in.Value; break;
    case InputTeam: P.Team = in.Value; break;
    case InputLevel: P.Level = in.Value; break;
    case InputName: P.Name = rec.Name; break;
    case InputPause: PausedBy = in.Value; break;
    case InputFog:
      if (ReplayFogFromFile) FogEnabled = in.Value != 0;
      break;
    default: break;
  }
}

}  // namespace

void StartPlayback() {
  const TReplayHeader& h = Replay.Header;
  if (h.Version != GameVersion)
    std::fprintf(stderr, "kestrune: the replay was recorded by version %s, this is %s; it may play differently\n",
                 h.Version.c_str(), GameVersion);
  // RecordMatchInput opens no new file while this is set, so it goes up before the match begins.
  ReplayPlaying = true;
  // The file holds all that the network brought in, so the match plays as a single one.
  GameType = GameSingle;
  GameMode = h.Mode;
  LocalPlayer = h.LocalSeat;
  MatchRunning = false;
  ResetMatch();
  ProductionQueues = h.Format >= 2;
  SeedMatch(h.Seed);
  // These counters run on through a reset, so they are set after ResetMatch.
  Phase4 = h.Phase4;
  Phase30 = h.Phase30;
  FogColumn = h.FogColumn;
  FogEnabled = h.FogOn != 0;
  if (!FogEnabled) std::memset(Fog, 2, sizeof Fog);
  PausedBy = h.PausedBy;
  AlarmCooldown = h.AlarmCooldown;
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    const TReplaySeat& s = h.Seats[p];
    TPlayer& P = Players[p];
    P.Controller = s.Controller;
    P.Team = s.Team;
    P.Level = s.Level;
    P.Energy = s.Energy;
    P.BuildCooldown = s.BuildCooldown;
    P.Name = s.Name;
    ComputerLevel[p] = s.ComputerLevel;
  }
  MatchRunning = true;
  StartMatch();
  ReplayCursor = 0;
}

bool PlaybackStep() {
  for (TPlayer& P : Players) P.Command = CmdNone;  // nobody but the replay gives orders
  // InputTick counts the ticks already played: at 0, the records of tick 1 are due.
  const uint32_t tick = InputTick + 1;
  while (ReplayCursor < Replay.Records.size() && Replay.Records[ReplayCursor].Input.Tick <= tick)
    Apply(Replay.Records[ReplayCursor++]);
  // With EndTick 100, the call at InputTick 100 applies records up to tick 101, then returns
  // false.
  return InputTick < Replay.EndTick;
}
