// The game's options.
#include "app/cmdline.h"

#include "app/options.h"
#include "core/state.h"
#include "core/version.h"
#include "net/lookup.h"
#include "net/transport.h"
#include "platform/settings.h"
#include "ui/chat.h"

namespace {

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
    if (!NameChars.Allowed[uint8_t(c)]) return fault = "a name cannot hold the character '" + std::string(1, c) + "'", false;
  line.Name = value;
  return true;
}

// A host and a port 1..65535: "a.b.c.d:port" with octets 0..255, or "name:port" with a
// host name, which is looked up here, once, before any window opens. The address field
// would wrap what is out of range, and tell of a name not found only in the lobby; on a
// command line both are mistakes to report.
bool Connect(TCommandLine& line, const std::string& value, std::string& fault) {
  if (line.Server) return fault = "--connect and --server exclude each other", false;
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
  size_t from = 0;
  for (int octet = 0; octet < 4; ++octet) {
    const size_t end = octet < 3 ? value.find('.', from) : colon;
    if (end == std::string::npos || end > colon) return false;
    if (!DecimalInRange(value.substr(from, end - from), 0, 255, n)) return false;
    from = end + 1;
  }
  line.Connect = value;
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
  if (value == "melee")
    line.Mode = ModeMelee;
  else if (value == "coop")
    line.Mode = ModeCoop;
  else
    return fault = "the mode is melee or coop", false;
  return true;
}

bool Replay(TCommandLine& line, const std::string& value, std::string& fault) {
  if (value.empty()) return fault = "the replay's file name is empty", false;
  line.Replay = value;
  return true;
}

const TOption<TCommandLine> GameOptions[] = {
    {"--windowed", nullptr, "play in a window this time; the saved mode is kept", DisplayMode<false>},
    {"--fullscreen", nullptr, "play full screen this time; the saved mode is kept", DisplayMode<true>},
    {"--scale", "N", "a window N times 800 x 600 this time; the saved scale is kept", Scale},
    {"--name", "NAME", "your name, as the lobby's name field takes it", Name},
    {"--connect", "HOST:PORT", "join the server at that address at once", Connect},
    {"--server", "PORT", "host a match, the port open at once", Server},
    {"--mode", "melee|coop", "the mode of the match", Mode},
    {"--replay", "FILE", "watch a recorded match instead of playing", Replay},
};

}  // namespace

int ReadCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string& text) {
  const int status = ReadOptions("kestrune", GameTitle, GameOptions, args, line, text);
  // A client plays the server's mode; a mode asked for there would be silently lost.
  if (status == OptionsRun && line.Mode && line.Connect) {
    text = FaultText("kestrune", GameOptions, "--mode is the server's choice, not a client's");
    return OptionsFault;
  }
  // A replay is watched alone: a match to host, join or set up would be silently lost.
  if (status == OptionsRun && line.Replay && (line.Connect || line.Server || line.Mode)) {
    text = FaultText("kestrune", GameOptions, "--replay watches a match; it hosts, joins and sets up none");
    return OptionsFault;
  }
  return status;
}
