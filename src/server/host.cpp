// The dedicated server's host.
#include "server/host.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/inputs.h"
#include "core/messages.h"
#include "core/setup.h"
#include "core/state.h"
#include "core/version.h"
#include "net/seats.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "options/options.h"
#include "replay/resume.h"

THostOptions HostOptions;

namespace {

// What the host last saw of each seat, to tell joins and leaves from the player table.
struct TSeatView {
  bool Remote;
  uint32_t Host;
  uint16_t Port;
  std::string Name;
  uint8_t Ready;
  // The host tick from which its ready flag counts: a flag the machine brought along
  // when it took the seat counts after the lobby's hold, one given here at once.
  uint32_t ReadyCountsAt;
};
TSeatView SeatViews[MaxSeat + 1];
uint32_t HostClock = 0;       // host ticks since the program started
uint16_t OutcomeTimer = 0;    // counts down from an outcome to the lobby; 0 while none
bool OneSideLogged = false;   // the lobby is ready but on one team, and the log has said so
uint32_t AnnouncedStart = 0;  // the host tick the players were told the match starts at; 0 for none
uint16_t AwaitedSeats = 0;    // seats of a continued match held for players not back yet, a bit each

bool Port(THostOptions& o, const std::string& value, std::string& fault) {
  if (!NumberInRange(value, 1, 65535, o.Port)) return fault = "the port must be 1..65535", false;
  return true;
}

bool Mode(THostOptions& o, const std::string& value, std::string& fault) {
  if (!ModeByName(value, o.Mode)) return fault = "the mode is melee or coop", false;
  return true;
}

bool Computers(THostOptions& o, const std::string& value, std::string& fault) {
  if (!NumberInRange(value, 0, MaxSeat - 2, o.Computers)) return fault = "the computers are 0..10", false;
  return true;
}

bool StartWhen(THostOptions& o, const std::string& value, std::string& fault) {
  if (!NumberInRange(value, 1, MaxSeat - 1, o.StartWhen)) return fault = "the players are 1..11", false;
  return true;
}

// The seat's name goes out in every roster: printable characters, as many as a name holds.
bool Name(THostOptions& o, const std::string& value, std::string& fault) {
  if (value.empty() || value.size() > PlayerNameLength)
    return fault = "a name has 1.." + std::to_string(PlayerNameLength) + " characters", false;
  for (char c : value)
    if (c < ' ' || c > '~') return fault = "a name holds printable characters only", false;
  o.Name = value;
  return true;
}

bool Spectators(THostOptions& o, const std::string& value, std::string& fault) {
  if (!NumberInRange(value, 0, MostSpectators, o.Spectators))
    return fault = "the spectators are 0.." + std::to_string(MostSpectators), false;
  return true;
}

bool Quiet(THostOptions& o, const std::string&, std::string&) {
  o.Quiet = true;
  return true;
}

bool Continue(THostOptions& o, const std::string& value, std::string& fault) {
  if (value.empty()) return fault = "the replay's file name is empty", false;
  o.Continue = value;
  return true;
}

bool ComputersHold(THostOptions& o, const std::string&, std::string&) {
  o.ComputersHold = true;
  return true;
}

const TProgram Host = {"kestrune-server", GameTitle, 24};

const TOption<THostOptions> HostTable[] = {
    {"--help", nullptr, "show this text", nullptr},
    {"--version", nullptr, "show the version", nullptr},
    {"--port", "PORT", "the UDP port to serve on (default 10666)", Port},
    {"--mode", ModeChoice, "the mode of every match (default melee)", Mode},
    {"--computers", "N", "computer seats beside the players in Melee (default 0)", Computers},
    {"--start-when", "N", "start once N players are seated and all ready (default 2)", StartWhen},
    {"--name", "NAME", "the name on the server's own seat (default Server)", Name},
    {"--spectators", "N", "admit at most N spectators, 0 none (default 4)", Spectators},
    {"--quiet", nullptr, "log nothing on standard output", Quiet},
    {"--continue", "FILE", "go on with the LAN match of that replay, each seat held for its player", Continue},
    {"--computers-hold", nullptr, "with --continue: the computer plays a seat until its player is back", ComputersHold},
};

bool RemoteSeat(uint8_t s) { return s != LocalPlayer && Players[s].Controller == ControllerHuman; }

uint8_t RemoteCount() {
  uint8_t n = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) n += RemoteSeat(s);
  return n;
}

