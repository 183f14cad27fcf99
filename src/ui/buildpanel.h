// The build and options panel between the minimap and the lobby: counts, energy,
// level and match time, the build, produce, cancel and upgrade buttons (with what the
// Factories have queued), and the sound volume, edge scrolling, scroll speed, replay
// recording and computer level options, with a description of the button under the
// pointer. The options themselves belong to the modules that use them; this module owns
// only the seconds its clock shows.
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
// MatchTime in whole seconds as the panel's clock last showed it. The panel is composed
// one frame in four, so the summary under the outcome reads this rather than MatchTime,
// and never runs a second ahead of the clock.
extern uint32_t ClockSeconds;

// "Time", then minutes and seconds on lines of their own; sets ClockSeconds.
void DrawMatchTime();
// Presses on the panel's 40-pixel cells (MouseX up to 160, MouseY from 160).
void PanelLeftPress();
void PanelRightPress();
