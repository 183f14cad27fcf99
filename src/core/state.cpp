// The game state's storage, its initial values, and the shared helpers.
#include "core/state.h"

#include <cmath>
#include <cstdlib>

#include "core/palette.h"

// Static storage starts zeroed, so every slot has Hp 0, which CreateUnit takes as free.
TUnit Units[MaxUnits + 1];
TPlayer Players[MaxSeat + 1];
TQueue Queues[MaxUnits + 1];
uint8_t Fog[FogCells * FogCells];
TSighting Sightings[MaxSeat + 1][MaxSeat + 1];
int16_t StartX[MaxSeat + 1], StartY[MaxSeat + 1];

// A seat's colour belongs to the seat number.
uint32_t PlayerColors[MaxSeat + 1] = {
    ColorGrey,    ColorRed,   ColorOrange, ColorYellow,  ColorLightGreen, ColorCyan, ColorBlue,
    ColorMagenta, ColorWhite, ColorViolet, ColorSkyBlue, ColorOlive,      ColorSand,
};

uint16_t DrawList[DrawListSize + 1];
int16_t DrawCount = 0;
TEffect Effects[EffectCount + 1];
TBeam Beams[BeamListSize + 1];
int16_t BeamCount = 0;

// Indexed by kind; KillUnit passes the entry on as the explosion's timer, so a Factory's runs from
// 34.
const uint8_t BlastSize[6] = {0, 6, 10, 34, 14, 24};
const uint8_t MiniSize[6] = {0, 1, 1, 3, 2, 3};
const uint32_t Costs[5] = {0, 50, 50, 200, 100};
const char ControllerChars[3] = {'-', 'P', 'C'};

bool Running = true;
uint8_t GameType = GameSingle;
uint8_t GameMode = ModeMelee;
// One entry per seat, 0 to 12; an entry left out would become 0, which is LevelEasy.
uint8_t ComputerLevel[MaxSeat + 1] = {LevelNormal, LevelNormal, LevelNormal, LevelNormal, LevelNormal,
                                      LevelNormal, LevelNormal, LevelNormal, LevelNormal, LevelNormal,
                                      LevelNormal, LevelNormal, LevelNormal};
bool MatchRunning = false;
uint8_t PausedBy = 0;
uint8_t LocalPlayer = 1;
std::string PlayerName = "Player";
uint32_t MatchTime = 0;
uint8_t Phase4 = 0;
uint8_t Phase30 = 0;
uint8_t Outcome = 0;
bool ArmiesArrived = false;
int16_t AlarmCooldown = 0;
bool FogEnabled = true;
uint8_t FogColumn = 0;
int16_t StepFrames = StepTicks;
int16_t UpdateInterval = StepTicks;
int16_t CameraX = HomeCameraX, CameraY = 0;
int16_t MinimapViewX = 0, MinimapViewY = 0;
bool CameraCentred = false;
bool TickOrderBusy = false, TankOrderBusy = false;
bool ProductionQueues = true;

std::mt19937 RandomGenerator;
uint32_t MatchSeed = 0;

// Approximates the angle without trigonometry: 45 degrees times the smaller offset over the
// larger, measured from the nearer axis. Offset (100, -50) gives f = -22, then 338, and returns
// 22.
int16_t HeadingTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t dx = int16_t(x2 - x1);
  int16_t dy = int16_t(y2 - y1);
  if (dx == 0 && dy == 0) return 0;
  int f;
  if (std::abs(dx) > std::abs(dy))
    f = int(std::trunc(double(dy) / dx * 45));
  else
    f = 90 - int(std::trunc(double(dx) / dy * 45));
  if (dy < 0) {
    if (f < 0)
      f += 360;
    else if (f > 0)
      f += 180;
  } else if (f < 0) {
    f += 180;
  }
  // Due west, or so close to it that the ratio truncates to 0, looks the same as east until here.
  if (dx < 0 && f == 0) f = 180;
  // f is 0 to 359 here, so the result is 1 to 360 and 0 stays free for no direction.
  return int16_t(360 - f);
}

int8_t Sign(int16_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

void ClampCamera() {
  if (CameraX < -160) CameraX = -160;
  if (CameraY < 0) CameraY = 0;
  // 4200 is MapSize less the 800 pixel view width, as 4400 below is MapSize less 600.
  if (CameraX + 800 > MapSize) CameraX = 4200;
  if (CameraY + 600 > MapSize) CameraY = 4400;
  MinimapViewX = MiniCoord(int16_t(CameraX + 160));
  MinimapViewY = MiniCoord(CameraY);
}

void CentreCamera(int16_t x, int16_t y) {
  // 480 is the middle of the 640 pixels right of the 160 pixel panel.
  CameraX = int16_t(x - 480);
  CameraY = int16_t(y - 300);
  ClampCamera();
}

void AddToDrawList(uint16_t slot) {
  // Entries fill 1 to DrawListSize; once the list is full, further slots are dropped.
  if (DrawCount < DrawListSize) DrawList[++DrawCount] = slot;
}

void AddEffect(int16_t x, int16_t y, int16_t type, int16_t timer) {
  for (int i = 1; i <= EffectCount; ++i) {
    // Timer 0 marks a free entry; with all in use the new effect is dropped.
    if (Effects[i].Timer == 0) {
      Effects[i] = TEffect{x, y, timer, type};
      return;
    }
  }
}

// Scales a 32-bit output to the range by its high half: for n = 6, an output of 2147483648 gives
// 3. Each call uses up one output, so an extra call shifts all later draws.
uint32_t Random(uint32_t n) { return uint32_t((uint64_t(RandomGenerator()) * n) >> 32); }