// "seat 3 (Bob)", or "seat 3" before its machine has sent a name.
std::string SeatText(uint8_t s, const std::string& name) {
  return "seat " + std::to_string(s) + (name.empty() ? "" : " (" + name + ")");
}
std::string SeatText(uint8_t s) { return SeatText(s, Players[s].Name); }

std::string PeerText(uint32_t host, uint16_t port) {
  return FormatIPv4(host) + ":" + std::to_string(unsigned(SDL_SwapBE16(port)));
}

// Joins, leaves, names and ready flags, read from the player table as the server's
// network step and the silence rule left it this tick.
void WatchSeats() {
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    const TPlayer& P = Players[s];
    TSeatView& seen = SeatViews[s];
    const bool remote = RemoteSeat(s);
    const bool sameHost = remote && seen.Remote && seen.Host == P.PeerHost;
    const bool same = sameHost && seen.Port == P.PeerPort;
    // The same player from another port of the same host: a router gave the game's flow
    // a new port and the seat followed it, or the game was started again in a match.
    const bool moved = sameHost && !same && seen.Name == P.Name;
    if (seen.Remote && !same && !moved)
      HostLog(SeatText(s, seen.Name) + " left" + (remote ? "" : MatchRunning ? "; the computer plays on" : ""));
    if (remote && !same && !moved) HostLog(SeatText(s) + " joined from " + PeerText(P.PeerHost, P.PeerPort));
    if (moved) HostLog(SeatText(s) + " moved to " + PeerText(P.PeerHost, P.PeerPort));
    if (same && seen.Name != P.Name) HostLog(SeatText(s, "") + " is called " + P.Name);
    if (remote && (!(same || moved) || seen.Ready != P.Ready) && !MatchRunning)
      HostLog(SeatText(s) + (P.Ready ? " is ready" : " is not ready"));
    // Not ready here, now or in a join the network step took between two of these looks
    // (two can land in one tick): the player's Y from then on is given to this lobby.
    const bool givenHere = !P.Ready || (remote && SaidNotReady(s));
    const uint32_t countsAt = givenHere ? HostClock : same || moved ? seen.ReadyCountsAt : HostClock + LobbyHoldTicks;
    seen = TSeatView{remote, P.PeerHost, P.PeerPort, P.Name, P.Ready, countsAt};
  }
}

// "10" for the ticks of ten seconds, rounded up.
std::string Seconds(uint32_t ticks) { return std::to_string((ticks * 16 + 999) / 1000); }

// Ticks until the ready flag of every seated player counts.
uint32_t ReadyWait() {
  int32_t wait = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s)
    if (RemoteSeat(s)) wait = std::max(wait, int32_t(SeatViews[s].ReadyCountsAt - HostClock));
  return uint32_t(wait);
}

std::string MatchText() {
  std::string players;
  uint8_t computers = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    if (RemoteSeat(s)) players += (players.empty() ? "" : ", ") + Players[s].Name;
    computers += Players[s].Controller == ControllerComputer;
  }
  return std::string(GameMode == ModeCoop ? "Coop" : "Melee") + " with " + std::to_string(RemoteCount()) +
         " players (" + players + ") and " + std::to_string(computers) + " computer seats";
}

// In Melee the seats in play must hold two teams at least, or the match would be over
// at its first outcome test and start again at once.
bool TwoSidesSeated() {
  if (GameMode == ModeCoop) return true;  // the centre is always the other side
  int16_t first = -1;
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    if (Players[s].Controller == ControllerClosed) continue;
    if (first >= 0 && first != Players[s].Team) return true;
    first = Players[s].Team;
  }
  return false;
}

