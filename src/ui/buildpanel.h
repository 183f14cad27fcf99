// The build and options panel between the minimap and the lobby: counts, energy,
// level and match time, the build, produce, cancel and upgrade buttons (with what the
// Factories have queued), and the sound volume, edge scrolling, scroll speed, replay
// recording and computer level options, with a description of the button under the
// pointer. The options themselves belong to the modules that use them.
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
  ButtonRecord,
  ButtonLevel,
  ButtonCount
};

// The whole panel on PanelSurface, lobby included; run when Phase4 is 0.
void DrawPanel();
// One button description on the line y 327.
void DrawButtonHint(uint8_t index);
// "Time", then minutes and seconds on lines of their own.
void DrawMatchTime();
// Presses on the panel's 40-pixel cells (MouseX up to 160, MouseY from 160).
void PanelLeftPress();
void PanelRightPress();
