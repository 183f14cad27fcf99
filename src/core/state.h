// The game state: unit and player records, the Factories' production queues, the fog
// grid, alerts, start positions, the shared draw, effect and beam lists, constants and
// match variables, and the small helpers every module uses. This module owns all of it;
// others read it directly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

// World geometry.
constexpr int16_t MapSize = 5000;
constexpr int FogCells = 64;  // the grid is 64 x 64 cells of 80 x 80 pixels
constexpr int16_t FogCellSize = 80;
constexpr long double MiniScale = 0.0318L;  // world to minimap, an 80-bit constant on purpose

// Table sizes; every table is indexed as the game numbers it (slot 0, seat 0 and
// kind 0 exist only so that indices need no shifting).
constexpr uint16_t MaxUnits = 801;
constexpr uint8_t MaxSeat = 12;
constexpr uint8_t ArmyLimit = 60;
constexpr int16_t DrawListSize = 400;
constexpr int EffectCount = 60;
constexpr int16_t BeamListSize = 60;
constexpr int16_t NoTarget = 9999;
constexpr uint8_t QueueLimit = 5;  // products a Factory holds in line behind the one under way

enum : uint8_t { KindTick = 1, KindTank = 2, KindFactory = 3, KindTurel = 4, KindGenerator = 5 };
enum : uint8_t { ControllerClosed = 0, ControllerHuman = 1, ControllerComputer = 2 };
enum : uint8_t { GameSingle = 0, GameServer = 1, GameClient = 2 };
enum : uint8_t { ModeMelee = 0, ModeCoop = 1 };
enum : uint8_t { LevelEasy = 0, LevelNormal = 1, LevelHard = 2 };

struct TUnit {
  int16_t Hp;
  int16_t MaxHp;
  uint16_t Target;
  int16_t TargetDist;
  int16_t Heading;
  int16_t Range;
  uint16_t CellX;
  uint16_t CellY;
  int16_t MiniX;
  int16_t MiniY;
  int16_t NearestDist;
  int16_t Timer;
  int16_t X, Y;
  int16_t DrawX, DrawY;
  int16_t DestX, DestY;
  int16_t Steps;
  int16_t Radius;
  uint8_t Group;
  uint8_t Sight;
  uint8_t Level;
  uint8_t SelectRadius;
  uint8_t Damage;
  uint8_t Owner;
  uint8_t Kind;
  uint8_t Speed;
  uint8_t Visibility;
  uint8_t Product;
  uint8_t Flash;
  uint8_t Forced;
  uint8_t Phase;
  uint8_t Selected;
  uint32_t Color;
};

struct TPlayer {
  std::string Name;
  uint8_t Controller;
  uint8_t Team;
  uint8_t Level;
  uint8_t Army;
  uint8_t Command;
  uint8_t SyncBatch;
  uint32_t Color;
  uint32_t Energy;
  uint32_t PeerHost;  // network byte order
  uint32_t MessagesAcked;
  int16_t CmdX1, CmdY1, CmdX2, CmdY2;
  uint16_t SyncCursor;
  int16_t Silence;
  int16_t BuildCooldown;
  uint8_t Ready;
  uint8_t Count[6];     // by kind 1..5
  uint8_t SelCount[6];  // by kind 1..5
  uint16_t PeerPort;
};

// Ticks without a datagram after which the other end of a LAN link counts as gone: a
// server gives up a remote seat, and a client shows its server as lost.
constexpr int16_t SilenceLimit = 300;

// One enemy sighting of a team: where the enemy unit stood, and 80 ticks of alert.
struct TSighting {
  int16_t MiniX, MiniY;
  int16_t X, Y;
  int16_t Timer;
};

// The products a Factory has waiting behind the one under way, oldest first (1 Tick,
// 2 Tank), each paid for when it was ordered.
struct TQueue {
  uint8_t Count;
  uint8_t Kinds[QueueLimit];
};

struct TEffect {
  int16_t X, Y;
  int16_t Timer;
  int16_t Type;  // 0 explosion, 1 red order marker, 2 green order marker
};

struct TBeam {
  int16_t X1, Y1, X2, Y2;
  uint32_t Color;
};

extern TUnit Units[MaxUnits + 1];
extern TPlayer Players[MaxSeat + 1];
extern uint8_t Fog[FogCells * FogCells];               // [column * 64 + row]: 2 lit, 1 fading, 0 dark
extern TSighting Sightings[MaxSeat + 1][MaxSeat + 1];  // [observing team][enemy seat]
extern int16_t StartX[MaxSeat + 1], StartY[MaxSeat + 1];
extern uint32_t PlayerColors[MaxSeat + 1];
// By Factory slot. Only a human seat's orders fill it, and only on the machine that runs
// the match: nothing of it is sent, so a client's stays empty. A queue lives as long as
// its Factory: refunded when the Factory dies or is dismantled, emptied when it turns
// back into a Tick, when its slot takes a new unit, and by the match reset.
extern TQueue Queues[MaxUnits + 1];

