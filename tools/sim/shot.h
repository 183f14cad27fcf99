// The world view of a headless match, written as a BMP file: the front end runs on
// SDL's dummy driver with the graphics of the working directory.
#pragma once

#include <cstdint>
#include <string>

struct TShotOptions {
  std::string Path;          // the BMP file; empty = no shot
  bool AtPoint = false;      // centre on (X, Y) rather than on a seat
  int16_t X = 0, Y = 0;
  uint8_t Seat = 1;          // centre on this seat's first Factory, or its start position
  bool Fog = true;           // false: the whole map is lit from the start
};

// Starts the front end before the match is set up; false when it cannot draw.
bool OpenShot();
// After the match is set up: the fog and the camera as asked.
void AimShot(const TShotOptions& shot);
// Composes the frame of the last tick, writes it and shuts the front end down.
bool TakeShot(const TShotOptions& shot);
