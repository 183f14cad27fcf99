// Finding servers from the command line.
#include "app/find.h"

#include <SDL.h>
#include <SDL_net.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/state.h"
#include "net/finder.h"
#include "net/transport.h"

namespace {

constexpr uint32_t ListenMs = 2000;
// The query goes out again halfway, should the network have lost the first.
constexpr uint32_t AskAgainMs = 1000;

// A name from the wire as JSON: quotes and backslashes escaped, every byte outside
// printable ASCII as the character of that code.
std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const uint8_t b = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < ' ' || b > '~') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The same name on a terminal: what it cannot show becomes '?'.
std::string PlainText(std::string text) {
  for (char& c : text)
    if (uint8_t(c) < ' ' || uint8_t(c) > '~') c = '?';
  return text;
}

const char* ModeName(uint8_t mode) { return mode == ModeCoop ? "coop" : "melee"; }

// The servers found, sorted by address: one line each, or a JSON array of objects.
std::string FoundText(bool json) {
  const TFoundServer* sorted[MaxFound] = {};
  for (int i = 0; i < FoundCount; ++i) sorted[i] = &Found[i];
  std::sort(sorted, sorted + FoundCount, [](const TFoundServer* a, const TFoundServer* b) {
    const uint32_t ha = SDL_SwapBE32(a->Host), hb = SDL_SwapBE32(b->Host);
    return ha != hb ? ha < hb : a->Port < b->Port;
  });
  std::string text = json ? "[" : "";
  for (int i = 0; i < FoundCount; ++i) {
    const TFoundServer& s = *sorted[i];
    char line[160];
    if (json)
      std::snprintf(line, sizeof line,
                    "%s\n  {\"address\": \"%s\", \"name\": %s, \"mode\": \"%s\", \"players\": %u, \"open\": %u, "
                    "\"running\": %s, \"protocol\": %u}",
                    i == 0 ? "" : ",", FoundAddress(s).c_str(), JsonText(s.Name).c_str(), ModeName(s.Mode),
                    unsigned(s.Players), unsigned(s.Open), s.Running ? "true" : "false", unsigned(s.Protocol));
    else
      std::snprintf(line, sizeof line, "%-21s  %-8s  %-5s  %-5s  %2u players  %2u seats open  protocol %u\n",
                    FoundAddress(s).c_str(), PlainText(s.Name).c_str(), ModeName(s.Mode), s.Running ? "match" : "lobby",
                    unsigned(s.Players), unsigned(s.Open), unsigned(s.Protocol));
    text += line;
  }
  return json ? text + (FoundCount > 0 ? "\n]\n" : "]\n") : text;
}

}  // namespace

int FindServers(const TCommandLine& line) {
  if (SDL_Init(SDL_INIT_NOPARACHUTE) != 0 || SDLNet_Init() != 0) {
    std::fprintf(stderr, "kestrune: SDL cannot start: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const bool open = NetOpenFinder();
  if (!open) {
    std::fprintf(stderr, "kestrune: no socket could be opened to ask for servers\n");
  } else {
    const uint32_t start = SDL_GetTicks();
    bool askedAgain = false;
    AskForServers(line.FindHost.value_or(0), line.FindPortNet);
    for (uint32_t now = start; now - start < ListenMs; now = SDL_GetTicks()) {
      if (!askedAgain && now - start >= AskAgainMs) {
        AskForServers(line.FindHost.value_or(0), line.FindPortNet);
        askedAgain = true;
      }
      TakeFoundAnswers();
      SDL_Delay(10);
    }
    TakeFoundAnswers();
    std::fputs(FoundText(line.Json).c_str(), stdout);
  }
  NetClose();
  SDLNet_Quit();
  SDL_Quit();
  return open && FoundCount > 0 ? 0 : 1;
}