extern uint16_t DrawList[DrawListSize + 1];
extern int16_t DrawCount;
extern TEffect Effects[EffectCount + 1];
extern TBeam Beams[BeamListSize + 1];
extern int16_t BeamCount;

extern const uint8_t BlastSize[6];
extern const uint8_t MiniSize[6];
extern const uint32_t Costs[5];
extern const char ControllerChars[3];

// Match variables.
extern bool Running;
extern uint8_t GameType;
extern uint8_t GameMode;
extern uint8_t ComputerLevel[MaxSeat + 1];  // per seat; only the machine that runs the computer uses it
extern bool MatchRunning;
extern uint8_t PausedBy;
extern uint8_t LocalPlayer;
extern std::string PlayerName;
constexpr uint8_t PlayerNameLength = 8;  // the longest name a player can type or send
extern uint32_t MatchTime;
extern uint8_t Phase4;
extern uint8_t Phase30;
extern uint8_t Outcome;  // 0 undecided, 1 the local team lost, 2 it won
// On a client: both the local team and its enemies have been counted with an army in
// this match. Until then the unit table is still arriving, and no outcome is shown.
// Cleared by ResetMatch.
extern bool ArmiesArrived;
extern int16_t AlarmCooldown;
extern bool FogEnabled;
extern uint8_t FogColumn;
// Ticks a unit takes over one step of its path; a client's first count of the ticks
// between two refreshes of a slot, until its server's batch size tells.
constexpr int16_t StepTicks = 8;
extern int16_t StepFrames;
extern int16_t UpdateInterval;
// A fresh game's camera: world x 0 at the panel's right edge.
constexpr int16_t HomeCameraX = -160;
extern int16_t CameraX, CameraY;
extern int16_t MinimapViewX, MinimapViewY;
extern bool CameraCentred;
extern bool TickOrderBusy, TankOrderBusy;
// Human seats' production orders queue at busy Factories. Set by every match reset; only
// a replay recorded before there were queues turns it off, to play as it was recorded.
extern bool ProductionQueues;

extern std::mt19937 RandomGenerator;
extern uint32_t MatchSeed;  // what the generator was last seeded with; a replay starts from it

// Octagonal distance (123 * larger + 51 * smaller) / 128; every range is tuned to it.
// Inline, since the scan computes it for every neighbour. The sum is never negative, so
// it is divided as an unsigned number: a shift, where a signed division needs a fix-up.
inline int16_t Distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const unsigned dx = unsigned(std::abs(int16_t(x2 - x1)));
  const unsigned dy = unsigned(std::abs(int16_t(y2 - y1)));
  const unsigned big = dx > dy ? dx : dy;
  const unsigned small = dx > dy ? dy : dx;
  return int16_t((123 * big + 51 * small) / 128);
}
// Distance between two units' bodies; negative when they overlap.
inline int16_t EdgeDistance(const TUnit& a, const TUnit& b) {
  return int16_t(Distance(a.X, a.Y, b.X, b.Y) - a.Radius - b.Radius);
}
// Degrees 1..360 counter-clockwise from east with screen y flipped; 0 for no direction.
int16_t HeadingTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int8_t Sign(int16_t v);
inline bool SameTeam(uint8_t p, uint8_t q) { return Players[p].Team == Players[q].Team; }
// Products waiting at the Factory in slot f, 0 for a slot out of the table.
inline uint8_t QueuedCount(uint16_t f) { return f <= MaxUnits ? Queues[f].Count : 0; }
void ClampCamera();
void CentreCamera(int16_t x, int16_t y);
// World coordinate to minimap coordinate: v * MiniScale truncated toward zero. The 80-bit
// product costs the unit pass dearly, so it is worked out in integers, by MiniScale
// rounded up to 32 fractional bits; for every 16-bit v that gives the 80-bit result.
constexpr uint64_t MiniMultiplier = uint64_t(MiniScale * 4294967296.0L) + 1;
inline int16_t MiniCoord(int16_t v) {
  const int q = int((uint64_t(std::abs(int(v))) * MiniMultiplier) >> 32);
  return int16_t(v < 0 ? -q : q);
}
void AddToDrawList(uint16_t slot);
void AddEffect(int16_t x, int16_t y, int16_t type, int16_t timer);
// 0..n-1 from the next output of the one generator.
uint32_t Random(uint32_t n);
