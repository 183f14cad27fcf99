// The frame's key, button and pointer states and the view's switches, which the
// panels, the lobby and the chat line read and the input pass sets. This module owns
// them; the player's or the spectator's input pass (ui/input, ui/viewer) fills them
// from the event queue each frame.
#pragma once

#include <cstdint>

// One byte per key or button: 0 up, 1 released this frame, 2 pressed this frame,
// 3..255 held (2 + frames since the press, saturating). Held means 2 or more.
using TKeyState = uint8_t;

extern TKeyState ArrowUpKey, ArrowDownKey, ArrowLeftKey, ArrowRightKey;
extern TKeyState LeftButton, RightButton;  // mouse buttons 1 and 3
extern TKeyState ShiftKey, CtrlKey;        // either of the two keys
extern TKeyState AnyKey;                   // the latest keyboard event: 2 on every key-down, 1 on every key-up
extern uint8_t LastChar;                   // the character of the latest key-down, 0 for none
extern int16_t MouseX, MouseY;             // the pointer on the screen
extern int16_t WorldMouseX, WorldMouseY;   // the same in the world, recomputed each frame
// The 40-pixel cell of the panel grid under the pointer.
extern uint8_t PanelCol, PanelRow;
// The 20-pixel cell under the pointer, for the lobby rows; set by HandleMouse.
extern int16_t HalfCol, HalfRow;
// World point where an open left drag began; DragStartX = -1 while none is open.
extern int16_t DragStartX, DragStartY;
extern uint8_t LeftClickTimer, RightClickTimer;  // frames left of the double-click windows
// Frames left in which a second Delete dismantles the seat's last Factory.
extern uint8_t DeleteConfirmTimer;
extern uint8_t LobbyScroll;            // the seat list starts at seat LobbyScroll + 1, 0..4
constexpr uint8_t LobbyScrollMax = 4;  // the list of eight rows then ends at seat 12
constexpr uint8_t FoundListRows = 7;   // rows of the servers found, above the client's Team
extern bool ExitPrompt;                // "space" now ends the program
// A live match is watched from its server: it runs at its own pace, with no seek and no
// hold. Escape, then Space ends it: the game with it, or, for a watch begun at the
// client's lobby (WatchFromLobby), the watch alone, which the watch's frame then closes.
extern bool WatchingLive;
extern bool WatchFromLobby;
extern bool StatsAllowed;  // Tab may show the statistics overlay
extern bool StatsShown;
extern bool HelpShown;         // F1's help covers the world view; any key or click closes it
extern bool ScreenshotWanted;  // F12 was pressed: the next drawn frame is saved
extern bool PointerInWindow;   // the pointer is over the window; edges scroll only then

constexpr int16_t PanelRight = 160;     // MouseX up to this is the panel, beyond it the world view
constexpr int16_t MinimapBottom = 160;  // on the panel, MouseY below this is the minimap
constexpr uint8_t LeftDoubleClickFrames = 15;
constexpr uint8_t RightDoubleClickFrames = 9;
constexpr uint8_t DeleteConfirmFrames = 60;  // about a second

// A point of the minimap, as screen coordinates on the panel, in the world.
int16_t MinimapToWorld(int16_t v);
// One frame of ageing: a press or a hold counts up to 255, a release becomes up.
void AgeKeyState(TKeyState& state);
// One frame of ageing for every key and button state, the first step of each input pass.
void AgeKeyStates();
