// Small file services of the front end: asset paths, the log of missing bitmaps
// ("log.txt"), numbered screenshots and the names of replays. They keep no state of
// their own.
#pragma once

#include <string>

// True when the file can be opened for both reading and writing; a read-only file
// counts as absent.
bool FileExists(const std::string& name);
// "folder" and "file" joined with the platform's separator ("graphics/back.bmp" here).
std::string AssetPath(const char* folder, const std::string& file);
// Appends one line (CR LF) to "log.txt", opening and closing the file each time; a
// failure to write it ends the program with status 1.
void LogLine(const std::string& text);
// "replays/2026-12-18_153000.krr" for a match that starts now, the folder made when
// missing; a second match in the same second is "..._153000_2.krr", and so on.
std::string NewReplayPath();
// Saves the screen as "KRScr" + n + ".bmp" under the first n from 1 up that is free.
void SaveScreenshot();