// In a Melee lobby the computers take the last empty seats, so that joining players,
// who get the first seat no human holds, fill the empty ones before them; a computer
// seat a player took is given back once that player has left.
void KeepComputers() {
  if (GameMode != ModeMelee) return;
  uint8_t computers = 0;
  for (uint8_t s = 1; s <= MaxSeat; ++s) computers += s != LocalPlayer && Players[s].Controller == ControllerComputer;
  for (uint8_t s = MaxSeat; s >= 1 && computers < HostOptions.Computers; --s)
    if (s != LocalPlayer && Players[s].Controller == ControllerClosed) {
      Players[s].Controller = ControllerComputer;
      SetSeatController(s);
      ++computers;
    }
}

// The lobby's Start, with the test its button makes on a server.
void StartWhenReady() {
  if (RemoteCount() < HostOptions.StartWhen || !AllReady()) {
    OneSideLogged = false;
    AnnouncedStart = 0;
    return;
  }
  if (!TwoSidesSeated()) {
    // Players are given team 1 until they choose: say why nothing starts, once.
    if (!OneSideLogged) HostLog("everyone is ready but on one team; the match starts once two teams are seated");
    OneSideLogged = true;
    AnnouncedStart = 0;
    return;
  }
  OneSideLogged = false;
  if (const uint32_t wait = ReadyWait(); wait > 0) {
    // Told once for each new time: when the wait begins, and when a player who comes in
    // ready puts it off.
    if (HostClock + wait != AnnouncedStart) {
      HostLog("everyone is ready; the match starts in " + Seconds(wait) +
              " s (a ready flag brought from before this lobby counts after " + Seconds(LobbyHoldTicks) +
              " s, a Y given here at once)");
      AddMessage(std::string(1, char(LocalPlayer)) + "Match starts in " + Seconds(wait) + " s");
    }
    AnnouncedStart = HostClock + wait;
    return;
  }
  AnnouncedStart = 0;
  MatchRunning = true;
  StartMatch();
  TellMatchStart();
  HostLog("match started: " + MatchText());
}

// Whether the match is over for every seat, which sends the server back to its lobby
// (CheckOutcome decides victory or defeat for one team): once the armies left all belong
// to one team, or none is left.
void CheckMatchOver() {
  int16_t winner = -1;
  bool several = false;
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    if (Players[p].Army == 0) continue;
    if (winner >= 0 && winner != Players[p].Team) several = true;
    winner = Players[p].Team;
  }
  if (several) return;
  const uint32_t seconds = MatchTime * 16 / 1000;
  std::string outcome;
  if (winner < 0) {
    outcome = "no army is left";
  } else {
    for (uint8_t p = 0; p <= MaxSeat; ++p)
      if (Players[p].Army > 0)
        outcome += (outcome.empty() ? "" : ", ") + (p == 0 ? std::string("the centre") : SeatText(p));
    outcome = "team " + std::to_string(winner) + " won: " + outcome;
  }
  HostLog("match over after " + std::to_string(MatchTime) + " ticks (about " + std::to_string(seconds / 60) + " min " +
          std::to_string(seconds % 60) + " s): " + outcome);
  OutcomeTimer = OutcomeHoldTicks;
}

// A held seat is back once a machine plays it; the last one back lifts the pause the
// continued match waited in.
void WatchAwaitedSeats() {
  for (uint8_t s = 1; s <= MaxSeat; ++s)
    if ((AwaitedSeats >> s & 1) && RemoteSeat(s) && Players[s].PeerHost != 0) {
      AwaitedSeats = uint16_t(AwaitedSeats & ~(1u << s));
      HostLog(SeatText(s) + " is back");
    }
  if (AwaitedSeats != 0) return;
  if (PausedBy == LocalPlayer) PausedBy = 0;
  HostLog("every player is back; the match goes on");
}

}  // namespace

