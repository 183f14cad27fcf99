// The inputs that decide a match besides its start, handed out through TakeInput
// (core/services.h) at the point the tick takes them, so that a replay can give them
// back at the same ticks: each order a seat's command carries when it is executed, and
// every value the world outside the tick sets (typed commands, pause, seat controllers,
// teams and names, whatever the cause). This module owns the tick count of the match
// and what it last handed out of each of those values.
#pragma once

#include <cstdint>

enum : uint8_t {
  InputBegin = 0,       // StartMatch has laid the match out
  InputOrder = 1,       // Value is the order code, X1..Y2 its corners
  InputController = 2,  // Value is the seat's Controller
  InputTeam = 3,        // Value is the seat's Team
  InputLevel = 4,       // Value is the seat's upgrade Level (a free one typed)
  InputName = 5,        // the seat's Name changed; it is read from the seat
  InputPause = 6,       // Value is PausedBy
  InputFog = 7,         // Value is FogEnabled
  InputClock = 8,       // a tick of the match begins
  InputEnd = 9,         // the match is over; Tick is the number of ticks it lasted
};

struct TInput {
  uint32_t Tick;  // the tick of the match it acts in, 1 for the first
  uint8_t Seat;
  uint8_t Kind;
  uint8_t Value;
  int16_t X1, Y1, X2, Y2;
};

extern bool InputsOpen;     // a match of this machine is under way (a client's never is)
extern uint32_t InputTick;  // ticks of that match so far, paused ones included

// At the end of StartMatch: the match's inputs start from the state it was laid out in.
void BeginInputs();
// At the start of a tick's player pass: the pause and the fog.
void NoteMatchInputs();
// For seat p, before its order runs: its controller, team, level and name.
void NoteSeatInputs(uint8_t p);
// Seat p's order, just before it is executed.
void NoteOrder(uint8_t p);
// After the player pass: levels the tick itself raised are not inputs.
void SettleInputs();
// The match is over (a reset, the program's end): what changed since its last tick
// goes out as inputs of the tick that never came, then the end.
void EndInputs();
