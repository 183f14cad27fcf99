// kestrune-sim: plays a match between computer seats without a window and prints
// what became of every seat.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/computer.h"
#include "core/digest.h"
#include "core/inputs.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/tick.h"
#include "core/version.h"
#include "match.h"
#include "options/options.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "shot.h"

namespace {

// Plays one match or one replay tick by tick and prints the seats' final standing and a digest of
// the state. The command line is read into a TSimLine by small handlers listed in SimOptions,
// after which ReadSimLine rejects combinations that do not go together. main then loads the replay
// if there is one, opens the shot, sets up the state, starts a recording and runs the loop, in
// that order. Results go to standard output, while progress and faults go to standard error. The
// simulation's state, such as Players and Outcome, is global and shared with the calls main makes.
constexpr uint32_t ProgressEvery = 10000;

// A file that cannot be played or written, or a replay that ends elsewhere than it was
// recorded to.
int FailOnFile(const std::string& message) {
  std::fprintf(stderr, "kestrune-sim: %s\n", message.c_str());
  return 1;
}

// Sixteen hex digits and the closing null fill the 17 bytes. Leading zeros are kept, so 255 reads
// 00000000000000ff and digests line up as text.
std::string DigestText(uint64_t digest) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

const char* OutcomeText(uint8_t outcome) {
  return outcome == 1 ? "defeat of seat 1's team" : outcome == 2 ? "victory of seat 1's team" : "undecided";
}

// The outcome printed is the one standing at the end, whereas outcomeTick is when an outcome first
// appeared. A run too short to measure has its speed shown as 0 instead of dividing by zero.
void PrintSummary(uint32_t ticks, double seconds, uint32_t outcomeTick) {
  std::printf("ticks played   %u\n", ticks);
  std::printf("ticks/second   %.0f\n", seconds > 0 ? ticks / seconds : 0.0);
  std::printf("mode           %s\n", GameMode == ModeCoop ? "Coop" : "Melee");
  if (Outcome != 0)
    std::printf("outcome        %s (first decided at tick %u)\n", OutcomeText(Outcome), outcomeTick);
  else
    std::printf("outcome        undecided\n");
  std::printf("\nseat control team   energy level army  ticks tanks facts turels gens computer\n");
  // Seats run from 0 to MaxSeat inclusive, and closed ones are left out.
  for (int p = 0; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    if (P.Controller == ControllerClosed) continue;
    const char* who = P.Controller == ControllerHuman ? "human" : "computer";
    const char* level = P.Controller == ControllerHuman ? "-" : LevelNames[ComputerLevel[p]];
    std::printf("%4d %-8s %4d %8u %5d %4d %6d %5d %5d %6d %4d %s\n", p, who, P.Team, P.Energy, P.Level, P.Army,
                P.Count[KindTick], P.Count[KindTank], P.Count[KindFactory], P.Count[KindTurel], P.Count[KindGenerator],
                level);
  }
}

// What the command line asks for: the match, the shot, and what to read and write.
struct TSimLine {
  // The option handlers fill this and main reads it. An empty path means that the option was not
  // given, and the three flags remember which kinds of option appeared, for the checks in
  // ReadSimLine.
  TSimOptions Match;
  TShotOptions Shot;
  bool Quiet = false;
  std::string RecordPath, ReplayPath;
  bool MatchChosen = false;  // an option of the match's own, which a replay brings along
  bool ShotAimed = false;    // an option that only a shot uses
  bool AtGiven = false;      // --at: a match plays that many ticks, a replay stops there
};

// Like the handlers below, it has the signature the table asks for, stores its value in the line
// and returns false if the value does not parse. Setting MatchChosen is what makes ReadSimLine
// refuse the option beside --replay.
bool Seats(TSimLine& l, const std::string& value, std::string&) {
  l.MatchChosen = true;
  return NumberInRange(value, 1, MaxSeat, l.Match.Seats);
}

bool Mode(TSimLine& l, const std::string& value, std::string&) {
  l.MatchChosen = true;
  return ModeByName(value, l.Match.Mode);
}

bool Idle(TSimLine& l, const std::string&, std::string&) {
  l.MatchChosen = true;
  l.Match.LocalIdle = true;
  return true;
}

bool Seed(TSimLine& l, const std::string& value, std::string&) {
  l.MatchChosen = true;
  return NumberInRange(value, 0, UINT32_MAX, l.Match.Seed);
}

// Writes the same field as --at, but counts as a match option, so a replay can be cut short with
// --at and not with --ticks.
bool Ticks(TSimLine& l, const std::string& value, std::string&) {
  l.MatchChosen = true;
  return NumberInRange(value, 1, UINT32_MAX, l.Match.Ticks);
}

bool UntilOutcome(TSimLine& l, const std::string&, std::string&) {
  l.MatchChosen = true;
  l.Match.StopAtOutcome = true;
  return true;
}

bool Quiet(TSimLine& l, const std::string&, std::string&) {
  l.Quiet = true;
  return true;
}

// An empty name is refused because an empty path later stands for an option that was not given.
bool FileName(const std::string& value, std::string& path) {
  if (value.empty()) return false;
  path = value;
  return true;
}

bool RecordFile(TSimLine& l, const std::string& value, std::string&) { return FileName(value, l.RecordPath); }
bool ReplayFile(TSimLine& l, const std::string& value, std::string&) { return FileName(value, l.ReplayPath); }

// "L" for every seat, or "SEAT=L" for one; in the order given.
bool Level(TSimLine& l, const std::string& value, std::string&) {
  const size_t eq = value.find('=');
  uint8_t level = LevelNormal;
  if (eq == std::string::npos) {
    if (!LevelByName(value, level)) return false;
    // This overwrites every seat, including those set earlier: "3=easy" followed by "hard" leaves
    // seat 3 hard, while the reverse order leaves it easy and the others hard.
    for (uint8_t& each : l.Match.Levels) each = level;
    return true;
  }
  uint32_t seat = 0;
  // For "3=easy" the part before the sign gives seat 3 and the part after it the level. Nothing is
  // stored unless both parse.
  if (!DecimalInRange(value.substr(0, eq), 0, MaxSeat, seat) || !LevelByName(value.substr(eq + 1), level)) return false;
  l.Match.Levels[seat] = level;
  return true;
}

bool ShotFile(TSimLine& l, const std::string& value, std::string&) { return FileName(value, l.Shot.Path); }

bool At(TSimLine& l, const std::string& value, std::string&) {
  // MatchChosen stays unset here, so --at may go with --replay. ShotAimed makes it need --shot.
  l.ShotAimed = l.AtGiven = true;
  return NumberInRange(value, 1, UINT32_MAX, l.Match.Ticks);
}

// "X,Y" with both parts within the map.
bool Centre(TSimLine& l, const std::string& value, std::string&) {
  l.ShotAimed = true;
  const size_t comma = value.find(',');
  if (comma == std::string::npos || !NumberInRange(value.substr(0, comma), 0, MapSize, l.Shot.X) ||
      !NumberInRange(value.substr(comma + 1), 0, MapSize, l.Shot.Y))
    return false;
  // Set only after both parts have parsed. CentreSeat clears it again, so of --centre and
  // --centre-seat the one handled last decides the view.
  l.Shot.AtPoint = true;
  return true;
}

bool CentreSeat(TSimLine& l, const std::string& value, std::string&) {
  l.ShotAimed = true;
  l.Shot.AtPoint = false;
  return NumberInRange(value, 0, MaxSeat, l.Shot.Seat);
}

bool Fog(TSimLine& l, const std::string& value, std::string&) {
  l.ShotAimed = true;
  if (value != "on" && value != "off") return false;
  l.Shot.Fog = value == "on";
  return true;
}

const TProgram Sim = {"kestrune-sim", GameTitle, 19};

// A row holds the name, the value's placeholder or null for a plain switch, the help, the handler
// and the wording of a valid value. The second --level row has no handler, because Level in the
// first reads both forms. The limits in the texts are typed out, so change them along with MaxSeat
// and MapSize, which the handlers check against.
const TOption<TSimLine> SimOptions[] = {
    {"--seats", "N", "seats 1..N play, the others are closed (1..12, default 4; Coop plays all 12)", Seats,
     "a number from 1 to 12"},
    {"--mode", "M", "melee or coop (default melee)", Mode, "melee or coop"},
    {"--idle", nullptr, "the local seat 1 is an idle human instead of a computer seat", Idle},
    {"--seed", "N", "seed of the random generator (default 1)", Seed, "a number from 0 to 4294967295"},
    {"--ticks", "N", "tick limit (default 100000)", Ticks, "a positive number"},
    {"--until-outcome", nullptr, "stop at the first tick with a decided outcome", UntilOutcome},
    {"--quiet", nullptr, "no progress lines", Quiet},
    {"--record", "FILE", "write the replay of the match into FILE", RecordFile, "a file name"},
    {"--replay", "FILE",
     "play the replay in FILE instead of a match of its own (no match options;\n"
     "with --record, write it anew as the simulation now plays it)",
     ReplayFile, "a file name"},
    {"--level", "L", "the level of every computer seat: easy, normal or hard (default normal)", Level,
     "easy, normal or hard, or SEAT=LEVEL with a seat from 0 to 12", true},
    {"--level", "SEAT=L", "the level of one seat 0..12; repeatable; all --level options apply in order", nullptr},
    {"--shot", "FILE",
     "write the world view after the last tick as a BMP file (graphics from\n"
     "the working directory's graphics folder)",
     ShotFile, "a file name"},
    {"--at", "N",
     "take the shot after tick N (plays N ticks, like --ticks N; of a replay,\n"
     "the picture at its tick N)",
     At, "a positive number"},
    {"--centre", "X,Y", "centre the view on the world point X,Y (0..5000)", Centre, "X,Y from 0 to 5000"},
    {"--centre-seat", "N", "centre the view on seat N's first Factory (0..12, default 1)", CentreSeat,
     "a seat from 0 to 12"},
    {"--fog", "on|off", "the fog seen by seat 1's team, or the whole map lit (default on)", Fog, "on or off"},
};

// The table's reading, then what the options ask of each other.
int ReadSimLine(const std::vector<std::string>& args, TSimLine& line, std::string& text) {
  // The options may come in any order, so the checks between them wait until the whole line is
  // read. For example, "--fog off" alone is a fault, and so is --replay together with --seed.
  const int status = ReadOptions(Sim, SimOptions, args, line, text);
  if (status != OptionsRun) return status;
  const char* fault = nullptr;
  if (line.ShotAimed && line.Shot.Path.empty())
    fault = "--at, --centre, --centre-seat and --fog need --shot";
  else if (!line.ReplayPath.empty() && line.MatchChosen)
    fault = "--replay plays the recorded match: it takes no match options";
  if (!fault) return OptionsRun;
  text = FaultText(Sim, SimOptions, fault);
  return OptionsFault;
}

}  // namespace

