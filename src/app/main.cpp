// Kestrune: start up, run the main loop, shut down. The program takes no arguments.
#include "platform/loop.h"
#include "platform/startup.h"

int main(int, char**) {
  StartUp();
  MainLoop();
  ShutDown();
  return 0;
}
