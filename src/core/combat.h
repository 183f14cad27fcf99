// Scanning, targeting and combat: nearest unit, target choice, sighting alerts,
// weapon cooldowns, blows and captures, Factory delivery.
#pragma once

#include <cstdint>

// The unit pass runs its scans between these: meanwhile every change to the table is
// filed in the grid as it happens and no seat changes team.
void BeginScans();
void EndScans();
void CheckTarget(uint16_t u);
void Scan(uint16_t u);
void ConsiderTarget(uint16_t u, uint16_t o, int16_t d);
void Act(uint16_t u);
void Hit(uint16_t a, uint16_t v);
