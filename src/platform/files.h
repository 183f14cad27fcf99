// Small file services of the front end: asset paths, the log of missing bitmaps
// ("log.txt"), numbered screenshots and the names of replays. They keep no state of
// their own.
#pragma once

#include <SDL.h>

#include <string>

// True when the file can be opened for both reading and writing; a read-only file
// counts as absent.
bool FileExists(const std::string& name);
// "folder" and "file" joined with the platform's separator ("graphics/back.bmp" here).
std::string AssetPath(const char* folder, const std::string& file);
// Appends one line (CR LF) to "log.txt", opening and closing the file each time; a
// failure to write it ends the program with status 1.
void LogLine(const std::string& text);
// Saves the screen as "KRScr" + n + ".bmp" under the first n from 1 up that is free,
// with that name left in `name`. False, with why in `reason`, when it could not be
// written.
bool SaveScreenshot(SDL_Surface* screen, std::string& name, std::string& reason);
