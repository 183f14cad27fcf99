// The shared parts of reading a command line.
#include "options/options.h"

#include <algorithm>
#include <cstdio>

// Checks decimal arguments, lays out usage lines and prints the text that a reading ended with.
// Nothing is kept between calls, and a refused number leaves the caller's variable untouched.
bool DecimalInRange(const std::string& text, uint32_t low, uint32_t high, uint32_t& value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
    if (v > high) return false;  // also keeps a long run of digits from overflowing
  }
  if (v < low) return false;
  value = uint32_t(v);
  return true;
}

std::string UsageLine(const TProgram& program, const std::string& option, const char* help) {
  std::string left = "  " + option;
  // An option too long for the column still gets one space before its help: with HelpColumn 10, "
  // --replay" (10 characters) is padded to 11.
  left.resize(std::max(left.size() + 1, program.HelpColumn), ' ');
  std::string text = left;
  for (const char* c = help; *c; ++c) {
    text += *c;
    if (*c == '\n') text.append(program.HelpColumn, ' ');
  }
  return text + "\n";
}

int PrintOptionsText(int status, const std::string& text) {
  std::fputs(text.c_str(), status == OptionsDone ? stdout : stderr);
  return status;
}
