// The build and options panel between the minimap and the lobby: its buttons' cells
// and descriptions, and the presses on them (build, produce, cancel and upgrade, the
// sound volume, edge scrolling, scroll speed, replay recording and computer level). The
// options themselves belong to the modules that use them; this module owns no state.
#pragma once

#include <cstdint>

// The buttons, in the order of the Buttons table.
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

// A button's cell, for drawing and for presses alike, and its description.
struct TButton {
  uint8_t Col, Row;
  const char* Left;  // at x 5
  uint32_t LeftColor;
  const char* Right;  // at x 85, or nullptr
  uint8_t Cols = 1;   // cells it spans to the right
};

// The Upgrade's price is computed; its Left is only the prefix.
extern const TButton Buttons[ButtonCount];

// The pointer is on one of the button's cells.
bool PointerOnButton(uint8_t button);
// The selection holds a Tick and the seat's build cooldown is over.
bool BuildAllowed();
// A Factory makes a Tick or a Tank.
bool Producing();
// The level, on the two cells between Upgrade and Cancel, is chosen for the next match
// on the machine that runs the computer.
bool LevelChangeable();
// The level the field names: the choice for the next match or, while a replay plays,
// the level its seats were recorded with, "mixed" when they differ (the seat list then
// names each computer seat's).
const char* ShownLevelName();
// Presses on the panel's 40-pixel cells (MouseX up to 160, MouseY from 160).
void PanelLeftPress();
void PanelRightPress();
