// kestrune-sim: plays a match between computer seats without a window and prints
// what became of every seat.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/computer.h"
#include "core/digest.h"
#include "core/inputs.h"
#include "core/state.h"
#include "core/tick.h"
#include "frame/world.h"
#include "match.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "shot.h"

namespace {

constexpr uint32_t ProgressEvery = 10000;

const char Usage[] =
    "usage: kestrune-sim [options]\n"
    "  --seats N        seats 1..N play, the others are closed (1..12, default 4; Coop plays all 12)\n"
    "  --mode M         melee or coop (default melee)\n"
    "  --idle           the local seat 1 is an idle human instead of a computer seat\n"
    "  --seed N         seed of the random generator (default 1)\n"
    "  --ticks N        tick limit (default 100000)\n"
    "  --until-outcome  stop at the first tick with a decided outcome\n"
    "  --quiet          no progress lines\n"
    "  --record FILE    write the replay of the match into FILE\n"
    "  --replay FILE    play the replay in FILE instead of a match of its own (no match options;\n"
    "                   with --record, write it anew as the simulation now plays it)\n"
    "  --level L        the level of every computer seat: easy, normal or hard (default normal)\n"
    "  --level SEAT=L   the level of one seat 0..12; repeatable; all --level options apply in order\n"
    "  --shot FILE      write the world view after the last tick as a BMP file (graphics from\n"
    "                   the working directory's graphics folder)\n"
    "  --at N           take the shot after tick N (plays N ticks, like --ticks N)\n"
    "  --centre X,Y     centre the view on the world point X,Y (0..5000)\n"
    "  --centre-seat N  centre the view on seat N's first Factory (0..12, default 1)\n"
    "  --fog on|off     the fog seen by seat 1's team, or the whole map lit (default on)\n";

bool ParseNumber(const char* text, uint32_t low, uint32_t high, uint32_t& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || v < low || v > high) return false;
  value = uint32_t(v);
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kestrune-sim: %s\n%s", message.c_str(), Usage);
  return 2;
}

// A file that cannot be played or written, or a replay that ends elsewhere than it was
// recorded to.
int FailOnFile(const std::string& message) {
  std::fprintf(stderr, "kestrune-sim: %s\n", message.c_str());
  return 1;
}

std::string DigestText(uint64_t digest) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

const char* OutcomeText(uint8_t outcome) {
  return outcome == 1 ? "defeat of seat 1's team" : outcome == 2 ? "victory of seat 1's team" : "undecided";
}

// "L" for every seat, or "SEAT=L" for one.
bool ParseLevelOption(const std::string& text, TSimOptions& options) {
  const size_t eq = text.find('=');
  uint8_t level = LevelNormal;
  if (eq == std::string::npos) {
    if (!LevelByName(text, level)) return false;
    for (uint8_t& l : options.Levels) l = level;
    return true;
  }
  uint32_t seat = 0;
  if (!ParseNumber(text.substr(0, eq).c_str(), 0, MaxSeat, seat) || !LevelByName(text.substr(eq + 1), level))
    return false;
  options.Levels[seat] = level;
  return true;
}

void PrintSummary(uint32_t ticks, double seconds, uint32_t outcomeTick) {
  std::printf("ticks played   %u\n", ticks);
  std::printf("ticks/second   %.0f\n", seconds > 0 ? ticks / seconds : 0.0);
  std::printf("mode           %s\n", GameMode == ModeCoop ? "Coop" : "Melee");
  if (Outcome != 0)
    std::printf("outcome        %s (first decided at tick %u)\n", OutcomeText(Outcome), outcomeTick);
  else
    std::printf("outcome        undecided\n");
  std::printf("\nseat control team   energy level army  ticks tanks facts turels gens computer\n");
  for (int p = 0; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    if (P.Controller == ControllerClosed) continue;
    const char* who = P.Controller == ControllerHuman ? "human" : "computer";
    const char* level = P.Controller == ControllerHuman ? "-" : LevelNames[ComputerLevel[p]];
    std::printf("%4d %-8s %4d %8u %5d %4d %6d %5d %5d %6d %4d %s\n", p, who, P.Team, P.Energy, P.Level, P.Army,
                P.Count[KindTick], P.Count[KindTank], P.Count[KindFactory], P.Count[KindTurel],
                P.Count[KindGenerator], level);
  }
}

