// Kestrune: start up, run the main loop, shut down. The program takes no arguments.
#include "app/loop.h"
#include "app/startup.h"

int main(int, char**) {
  StartUp();
  MainLoop();
  ShutDown();
  return 0;
}
