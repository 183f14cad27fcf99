// The local notice lines.
#include "ui/notices.h"

#include <cstdarg>
#include <cstdio>

TNotice Notices[NoticeCount];

namespace {

// Two notices are one when they agree up to their first figure: "queued (3)" follows
// "queued (2)" on its line rather than under it.
bool SameNotice(const char* a, const char* b) {
  for (int i = 0; i < NoticeLength; ++i) {
    const bool figure = a[i] >= '0' && a[i] <= '9';
    if (figure && b[i] >= '0' && b[i] <= '9') return true;
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

void AddNotice(const char* text) {
  // The line that moves to the top: the same text if shown, else the oldest.
  int from = NoticeCount - 1;
  for (int i = 0; i < NoticeCount; ++i)
    if (Notices[i].Timer > 0 && SameNotice(Notices[i].Text, text)) {
      from = i;
      break;
    }
  for (int i = from; i > 0; --i) Notices[i] = Notices[i - 1];
  std::snprintf(Notices[0].Text, sizeof Notices[0].Text, "%s", text);
  Notices[0].Timer = NoticeFrames;
}

void AddNoticef(const char* format, ...) {
  char text[NoticeLength + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  AddNotice(text);
}

void AddNoticeLines(const std::string& text) {
  std::string lines[NoticeCount];
  int count = 0;
  for (size_t from = 0; from < text.size() && count < NoticeCount; ++count) {
    size_t end = text.size();
    if (end - from > size_t(NoticeLength)) {
      const size_t space = text.rfind(' ', from + NoticeLength);
      end = space != std::string::npos && space > from ? space : from + NoticeLength;
    }
    lines[count] = text.substr(from, end - from);
    from = text.find_first_not_of(' ', end);
    if (from == std::string::npos) from = text.size();
  }
  while (count > 0) AddNotice(lines[--count].c_str());  // the newest is on top
}

void AgeNotices() {
  int kept = 0;
  for (int i = 0; i < NoticeCount; ++i) {
    if (Notices[i].Timer <= 0) continue;
    Notices[i].Timer = int16_t(Notices[i].Timer - 1);
    if (Notices[i].Timer > 0) Notices[kept++] = Notices[i];
  }
  for (int i = kept; i < NoticeCount; ++i) Notices[i].Timer = 0;
}

void ClearNotices() {
  for (TNotice& n : Notices) n = TNotice{};
}
