// The shared message list.
#include "core/messages.h"

// Adding a line shifts the array down one place so that index 0 stays the newest; clearing empties
// the texts but leaves all counters alone.
std::string MessageLines[MessageLineCount];
uint32_t MessageCount = 0;
uint32_t MessageResets = 0;
uint8_t MessageShowTimer = 0;

void AddMessage(const std::string& line) {
  MessageCount += 1;
  for (int i = MessageLineCount - 1; i > 0; --i) MessageLines[i] = MessageLines[i - 1];  // the oldest is lost
  MessageLines[0] = line;
}

void ClearMessages() {
  for (std::string& line : MessageLines) line.clear();
}
