// The build and options panel between the minimap and the lobby: counts, energy,
// level and match time, the build, produce, cancel and upgrade buttons, and the sound
// volume, edge scrolling and scroll speed options and the computer's level, with a
// description of the button under the pointer. The options belong to the modules that
// use them, except the level, which this module owns.
#pragma once

#include <cstdint>

// The buttons, in the order of DrawButtonHint's index.
enum : uint8_t {
  ButtonFactory,
  ButtonTurel,
  ButtonTick,
  ButtonTank,
  ButtonUpgrade,
  ButtonSoundVolume,
  ButtonMouseScroll,
  ButtonScrollSpeed,
  ButtonCancel,
  ButtonCount
};

// The level of the computer seats in the next match started here (LevelEasy,
// LevelNormal, LevelHard); chosen on the panel between the Upgrade and Cancel buttons.
extern uint8_t LevelChoice;

// The whole panel on PanelSurface, lobby included; run when Phase4 is 0.
void DrawPanel();
// One button description on the line y 327.
void DrawButtonHint(uint8_t index);
// "Time", then minutes and seconds on lines of their own.
void DrawMatchTime();
// Presses on the panel's 40-pixel cells (MouseX up to 160, MouseY from 160).
void PanelLeftPress();
void PanelRightPress();
