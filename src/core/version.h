// The game's name and version, as the window's caption and the programs' --version show it.
#pragma once

constexpr char GameVersion[] = "3.55";  // also kept in every replay
constexpr char GameTitle[] = "Kestrune 3.55";
