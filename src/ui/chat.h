// Text entry: the one line editor behind every text field, the chat line and the four
// typed commands. This module owns the chat line; the message list it feeds is the
// shared one of core/messages.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/messages.h"

// The characters a text field accepts, by character code.
struct TCharSet {
  bool Allowed[256];
};

// Space, digits, letters and # % ( ) * + - . / : < > ? @ [ \ ] _ `.
extern const TCharSet NameChars;
extern const TCharSet DigitChars;
extern const TCharSet AddressChars;  // a host name's letters, digits, '-' and '.', and ':'

constexpr uint8_t KeyRepeatThreshold = 15;
constexpr uint8_t ChatLength = ChatLineLength;

extern bool ChatActive;       // the chat line is open
extern std::string ChatText;  // what is typed on it

// One editing step of `text`, in place: on a key-down, and every frame once the latest
// key has been down for 14 frames, Backspace removes the last character and an allowed
// character is appended while the text is shorter than maxLength.
void EditText(std::string& text, const TCharSet& allowed, uint8_t maxLength);
// Enter opens the chat line; on the open line it runs a typed command or sends the
// line, and closes it. Lines added to the list since the last frame are shown for a while.
void HandleChat();
// Closes the chat line and drops what was typed on it.
void CloseChat();
// False when the line is one of the four commands (it has then been run).
bool RunTypedCommand(const std::string& line);
