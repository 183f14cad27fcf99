// The shared parts of reading a command line.
#include "app/options.h"

#include <algorithm>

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

std::string UsageLine(const std::string& option, const char* help) {
  std::string left = "  " + option;
  left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
  return left + help + "\n";
}
