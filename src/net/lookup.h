// Host names turned into IPv4 addresses. A lookup can take seconds, so the one a
// client's Connect waits for runs on a short-lived thread of its own; that thread
// touches no game state and hands back only its answer, through this module's slot.
#pragma once

#include <cstdint>
#include <string>

// What became of the lookup the lobby waits for.
constexpr uint8_t LookUpNone = 0;     // none asked for, or its answer already taken
constexpr uint8_t LookUpWaiting = 1;  // still under way
constexpr uint8_t LookUpFound = 2;
constexpr uint8_t LookUpMissing = 3;  // the name has no IPv4 address

// Looks the name up at once and waits for the answer: true with its first IPv4
// address (network byte order), false when it has none. Only where waiting freezes
// no window.
bool LookUpHost(const std::string& name, uint32_t& host);
// Starts looking the name up away from the game's thread, dropping a lookup still
// under way.
void StartLookUp(const std::string& name);
// Drops the lookup under way: its answer is thrown away whenever it comes.
void CancelLookUp();
// A lookup was started and its answer is not yet taken, even when it is already there:
// what the game shows changes only when the game takes the answer.
bool LookUpPending();
// The answer once it is there: LookUpFound with `host` set, or LookUpMissing, after
// which the slot is free again (LookUpNone). LookUpWaiting meanwhile.
uint8_t TakeLookUp(uint32_t& host);
