// The help overlay shown by F1 over the world view (the goal, the units, mouse and keys,
// the typed commands and every button and row of the panel), and the line in the
// lobby's world view that points to it. Whether the help is shown is input state
// (ui/keys.h).
#pragma once

// The help box over the world view, on ScreenSurface.
void DrawHelp();
// "F1: how to play" in the lobby's world view, and "Press Start" once Start would work.
void DrawLobbyHint();