int main(int argc, char** argv) {
  TSimLine line;
  std::string text;
  // The program's own name is skipped. Any status but OptionsRun ends the program here, with
  // PrintOptionsText supplying the exit code.
  const int status = ReadSimLine(std::vector<std::string>(argv + 1, argv + argc), line, text);
  if (status != OptionsRun) return PrintOptionsText(status, text);
  const bool shooting = !line.Shot.Path.empty();
  const bool replaying = !line.ReplayPath.empty();
  TSimOptions& options = line.Match;
  const TShotOptions& shot = line.Shot;
  const std::string &recordPath = line.RecordPath, &replayPath = line.ReplayPath;
  // The tool records only what it is asked to, never into the game's replays folder.
  RecordMatches = false;
  if (replaying) {
    std::string reason;
    // The replay is loaded before the shot is opened, so an unreadable file or an --at beyond its
    // end is reported before any front end starts.
    if (!LoadReplay(replayPath, Replay, reason)) return FailOnFile(reason);
    if (line.AtGiven && options.Ticks > Replay.EndTick)
      return FailOnFile(replayPath + " lasts " + std::to_string(Replay.EndTick) + " ticks; --at " +
                        std::to_string(options.Ticks) + " lies beyond it");
    // Without --at the whole recording is played: a replay ending at tick 8000 replaces the
    // default limit of 100000 with 8000.
    if (!line.AtGiven) options.Ticks = Replay.EndTick;
  }
  // A replay stopped before its end is a moment of it: neither the inputs after its last
  // tick nor its recorded digest belong there.
  const bool toTheEnd = replaying && options.Ticks == Replay.EndTick;
  // This has to come before the match is set up. With the OpenShot of handover.cpp, success
  // replaces this process by another program with the same arguments, so nothing done up to here
  // carries over; a return means failure.
  if (shooting && !OpenShot()) {
    std::fprintf(stderr, "kestrune-sim: the front end could not start\n");
    return 1;
  }
  if (replaying)
    StartPlayback();
  else
    SetUpSimMatch(options);
  // Recording starts once the starting state exists and before the first tick, so no tick is
  // played ahead of it. It works for a replay too, whose inputs are then written anew.
  if (!recordPath.empty() && !StartRecording(recordPath)) return 1;
  if (shooting) AimShot(shot);
  ReplayFogFromFile = !shooting || shot.Fog;  // a shot without fog stays without
  const auto start = std::chrono::steady_clock::now();
  uint32_t ticks = 0, outcomeTick = 0;
  while (ticks < options.Ticks) {
    // The recorded inputs due now must be given before SimTick, or they would take effect a tick
    // late and the final digest would differ.
    if (replaying) PlaybackStep();
    // The count passed includes the tick about to run: with a limit of 3 the calls get 3, 2 and 1.
    // A stop at the outcome can end the run before it reaches 1.
    if (shooting) FrameBeforeTick(options.Ticks - ticks);
    SimTick();
    ++ticks;
    // Zero means no outcome yet. That works because ticks is already at least 1 here, and only the
    // first deciding tick is kept.
    if (Outcome != 0 && outcomeTick == 0) outcomeTick = ticks;
    if (!line.Quiet && ticks % ProgressEvery == 0) {
      int army = 0;
      for (const TPlayer& p : Players) army += p.Army;
      std::fprintf(stderr, "tick %u: %d army units, outcome %s\n", ticks, army, OutcomeText(Outcome));
    }
    // Tested after the tick, so the deciding tick is played and counted.
    if (options.StopAtOutcome && Outcome != 0) break;
  }
  // The inputs after the last tick, then the end: written into a recording, given to a playback.
  if (toTheEnd) PlaybackStep();
  // Reached whether the loop ran to its limit or stopped at an outcome, and called before the
  // digest is taken and the shot is written.
  EndInputs();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PrintSummary(ticks, seconds, outcomeTick);
  if (replaying)
    std::printf("\nreplay         %s, version %s, %zu inputs\n", replayPath.c_str(), Replay.Header.Version.c_str(),
                Replay.Records.size());
  if (options.StopAtOutcome && Outcome == 0) std::printf("\nno outcome within %u ticks\n", options.Ticks);
  // Taken before TakeShot, so drawing the picture cannot influence the printed digest. The flush
  // below puts the results out before the shot is attempted, even if that fails.
  const uint64_t digest = StateDigest();
  std::printf("digest %s\n", DigestText(digest).c_str());
  std::fflush(stdout);
  if (shooting && !TakeShot(shot)) return 1;
  // Without an end record there is no digest to compare with, so this is only a notice and the
  // exit code stays 0.
  if (toTheEnd && !Replay.Ended)
    std::fprintf(stderr,
                 "kestrune-sim: %s has no end record (the game stopped during the match); played to its last second\n",
                 replayPath.c_str());
  // With --record the replay is being remade for a simulation that changed on purpose.
  if (toTheEnd && Replay.Ended && digest != Replay.EndDigest && recordPath.empty())
    return FailOnFile(replayPath + " did not play back to its recorded end (digest " + DigestText(Replay.EndDigest) +
                      " recorded)");
  // Also the result for a replay that was cut short with --at, or re-recorded with a different
  // digest; neither is compared with the recorded end.
  return 0;
}
