// The user settings kept between runs in the text file "cfg" in the working folder:
// read first at start-up, written first at shutdown. Most variables belong to the
// modules below that use them; the front-end preferences that no module below the
// window and the input owns are kept here, with what the first-match hints have seen.
#pragma once

#include <cstdint>
#include <string>

// The display mode: the one in use once start-up has run. The loader stores the
// opposite of the saved mode, since start-up reaches the first mode by one switch.
extern bool Fullscreen;
// The window's scale, 1..MaxScale times the picture, or 0 for the largest the desktop
// holds ("scale", auto by default); and whether full screen stretches the picture
// smoothly to fit after its whole factor ("fit", on unless N).
constexpr uint8_t MaxScale = 4;
extern uint8_t WindowScale;
extern bool FullscreenFit;
constexpr uint8_t DefaultScrollSpeed = 30;
extern uint8_t ScrollSpeed;  // camera step in pixels per frame
extern bool MouseScroll;     // the camera scrolls when the pointer touches a screen edge
// The level of the computer seats in the next match started here (LevelEasy,
// LevelNormal, LevelHard), chosen on the build panel.
extern uint8_t LevelChoice;
// The first-match hints: wanted ("hint", on unless N), the single-player matches begun
// here ("singles", counted up to 255) and whether one was won ("singlewon").
extern bool HintsWanted;
extern uint8_t SinglesPlayed;
extern bool SingleWon;

void LoadSettings();
// Writes one line per setting; an error ends the program with a non-zero status.
void SaveSettings();
// "key=value": the key before the first "=", the value after it.
void ApplySettingLine(const std::string& line);
// Sets the variable of a known key; an unknown or empty key is ignored.
void ApplySetting(const std::string& key, const std::string& value);
