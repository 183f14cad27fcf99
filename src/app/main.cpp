// Kestrune: read the command line, enter the play folder, start up, run the main loop,
// shut down; or watch a replay, or list the servers that answer.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/find.h"
#include "app/home.h"
#include "app/loop.h"
#include "app/startup.h"
#include "app/watch.h"
#include "core/state.h"
#include "net/finder.h"
#include "options/options.h"

int main(int argc, char** argv) {
  TCommandLine line;
  std::string text;
  const int status = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, text);
  if (status != OptionsRun) return PrintOptionsText(status, text);
  FindLan = true;  // the game, its lobby and --find ask the whole LAN; tests keep to the loopback
  if (line.Find) return FindServers(line);
  if (!EnterPlayFolder(text)) {
    std::fprintf(stderr, "kestrune: no folder to play in: %s\n", text.c_str());
    return 1;
  }
  if (line.Replay) return WatchReplay(line.Replay->c_str(), line);
  if (line.Watch) return WatchLive(line);
  if (!AssetsReadable()) return 1;
  const bool shown = StartUp(line);
  const bool refused = shown && Running && line.Continue && !ContinueAtStart(*line.Continue);
  if (!refused) MainLoop();
  ShutDown();
  return shown && !refused ? 0 : 1;
}
