// The lobby's kept seat setup and its forms in the settings file.
#include "platform/seatsetup.h"

#include <cstring>

// Keeps each seat's controller and team in two arrays and turns them into settings text and back.
// Both readers fill a local array first and copy it over only once the whole text has passed.
// Index 0 never enters the text, so seat p is letter p - 1.
uint8_t KeptControllers[MaxSeat + 1] = {ControllerComputer, ControllerHuman,    ControllerComputer, ControllerComputer,
                                        ControllerComputer, ControllerComputer, ControllerComputer, ControllerComputer,
                                        ControllerComputer, ControllerComputer, ControllerComputer, ControllerComputer,
                                        ControllerComputer};
uint8_t KeptTeams[MaxSeat + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Gives the same values as the initialisers above; the two must change together.
void ForgetSeatSetup() {
  for (uint8_t p = 0; p <= MaxSeat; ++p) {
    KeptControllers[p] = p == 1 ? ControllerHuman : ControllerComputer;
    KeptTeams[p] = p;
  }
}

uint8_t KeptLocalSeat() {
  for (uint8_t p = 1; p <= MaxSeat; ++p)
    if (KeptControllers[p] == ControllerHuman) return p;
  return 1;
}

std::string SeatLetters() {
  std::string text;
  for (uint8_t p = 1; p <= MaxSeat; ++p) text += ControllerChars[KeptControllers[p]];
  return text;
}

std::string SeatTeams() {
  std::string text;
  for (uint8_t p = 1; p <= MaxSeat; ++p) text += (p > 1 ? "," : "") + std::to_string(unsigned(KeptTeams[p]));
  return text;
}

bool ReadSeatLetters(const std::string& text) {
  if (text.size() != MaxSeat) return false;
  uint8_t read[MaxSeat + 1] = {};
  int humans = 0;
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const void* letter = std::memchr(ControllerChars, text[p - 1], sizeof ControllerChars);
    if (!letter) return false;
    // The letter's position in ControllerChars is the controller's value, the inverse of the
    // lookup in SeatLetters.
    read[p] = uint8_t(static_cast<const char*>(letter) - ControllerChars);
    humans += read[p] == ControllerHuman;
  }
  if (humans != 1) return false;
  for (uint8_t p = 1; p <= MaxSeat; ++p) KeptControllers[p] = read[p];
  return true;
}

bool ReadSeatTeams(const std::string& text) {
  uint8_t read[MaxSeat + 1] = {};
  size_t at = 0;
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    // One or two digits, then a comma, or the end after the last team.
    unsigned team = 0;
    size_t digits = 0;
    // Stopping at two digits keeps the number small: in "123," the 3 is left where a comma must
    // stand, and the text is refused. "07" reads as 7, and seats may share a team.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 2; ++at, ++digits)
      team = team * 10 + unsigned(text[at] - '0');
    if (digits == 0 || team < 1 || team > MaxSeat) return false;
    read[p] = uint8_t(team);
    if (p < MaxSeat && (at >= text.size() || text[at++] != ',')) return false;
  }
  // Anything after the twelfth team, such as a closing comma or a third digit, refuses the whole
  // text.
  if (at != text.size()) return false;
  for (uint8_t p = 1; p <= MaxSeat; ++p) KeptTeams[p] = read[p];
  return true;
}