// "X,Y" with both parts within the map.
bool ParsePoint(const char* text, int16_t& x, int16_t& y) {
  const char* comma = std::strchr(text, ',');
  if (!comma) return false;
  const std::string first(text, comma);
  uint32_t vx = 0, vy = 0;
  if (!ParseNumber(first.c_str(), 0, MapSize, vx) || !ParseNumber(comma + 1, 0, MapSize, vy)) return false;
  x = int16_t(vx);
  y = int16_t(vy);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TSimOptions options;
  TShotOptions shot;
  bool quiet = false, shotAimed = false, matchChosen = false;
  std::string recordPath, replayPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    uint32_t v = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--seats") {
      matchChosen = true;
      if (!hasValue || !ParseNumber(argv[++i], 1, MaxSeat, v)) return Fail("--seats takes a number from 1 to 12");
      options.Seats = int(v);
    } else if (arg == "--mode") {
      matchChosen = true;
      const std::string mode = hasValue ? argv[++i] : "";
      if (mode == "melee")
        options.Mode = ModeMelee;
      else if (mode == "coop")
        options.Mode = ModeCoop;
      else
        return Fail("--mode takes melee or coop");
    } else if (arg == "--idle") {
      matchChosen = true;
      options.LocalIdle = true;
    } else if (arg == "--seed") {
      matchChosen = true;
      if (!hasValue || !ParseNumber(argv[++i], 0, UINT32_MAX, v)) return Fail("--seed takes a number from 0 to 4294967295");
      options.Seed = v;
    } else if (arg == "--ticks") {
      matchChosen = true;
      if (!hasValue || !ParseNumber(argv[++i], 1, UINT32_MAX, v)) return Fail("--ticks takes a positive number");
      options.Ticks = v;
    } else if (arg == "--until-outcome") {
      matchChosen = true;
      options.StopAtOutcome = true;
    } else if (arg == "--level") {
      if (!hasValue || !ParseLevelOption(argv[++i], options))
        return Fail("--level takes easy, normal or hard, or SEAT=LEVEL with a seat from 0 to 12");
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--record" || arg == "--replay") {
      if (!hasValue || argv[i + 1][0] == '\0') return Fail(arg + " takes a file name");
      (arg == "--record" ? recordPath : replayPath) = argv[++i];
    } else if (arg == "--shot") {
      if (!hasValue || argv[i + 1][0] == '\0') return Fail("--shot takes a file name");
      shot.Path = argv[++i];
    } else if (arg == "--at") {
      if (!hasValue || !ParseNumber(argv[++i], 1, UINT32_MAX, v)) return Fail("--at takes a positive number");
      options.Ticks = v;
      shotAimed = matchChosen = true;
    } else if (arg == "--centre") {
      if (!hasValue || !ParsePoint(argv[++i], shot.X, shot.Y)) return Fail("--centre takes X,Y from 0 to 5000");
      shot.AtPoint = true;
      shotAimed = true;
    } else if (arg == "--centre-seat") {
      if (!hasValue || !ParseNumber(argv[++i], 0, MaxSeat, v)) return Fail("--centre-seat takes a seat from 0 to 12");
      shot.Seat = uint8_t(v);
      shot.AtPoint = false;
      shotAimed = true;
    } else if (arg == "--fog") {
      const std::string fog = hasValue ? argv[++i] : "";
      if (fog != "on" && fog != "off") return Fail("--fog takes on or off");
      shot.Fog = fog == "on";
      shotAimed = true;
    } else {
      return Fail("unknown option " + arg);
    }
  }

  const bool shooting = !shot.Path.empty();
  const bool replaying = !replayPath.empty();
  if (shotAimed && !shooting) return Fail("--at, --centre, --centre-seat and --fog need --shot");
  if (replaying && matchChosen) return Fail("--replay plays the recorded match: it takes no match options");
  // The tool records only what it is asked to, never into the game's replays folder.
  RecordMatches = false;
  if (replaying) {
    std::string reason;
    if (!LoadReplay(replayPath, Replay, reason)) return FailOnFile(reason);
    options.Ticks = Replay.EndTick;
  }
  if (shooting && !OpenShot()) {
    std::fprintf(stderr, "kestrune-sim: the front end could not start\n");
    return 1;
  }
  if (replaying)
    StartPlayback();
  else
    SetUpSimMatch(options);
  if (!recordPath.empty() && !StartRecording(recordPath)) return 1;
  if (shooting) AimShot(shot);
  ReplayFogFromFile = !shooting || shot.Fog;  // a shot without fog stays without
  const auto start = std::chrono::steady_clock::now();
  uint32_t ticks = 0, outcomeTick = 0;
  while (ticks < options.Ticks) {
    if (replaying) PlaybackStep();
    // The frame of the previous tick goes undrawn, except the last one that rebuilds the
    // side panel: the shot, composed after the last tick, shows that panel as the game would.
    if (shooting) {
      if (Phase4 == 0 && options.Ticks - ticks < 4)
        ComposeFrame();
      else
        SkipFrame();
    }
    SimTick();
    ++ticks;
    if (Outcome != 0 && outcomeTick == 0) outcomeTick = ticks;
    if (!quiet && ticks % ProgressEvery == 0) {
      int army = 0;
      for (const TPlayer& p : Players) army += p.Army;
      std::fprintf(stderr, "tick %u: %d army units, outcome %s\n", ticks, army, OutcomeText(Outcome));
    }
    if (options.StopAtOutcome && Outcome != 0) break;
  }
  // The inputs after the last tick, then the end: written into a recording, given to a playback.
  if (replaying) PlaybackStep();
  EndInputs();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PrintSummary(ticks, seconds, outcomeTick);
  if (replaying)
    std::printf("\nreplay         %s, version %s, %zu inputs\n", replayPath.c_str(), Replay.Header.Version.c_str(),
                Replay.Records.size());
  if (options.StopAtOutcome && Outcome == 0) std::printf("\nno outcome within %u ticks\n", options.Ticks);
  const uint64_t digest = StateDigest();
  std::printf("digest %s\n", DigestText(digest).c_str());
  std::fflush(stdout);
  if (shooting && !TakeShot(shot)) return 1;
  if (replaying && !Replay.Ended)
    std::fprintf(stderr, "kestrune-sim: %s has no end record (the game stopped during the match); played to its last second\n",
                 replayPath.c_str());
  // With --record the replay is being remade for a simulation that changed on purpose.
  if (replaying && Replay.Ended && digest != Replay.EndDigest && recordPath.empty())
    return FailOnFile(replayPath + " did not play back to its recorded end (digest " + DigestText(Replay.EndDigest) +
                      " recorded)");
  return 0;
}
