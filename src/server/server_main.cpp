// kestrune-server: a LAN match served with no window, no video and no audio. It opens
// the endpoint as the lobby's Up does, runs the game's own tick at the game's pace,
// and leaves the lobby's choices to the host (server/host.h) until SIGINT or SIGTERM,
// which it passes on to the players before it closes the port.
#include <SDL.h>
#include <SDL_net.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "core/inputs.h"
#include "core/state.h"
#include "core/tick.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "options/options.h"
#include "server/host.h"

namespace {

volatile std::sig_atomic_t StopRequested = 0;

void RequestStop(int) { StopRequested = 1; }

void Serve() {
  while (!StopRequested) {
    const uint32_t start = SDL_GetTicks();
    SimTick();
    HostTick();
    SDL_Delay(FrameDelay(SDL_GetTicks() - start));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string text;
  const int status = ReadHostCommandLine(std::vector<std::string>(argv + 1, argv + argc), text);
  if (status != OptionsRun) return PrintOptionsText(status, text);
  // No subsystem at all: the clock that paces the ticks runs whatever the flags, and
  // without the parachute the signals stay ours.
  if (SDL_Init(SDL_INIT_NOPARACHUTE) != 0 || SDLNet_Init() != 0) {
    std::fprintf(stderr, "kestrune-server: SDL cannot start: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  GameType = GameServer;
  GameMode = HostOptions.Mode;
  PlayerName = HostOptions.Name;
  SpectatorLimit = HostOptions.Spectators;
  PortText = std::to_string(HostOptions.Port);
  NormalisePort();
  ServerOpen = NetOpen();
  if (!ServerOpen) {
    std::fprintf(stderr, "kestrune-server: UDP port %u cannot be opened (is another server using it?): %s\n",
                 unsigned(ServerPort), SDLNet_GetError());
    NetClose();
    SDLNet_Quit();
    SDL_Quit();
    return 1;
  }
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  HostReset();
  HostLog("serving " + std::string(GameMode == ModeCoop ? "Coop" : "Melee") + " on UDP port " + PortText +
          ", starting when " + std::to_string(HostOptions.StartWhen) + " players are ready");
  std::string reason;
  if (!HostOptions.Continue.empty() && !HostContinue(reason)) {
    std::fprintf(stderr, "kestrune-server: cannot continue: %s\n", reason.c_str());
    NetClose();
    SDLNet_Quit();
    SDL_Quit();
    return 1;
  }
  Serve();
  EndInputs();    // a match still under way ends with the server, and its replay with it
  SendStopped();  // the players learn it now, not from the silence that would follow
  HostLog("stopped");
  NetClose();
  ServerOpen = false;
  SDLNet_Quit();
  SDL_Quit();
  return 0;
}
