// The build and options panel drawn on PanelSurface: counts, energy, level and match
// time, the buttons that act now (with what the Factories have queued), the options,
// and the description of the button under the pointer. It owns the seconds its clock shows.
#pragma once

#include <cstdint>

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
