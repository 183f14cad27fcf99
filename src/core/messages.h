// The shared message list: sixteen lines, newest first, each starting with the seat
// byte of its writer. Chat, the server and the client all add to it.
#pragma once

#include <cstdint>
#include <string>

constexpr int MessageLineCount = 16;
constexpr uint8_t ChatLineLength = 79;  // the longest chat line a player can type or send

extern std::string MessageLines[MessageLineCount];
extern uint32_t MessageCount;   // lines ever added since the last match reset
extern uint32_t MessageResets;  // match resets so far: a line count is of the list of one of them
// Frames for which the newest line stays on screen while the chat line is closed; a
// client sets it when lines arrive from the server.
extern uint8_t MessageShowTimer;

void AddMessage(const std::string& line);
void ClearMessages();
