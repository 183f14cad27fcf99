// The world view of a headless match, written as a BMP file: the front end runs on
// SDL's dummy driver with the graphics of the working directory. Only kestrune-sim-shot
// links it; kestrune-sim hands a command line with a shot over to that program, so that
// a match without one starts without loading the front end's libraries.
#pragma once

#include <cstdint>
#include <string>

struct TShotOptions {
  std::string Path;      // the BMP file; empty = no shot
  bool AtPoint = false;  // centre on (X, Y) rather than on a seat
  int16_t X = 0, Y = 0;
  uint8_t Seat = 1;  // centre on this seat's first Factory, or its start position
  bool Fog = true;   // false: the whole map is lit from the start
};

// Starts the front end before the match is set up; false when it cannot draw. In
// kestrune-sim it runs kestrune-sim-shot in its place, with the same command line, and
// returns (false) only when that program cannot be run.
bool OpenShot();
// After the match is set up: the fog and the camera as asked.
void AimShot(const TShotOptions& shot);
// Before each tick, given the ticks left: the frame of the previous tick goes undrawn,
// except the last one that rebuilds the side panel, so that the shot, composed after
// the last tick, shows that panel as the game would.
void FrameBeforeTick(uint32_t ticksLeft);
// Composes the frame of the last tick, writes it and shuts the front end down.
bool TakeShot(const TShotOptions& shot);
