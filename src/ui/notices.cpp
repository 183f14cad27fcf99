// The local notice lines.
#include "ui/notices.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

TNotice Notices[NoticeCount];

void AddNotice(const char* text) {
  // The line that moves to the top: the same text if shown, else the oldest.
  int from = NoticeCount - 1;
  for (int i = 0; i < NoticeCount; ++i)
    if (Notices[i].Timer > 0 && std::strncmp(Notices[i].Text, text, NoticeLength) == 0) {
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
