// The game's command line. Every option is for this start only, and an option left
// out keeps what the settings file says; StartUp applies them where the lobby's own
// controls would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TCommandLine {
  std::optional<bool> Fullscreen;       // --windowed / --fullscreen; the saved mode is kept
  std::optional<uint8_t> Scale;         // --scale 1..MaxScale, the window's; the saved scale is kept
  std::optional<std::string> Name;      // --name, a name the name field would take
  std::optional<std::string> Connect;   // --connect HOST:PORT, checked, not yet rewritten
  std::optional<uint32_t> ConnectHost;  // where --connect's host name was found, for a name
  std::optional<std::string> Server;    // --server PORT, 1..65535
  std::optional<uint8_t> Mode;          // --mode melee|coop: ModeMelee or ModeCoop
  std::optional<std::string> Replay;    // --replay FILE: watch it instead of playing
  bool Watch = false;                   // --watch HOST:PORT: Connect, to watch the server's matches live
  std::optional<std::string> Continue;  // --continue [FILE]: that match goes on, "" the last one left unfinished
  bool Find = false;                    // --find, or --find-at: list the servers that answer, and end
  std::optional<uint32_t> FindHost;     // --find-at HOST[:PORT]: the one address asked (network order)...
  uint16_t FindPortNet = 0;             // ...and its port (network order)
  bool Json = false;                    // --json: the list in a form for programs
};

// Reads the arguments after the program's name: OptionsRun to start the game with
// `line`, otherwise the exit status with the text to print (see options/options.h).
int ReadCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string& text);
