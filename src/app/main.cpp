// Kestrune: start up, run the main loop, shut down; "--replay FILE" watches a replay
// instead. Any other argument is ignored.
#include <cstring>

#include "app/watch.h"
#include "platform/loop.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return WatchReplay(argv[2]);
  StartUp();
  MainLoop();
  ShutDown();
  return 0;
}
