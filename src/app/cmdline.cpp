// The game's options.
#include "app/cmdline.h"

#include "core/setup.h"
#include "core/state.h"
#include "core/version.h"
#include "net/lookup.h"
#include "net/transport.h"
#include "options/options.h"
#include "platform/settings.h"
#include "ui/chat.h"

namespace {

// "a.b.c.d" with octets 0..255 in plain digits.
bool DottedAddress(const std::string& text) {
  size_t from = 0;
  for (int octet = 0; octet < 4; ++octet) {
    const size_t end = octet < 3 ? text.find('.', from) : text.size();
    uint32_t n = 0;
    if (end == std::string::npos || !DecimalInRange(text.substr(from, end - from), 0, 255, n)) return false;
    from = end + 1;
  }
  return true;
}

template <bool FullScreen>
bool DisplayMode(TCommandLine& line, const std::string&, std::string& fault) {
  if (line.Fullscreen) return fault = "--windowed and --fullscreen exclude each other", false;
  line.Fullscreen = FullScreen;
  return true;
}

bool Scale(TCommandLine& line, const std::string& value, std::string& fault) {
  uint32_t scale = 0;
  if (!DecimalInRange(value, 1, MaxScale, scale)) return fault = "the scale is 1.." + std::to_string(MaxScale), false;
  line.Scale = uint8_t(scale);
  return true;
}

// The name field's own rule: its characters, at most PlayerNameLength of them.
bool Name(TCommandLine& line, const std::string& value, std::string& fault) {
  if (value.size() > PlayerNameLength)
    return fault = "a name has at most " + std::to_string(PlayerNameLength) + " characters", false;
  for (char c : value)
    if (!NameChars.Allowed[uint8_t(c)])
      return fault = "a name cannot hold the character '" + std::string(1, c) + "'", false;
  line.Name = value;
  return true;
}

// A host and a port 1..65535: "a.b.c.d:port" with octets 0..255, or "name:port" with a
// host name, which is looked up here, once, before any window opens. The address field
// would wrap what is out of range, and tell of a name not found only in the lobby; on a
// command line both are mistakes to report.
bool Connect(TCommandLine& line, const std::string& value, std::string& fault) {
  if (line.Server) return fault = "--connect and --server exclude each other", false;
  if (line.Connect) return fault = "--connect and --watch exclude each other", false;  // --watch connects too
  fault = "not an address HOST:PORT such as 192.168.1.5:10666 or lan-host:10666";
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  uint32_t n = 0;
  if (!DecimalInRange(value.substr(colon + 1), 1, 65535, n)) return fault = "the port must be 1..65535", false;
  const std::string host = value.substr(0, colon);
  if (IsHostName(host)) {
    uint32_t address = 0;
    if (!LookUpHost(host, address)) return fault = "cannot find host \"" + host + "\"", false;
    line.Connect = value;
    line.ConnectHost = address;
    return true;
  }
  if (!DottedAddress(host)) return false;
  line.Connect = value;
  return true;
}

// A host, numeric or named (looked up here), and a port 1..65535 that may be left out
// for the find port: a server's own address and port asks that server, a broadcast
// address such as 192.168.1.255 every server of that network.
bool FindAt(TCommandLine& line, const std::string& value, std::string& fault) {
  const size_t colon = value.find(':');
  const std::string host = value.substr(0, colon);
  uint32_t port = FindPort;
  if (colon != std::string::npos && !DecimalInRange(value.substr(colon + 1), 1, 65535, port))
    return fault = "the port must be 1..65535", false;
  uint32_t address = 0;
  if (IsHostName(host)) {
    if (!LookUpHost(host, address)) return fault = "cannot find host \"" + host + "\"", false;
  } else if (DottedAddress(host)) {
    address = ParseIPv4(host);
  } else {
    return fault = "not an address HOST or HOST:PORT such as 192.168.1.255 or 192.168.1.5:10666", false;
  }
  line.Find = true;
  line.FindHost = address;
  line.FindPortNet = SDL_SwapBE16(uint16_t(port));
  return true;
}

// As --connect, to watch without a seat.
bool Watch(TCommandLine& line, const std::string& value, std::string& fault) {
  if (!Connect(line, value, fault)) return false;
  line.Watch = true;
  return true;
}

template <bool TCommandLine::*Field>
bool Flag(TCommandLine& line, const std::string&, std::string&) {
  line.*Field = true;
  return true;
}

bool Server(TCommandLine& line, const std::string& value, std::string& fault) {
  if (line.Connect) return fault = "--connect and --server exclude each other", false;
  uint32_t port = 0;
  if (!DecimalInRange(value, 1, 65535, port)) return fault = "the port must be 1..65535", false;
  line.Server = value;
  return true;
}

bool Mode(TCommandLine& line, const std::string& value, std::string& fault) {
  uint8_t mode = ModeMelee;
  if (!ModeByName(value, mode)) return fault = "the mode is melee or coop", false;
  line.Mode = mode;
  return true;
}

bool Replay(TCommandLine& line, const std::string& value, std::string& fault) {
  if (value.empty()) return fault = "the replay's file name is empty", false;
  line.Replay = value;
  return true;
}

bool Continue(TCommandLine& line, const std::string& value, std::string&) {
  line.Continue = value;
  return true;
}

const TProgram Game = {"kestrune", GameTitle, 24};

const TOption<TCommandLine> GameOptions[] = {
    {"--help", nullptr, "show this text", nullptr},
    {"--version", nullptr, "show the version", nullptr},
    {"--windowed", nullptr, "play in a window this time; the saved mode is kept", DisplayMode<false>},
    {"--fullscreen", nullptr, "play full screen this time; the saved mode is kept", DisplayMode<true>},
    {"--scale", "N", "a window N times 800 x 600 this time; the saved scale is kept", Scale},
    {"--name", "NAME", "your name, as the lobby's name field takes it", Name},
    {"--connect", "HOST:PORT", "join the server at that address at once", Connect},
    {"--watch", "HOST:PORT", "watch the server's matches live, without a seat", Watch},
    {"--server", "PORT", "host a match, the port open at once", Server},
    {"--mode", ModeChoice, "the mode of the match", Mode},
    {"--replay", "FILE", "watch a recorded match instead of playing", Replay},
    {"--continue", "[FILE]", "go on with a match left before its outcome (the last one, or FILE's)", Continue, nullptr,
     false, true},
    {"--find", nullptr, "list the servers on the LAN and on this machine, and end", Flag<&TCommandLine::Find>},
    {"--find-at", "HOST[:PORT]", "list the servers that answer at that address, and end", FindAt},
    {"--json", nullptr, "with --find: the list as JSON", Flag<&TCommandLine::Json>},
};

}  // namespace

int ReadCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string& text) {
  const int status = ReadOptions(Game, GameOptions, args, line, text);
  // A client plays the server's mode; a mode asked for there would be silently lost.
  if (status == OptionsRun && line.Mode && line.Connect) {
    text = FaultText(Game, GameOptions, "--mode is the server's choice, not a client's");
    return OptionsFault;
  }
  // Finding plays nothing: whatever else was asked would be silently lost.
  const bool playing = line.Fullscreen || line.Name || line.Connect || line.Server || line.Mode || line.Replay ||
                       line.Continue;
  if (status == OptionsRun && line.Find && playing) {
    text = FaultText(Game, GameOptions, "--find lists servers; it plays, hosts, joins and watches nothing");
    return OptionsFault;
  }
  if (status == OptionsRun && line.Json && !line.Find) {
    text = FaultText(Game, GameOptions, "--json goes with --find or --find-at");
    return OptionsFault;
  }
  // A replay is watched alone: a match to host, join or set up would be silently lost.
  if (status == OptionsRun && line.Replay && (line.Connect || line.Server || line.Mode)) {
    text = FaultText(Game, GameOptions, "--replay watches a match; it hosts, joins and sets up none");
    return OptionsFault;
  }
  // A continued match is set up as its replay says, alone.
  if (status == OptionsRun && line.Continue && (line.Connect || line.Server || line.Mode || line.Replay)) {
    text = FaultText(Game, GameOptions,
                     "--continue goes on with a single-player match; it hosts, joins, sets up and watches none");
    return OptionsFault;
  }
  return status;
}
