// kestrune-sim's side of a shot: the drawing program beside it takes over the command line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shot.h"

bool OpenShot() {
  // The program's own file and command line, as the kernel keeps them.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string line{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (length <= 0 || line.empty()) {
    std::fprintf(stderr, "kestrune-sim: cannot read its own command line to hand the shot over\n");
    return false;
  }
  std::string program(self, size_t(length));
  program = program.substr(0, program.rfind('/') + 1) + "kestrune-sim-shot";
  std::vector<std::string> args;
  for (size_t at = 0; at < line.size(); at = line.find('\0', at) + 1) args.emplace_back(line.c_str() + at);
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(args[i].data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  execv(program.c_str(), argv.data());
  std::fprintf(stderr, "kestrune-sim: cannot run %s for the shot\n", program.c_str());
  return false;
}

// Reached only once OpenShot has returned true, which in this program it never does.
void AimShot(const TShotOptions&) { std::abort(); }
void FrameBeforeTick(uint32_t) { std::abort(); }
bool TakeShot(const TShotOptions&) { std::abort(); }
