// Continuing a match from its replay.
#include "replay/resume.h"

#include "core/digest.h"
#include "core/messages.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "core/version.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/seek.h"

namespace {

// What the match shows, not what it decides: the catch-up drew no frame to age them.
void ClearShownOnly() {
  for (TEffect& e : Effects) e.Timer = 0;
  DrawCount = 0;
  BeamCount = 0;
  ClearMessages();
}

// Why the file cannot be continued, found before anything of it is played; empty when it can.
std::string Unloadable(const std::string& path, uint8_t gameType) {
  std::string reason;
  if (!LoadReplay(path, Replay, reason)) return reason;  // it names the file already
  const TReplayHeader& h = Replay.Header;
  if (h.Version != GameVersion) return path + " was recorded by version " + h.Version + "; this is " + GameVersion;
  if (h.GameType == gameType) return "";
  return path + (h.GameType == GameSingle ? " is of a single-player match; the game continues it"
                                          : " is of a LAN match; kestrune-server --continue continues it");
}

// Why the match played to the replay's end cannot go on, or empty when it can.
std::string Unplayable() {
  if (GameType == GameSingle && Outcome != 0) return "was played to its outcome";  // a server plays on past one
  if (Replay.Ended && StateDigest() != Replay.EndDigest) return "does not play to the state recorded at its end";
  return "";
}

}  // namespace

bool ContinueMatch(const std::string& path, uint8_t gameType, std::string& reason) {
  reason = Unloadable(path, gameType);
  if (!reason.empty()) {
    if (UnfinishedMatch == path) UnfinishedMatch.clear();
    return false;
  }
  const uint8_t type = GameType, mode = GameMode, seat = LocalPlayer;
  ReplayFogFromFile = true;
  StartPlayback();
  ReplaySeeking = true;  // nothing of the catch-up is heard or marked
  while (PlaybackStep()) SimTick();
  ReplaySeeking = false;
  ReplayPlaying = false;
  GameType = gameType;
  const std::string why = Unplayable();
  if (why.empty() && ResumeRecording(path, Replay.ContinueAt)) {
    ClearShownOnly();
    PausedBy = LocalPlayer;  // the player takes up the match when he is ready
    return true;
  }
  reason = path + (why.empty() ? " cannot be written" : " " + why);
  if (UnfinishedMatch == path) UnfinishedMatch.clear();
  GameType = type, GameMode = mode, LocalPlayer = seat;
  MatchRunning = false;
  ResetMatch();
  return false;
}
