// The only calls the simulation makes outward. The game links the real definitions
// (sound, minimap, network); tests and headless tools link versions that just record
// the request.
#pragma once

#include <cstdint>

struct TInput;

// The six effects, in the order the sound module loads them.
enum TSound : uint8_t { SoundAlarm, SoundExplode, SoundLighting, SoundLighting2, SoundTLaser, SoundTickA };
constexpr int SoundKinds = 6;

// Plays an effect on behalf of unit slot `unit` (heard only when that unit is in view),
// or always when `unit` is 0.
void PlaySound(TSound sound, uint16_t unit);
// Marks unit slot `unit` on the minimap surface being rebuilt this frame.
void MinimapMark(uint16_t unit);

// Networking. The tick calls the client's step early, before the seats are processed,
// so that they work on what the server just sent, and the server's step last, so that
// it sends what this tick made; each does nothing while its endpoint is closed.
void ClientNetworkStep();
void ServerNetworkStep();
// A client's order for its seat, sent to the server while connected.
void SendCommand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t code);

// Replays: every input that decides a match, at the point the tick takes it, and the
// match's begin and end (core/inputs.h). Nothing comes back; a replay gives the inputs
// back by setting them before the tick, as the world outside it does.
void TakeInput(const TInput& input);