int ReadHostCommandLine(const std::vector<std::string>& args, std::string& text) {
  HostOptions = THostOptions{};
  const int status = ReadOptions(Host, HostTable, args, HostOptions, text);
  if (status == OptionsRun && HostOptions.ComputersHold && HostOptions.Continue.empty()) {
    text = FaultText(Host, HostTable, "--computers-hold goes with --continue");
    return OptionsFault;
  }
  if (status == OptionsRun && HostOptions.Computers + HostOptions.StartWhen > MaxSeat - 1) {
    text = FaultText(Host, HostTable,
                     "--computers and --start-when together need more than the 11 seats beside the server's");
    return OptionsFault;
  }
  return status;
}

void HostLog(const std::string& text) {
  if (HostOptions.Quiet) return;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  std::printf("%s %s\n", stamp, text.c_str());
  std::fflush(stdout);  // a host reading the log through a pipe sees each line at once
}

void HostReset() {
  MatchRunning = false;
  OutcomeTimer = 0;
  ResetMatch();
  // Coop has no empty seats: the server's seat is played by the computer there.
  TPlayer& own = Players[LocalPlayer];
  own.Controller = GameMode == ModeCoop ? ControllerComputer : ControllerClosed;
  SetSeatController(LocalPlayer);
  own.Name = HostOptions.Name;
  if (GameMode == ModeMelee)
    for (uint8_t s = 1; s <= MaxSeat; ++s)
      if (s != LocalPlayer) {
        Players[s].Controller = ControllerClosed;
        SetSeatController(s);
      }
  KeepComputers();
  // A reset gives every remote seat back to the computer; each machine takes a seat
  // anew with its next datagram, so the host forgets them without logging a leave.
  for (TSeatView& seen : SeatViews) seen = TSeatView{false, 0, 0, "", 0, 0};
  AnnouncedStart = 0;
  AwaitedSeats = 0;
}

bool HostContinue(std::string& reason) {
  const bool open = ServerOpen;
  ServerOpen = false;  // the catch-up plays what the file holds: no datagram may enter it
  const bool continued = ContinueMatch(HostOptions.Continue, GameServer, reason);
  ServerOpen = open;
  if (!continued) return false;
  const std::string match = MatchText();
  std::string held;
  for (uint8_t s = 1; s <= MaxSeat; ++s) {
    TPlayer& P = Players[s];
    if (s == LocalPlayer || P.Controller != ControllerHuman) continue;
    HoldForName(s, P.Name);
    AwaitedSeats = uint16_t(AwaitedSeats | 1u << s);
    held += (held.empty() ? "" : ", ") + SeatText(s);
    if (!HostOptions.ComputersHold) continue;
    P.Controller = ControllerComputer;
    SetSeatController(s);
  }
  if (HostOptions.ComputersHold || AwaitedSeats == 0) PausedBy = 0;
  HostLog("continuing " + HostOptions.Continue + " after " + std::to_string(InputTick) + " ticks: " + match +
          (held.empty() ? "" : "; holding " + held) +
          (HostOptions.ComputersHold ? ", the computer playing them meanwhile" : ", paused until they are back"));
  return true;
}

void HostTick() {
  HostClock += 1;
  WatchSeats();
  if (!MatchRunning) {
    KeepComputers();
    StartWhenReady();
  } else if (AwaitedSeats != 0) {
    WatchAwaitedSeats();  // an empty server waits for the players of the match it continued
  } else if (OutcomeTimer > 0) {
    if (--OutcomeTimer == 0) {
      HostReset();
      HostLog("back to the lobby");
    }
  } else if (RemoteCount() == 0) {
    HostLog("every player has left; back to the lobby");
    HostReset();
  } else if (Phase30 == 0) {
    CheckMatchOver();  // armies are counted by the unit pass; read them when CheckOutcome does
  }
}
