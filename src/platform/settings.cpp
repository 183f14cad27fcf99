// The settings file.
#include "platform/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/computer.h"
#include "core/state.h"
#include "net/session.h"
#include "net/transport.h"
#include "platform/files.h"
#include "platform/seatsetup.h"
#include "platform/sound.h"
#include "replay/record.h"

bool Fullscreen = true;
uint8_t WindowScale = 0;
bool FullscreenFit = true;
uint8_t ScrollSpeed = DefaultScrollSpeed;
bool MouseScroll = true;
uint8_t LevelChoice = LevelNormal;
bool HintsWanted = true;
uint8_t SinglesPlayed = 0;
bool SingleWon = false;

namespace {

const char SettingsFile[] = "cfg";

// An input or output error once the file is open leaves the settings in an unknown
// state: the program stops rather than run or save on half of them.
[[noreturn]] void Fail() { std::exit(1); }

const char* YesNo(bool v) { return v ? "Y" : "N"; }
std::string Decimal(uint8_t v) { return std::to_string(unsigned(v)); }

}  // namespace

void ApplySetting(const std::string& key, const std::string& value) {
  if (key == "fscr")
    Fullscreen = value == "N";  // start-up flips it once to reach the saved mode
  else if (key == "vspd")
    ScrollSpeed = uint8_t(TextToWord(value));
  else if (key == "vmm")
    MouseScroll = value != "N";
  else if (key == "name")
    // A name ends at a NUL byte, as it does when the settings are saved again.
    PlayerName = value.substr(0, value.find('\0'));
  else if (key == "sndv")
    SoundVolume = uint8_t(TextToWord(value));
  else if (key == "plnu")
    UnitsPerUpdate = uint8_t(TextToWord(value));
  else if (key == "sport")
    PortText = value;
  else if (key == "saddr")
    AddressText = value;
  else if (key == "rec")
    RecordMatches = value != "N";
  else if (key == "cplv" && !LevelByName(value, LevelChoice))
    LevelChoice = LevelNormal;  // a level this version does not know plays as the design's computer
  else if (key == "seats")
    ReadSeatLetters(value);  // a value that is not a whole setup leaves the one there was
  else if (key == "teams")
    ReadSeatTeams(value);
  else if (key == "hint")
    HintsWanted = value != "N";
  else if (key == "singles")
    SinglesPlayed = uint8_t(std::min<uint16_t>(TextToWord(value), 255));  // a count, never wrapped back to a beginner
  else if (key == "singlewon")
    SingleWon = value == "Y";
  else if (key == "scale")
    // "auto", or anything this version cannot show, is the largest the desktop holds.
    WindowScale = value.size() == 1 && value[0] >= '1' && value[0] <= char('0' + MaxScale) ? uint8_t(value[0] - '0')
                                                                                           : 0;
  else if (key == "fit")
    FullscreenFit = value != "N";
  else if (key == "watchers")
    SpectatorLimit = uint8_t(std::min<uint16_t>(TextToWord(value), MostSpectators));  // the server's limit
  else if (key == "cont")
    UnfinishedMatch = value;
}

void ApplySettingLine(const std::string& line) {
  const size_t p = line.find('=');
  if (p == std::string::npos)
    ApplySetting("", line);
  else
    ApplySetting(line.substr(0, p), line.substr(p + 1));
}

void LoadSettings() {
  if (FileExists(SettingsFile)) {
    std::FILE* f = std::fopen(SettingsFile, "rb");
    if (!f) Fail();
    // A line ends at LF, CR LF or CR.
    std::string line;
    bool afterCr = false;
    for (int c; (c = std::fgetc(f)) != EOF;) {
      if (c == '\n' && afterCr) {
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (c == '\r' || c == '\n') {
        ApplySettingLine(line);
        line.clear();
      } else {
        line += char(c);
      }
    }
    if (std::ferror(f)) Fail();
    std::fclose(f);
    if (!line.empty()) ApplySettingLine(line);
  }
  if (SoundVolume > 127) SoundVolume = 127;
  if (UnitsPerUpdate == 0) UnitsPerUpdate = 1;
  if (PlayerName.size() > PlayerNameLength) PlayerName.resize(PlayerNameLength);
  NormalisePort();
  ParseServerAddress();
}

void SaveSettings() {
  std::FILE* f = std::fopen(SettingsFile, "wb");
  if (!f) Fail();
  // clang-format off
  const std::string lines[] = {
      "fscr=" + std::string(YesNo(Fullscreen)),    "vspd=" + Decimal(ScrollSpeed),
      "vmm=" + std::string(YesNo(MouseScroll)),    "name=" + PlayerName,
      "sndv=" + Decimal(SoundVolume),              "plnu=" + Decimal(UnitsPerUpdate),
      "sport=" + PortText,                         "saddr=" + AddressText,
      "rec=" + std::string(YesNo(RecordMatches)),  "cplv=" + std::string(LevelNames[LevelChoice]),
      "seats=" + SeatLetters(),                    "teams=" + SeatTeams(),
      "hint=" + std::string(YesNo(HintsWanted)),   "singles=" + Decimal(SinglesPlayed),
      "singlewon=" + std::string(YesNo(SingleWon)),
      "scale=" + (WindowScale ? Decimal(WindowScale) : std::string("auto")),
      "fit=" + std::string(YesNo(FullscreenFit)),
      "watchers=" + Decimal(SpectatorLimit),
      "cont=" + (UnfinishedMatch.find_first_of("\r\n") == std::string::npos ? UnfinishedMatch : ""),  // a name that would break its line is forgotten
  };
  // clang-format on
  bool written = true;
  for (const std::string& line : lines)
    written = written && std::fputs(line.c_str(), f) >= 0 && std::fputs("\r\n", f) >= 0;
  if (std::fclose(f) != 0 || !written) Fail();
}
