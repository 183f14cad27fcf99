// Fog of war as the local team sees it, and each unit's visibility: lighting, the
// column-by-column fade, and the per-tick presentation (draw list, minimap, counters).
// The grid itself lives with the game state.
#pragma once

#include <cstdint>

extern const uint8_t DiscHalfWidth[6][6];

// Recomputes the unit's cell and lights its sight disc if it is on the local team.
void UpdateCell(uint16_t u);
void RevealDisc(int cx, int cy, int r);
// Lights the part of unit u's sight disc that lies in this tick's fog column, if it is
// on the local team.
void RefreshColumn(uint16_t u);
void FadeFog();
// What this machine shows of unit u, changing nothing of it: 0 nothing (it stands in the
// fog), 1 its minimap mark (made when `marked`: every fourth frame), 2 its sprite too, put
// on the draw list.
uint8_t ShowUnit(uint16_t u, bool marked);
void Present(uint16_t u);
// Shows every live unit as it stands, for a frame in which no unit pass runs.
void ShowStandingUnits();
// The same with every shown unit's minimap mark, whatever the phase: for the view a seek
// has just landed on, whose panel is composed at once.
void ShowSoughtUnits();
