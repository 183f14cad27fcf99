// Why an order of the local player comes to nothing, told as a notice before the order
// goes out. Judged on what this machine knows: a client knows its energy, cooldown,
// selection and army, not how crowded a Tick stands, and says nothing it cannot know.
#pragma once

#include <cstdint>

// The notice for order `code` of the local seat, if the next tick will refuse it
// or carry it out otherwise than asked; nothing when it will do what was asked.
void ExplainOrder(uint8_t code);
