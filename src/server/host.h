// The dedicated server's host: the lobby that no player sits at. It lays out the seats
// for a new party, starts a match by the lobby's own rules once enough remote players
// are seated and ready, sees a match to its end and back to the lobby, and logs who
// joins and leaves. It runs beside the simulation's tick and the server's network step;
// this module owns the host's options and its view of the seats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/session.h"
#include "net/transport.h"

struct THostOptions {
  uint16_t Port = DefaultPort;
  uint8_t Mode = 0;                        // ModeMelee or ModeCoop
  uint8_t Computers = 0;                   // computer seats beside the remote players (Melee)
  uint8_t StartWhen = 2;                   // remote players seated and ready before a match starts
  std::string Name = "Server";             // shown on the server's own seat
  bool Quiet = false;                      // no log on standard output
  uint8_t Spectators = DefaultSpectators;  // spectators admitted at most; 0 refuses them
  std::string Continue;                    // --continue FILE: the LAN match of that replay goes on
  bool ComputersHold = false;              // --computers-hold: the computer plays a held seat until its player is back
};

extern THostOptions HostOptions;
// Ticks from an outcome to the return to the lobby, while clients show it.
constexpr uint16_t OutcomeHoldTicks = 312;  // about five seconds at 16 ms a tick
// Ticks a ready flag that a player brought into the lobby waits before it counts (one
// the player gives in the lobby counts at once): after a match, or at the start of a
// server restarted under its players, those still ready from before can step back or
// leave before the next match starts.
constexpr uint16_t LobbyHoldTicks = 625;  // about ten seconds

// Reads the arguments after the program's name into HostOptions: OptionsRun to serve,
// otherwise the exit status with the text to print (see options/options.h).
int ReadHostCommandLine(const std::vector<std::string>& args, std::string& text);
// One line on standard output, after the date and time; nothing when Quiet.
void HostLog(const std::string& text);
// A fresh lobby: the match reset, the server's own seat out of play (closed in Melee,
// the computer's in Coop, where every seat is played), the computer seats last.
void HostReset();
// After HostReset, the port open: the match of HostOptions.Continue's replay goes on
// (replay/resume.h), each human seat held for the player of its name. The match stays
// paused until every one of them is back, or with ComputersHold goes on at once, the
// computer playing the seats meanwhile. False with the reason when it cannot.
bool HostContinue(std::string& reason);
// The host's part of a tick, after SimTick: logs seat changes, starts a match (telling
// the players when a start waits on ready flags from before), ends it.
void HostTick();
