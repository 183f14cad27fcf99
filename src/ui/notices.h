// The short lines that tell the local player what became of an order and why not:
// "Not enough energy (Factory 200)", "Fog of war off". They belong to this machine
// alone, are never sent and never join the message list. This module owns them.
#pragma once

#include <cstdint>
#include <string>

constexpr int NoticeCount = 4;            // lines on screen at once, newest first
constexpr int NoticeLength = 47;          // characters a line keeps
constexpr int16_t NoticeFrames = 188;     // about 3 s at 16 ms a frame
constexpr int16_t NoticeFadeFrames = 40;  // the last frames of a line dim it

struct TNotice {
  char Text[NoticeLength + 1];
  int16_t Timer;  // frames left; 0 for an empty line
};

extern TNotice Notices[NoticeCount];

// Shows `text` on top; the same notice already shown (the same text up to its first
// figure: "queued (2)" for "queued (1)") gives its line to it instead of a second line.
void AddNotice(const char* text);
// printf-style form of the same.
void AddNoticef(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A text too long for one line, broken at spaces over as many lines as there are, its
// beginning on top; what does not fit on them is left out.
void AddNoticeLines(const std::string& text);
// One frame older; a line whose time is up leaves and the ones below move up.
void AgeNotices();
void ClearNotices();
