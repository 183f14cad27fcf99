// The lobby controls.
#include "ui/lobby.h"

#include "core/computer.h"
#include "core/setup.h"
#include "core/state.h"
#include "net/client.h"
#include "net/finder.h"
#include "net/lookup.h"
#include "net/seats.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/watcher.h"
#include "platform/seatsetup.h"
#include "platform/settings.h"
#include "replay/copy.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/resume.h"
#include "ui/chat.h"
#include "ui/keys.h"
#include "ui/notices.h"

uint8_t EditField = 0;

namespace {

// The servers are asked again every three seconds at the game's pace; one that missed
// two rounds has gone.
constexpr uint16_t FindRefreshFrames = 188;
constexpr uint32_t FindForgetRounds = 2;
uint16_t FindFrames = 0;  // frames into the refresh; the finder asks at 0

constexpr uint8_t PortLength = 5;
constexpr uint8_t AddressLength = 21;

// Lobby rows by HalfRow (MouseY / 20).
constexpr int16_t NameRow = 17;
constexpr int16_t GameTypeRow = 18;
constexpr int16_t AddressRow = 19;
constexpr int16_t FirstSeatRow = 20;
constexpr int16_t LastSeatRow = 27;
constexpr int16_t ButtonRow = 28;
// A client choosing a server has Team and ready a row above Connect and Watch.
constexpr int16_t ChoosingTeamRow = LastSeatRow;
constexpr int16_t LastFoundRow = FirstSeatRow + FoundListRows - 1;

// The host name being looked up is the one to watch, not to join.
bool LookUpForWatch = false;

// What a live watch changes and its end gives back: the watcher takes the server's mode,
// the viewer the fog and the statistics. The local seat goes back to 1, as at Discon.
struct TKeptForWatch {
  uint8_t Mode;
  bool Fog;
  bool Stats;
};
TKeptForWatch KeptForWatch = {ModeMelee, true, false};

// The seat on the seat-list row under the pointer, 0 when there is none: whatever
// LobbyScroll holds, a press never reaches past seat 12.
uint8_t SeatUnderPointer() {
  if (HalfRow < FirstSeatRow || HalfRow > LastSeatRow) return 0;
  const int s = LobbyScroll + HalfRow - (FirstSeatRow - 1);
  return s >= 1 && s <= MaxSeat ? uint8_t(s) : 0;
}

// Teams are free in single player; on a server only for the local and computer seats,
// since a remote player chooses his own.
bool TeamChangeable(uint8_t s) {
  return GameMode == ModeMelee &&
         (GameType == GameSingle || s == LocalPlayer || Players[s].Controller == ControllerComputer);
}

// Teams cycle through 1..12 both ways.
uint8_t NextTeam(uint8_t team) { return team >= MaxSeat ? 1 : uint8_t(team + 1); }
uint8_t PreviousTeam(uint8_t team) { return team <= 1 ? MaxSeat : uint8_t(team - 1); }

// One step of an 8-bit count on the client's NU button; it is never 0.
void StepUnitsPerUpdate(int step) {
  UnitsPerUpdate = uint8_t(UnitsPerUpdate + step);
  if (UnitsPerUpdate == 0) UnitsPerUpdate = 1;
}

void ToggleServer() {
  ServerOpen = !ServerOpen;
  if (ServerOpen) ResetServerMemory();  // machines sent away may come again
  if (ServerOpen) ServerOpen = NetOpen();
  if (!ServerOpen) NetClose();
}

void SetClientConnected(bool connected) {
  ResetClientSession();
  ClientConnected = connected && NetOpen();
  if (!ClientConnected) {
    // Disconnecting, or a failed connect, always returns to a fresh lobby.
    NetClose();
    ClientWatching = false;
    MatchRunning = false;
    LocalPlayer = 1;
    ResetMatch();
  }
}

// The endpoint opens to watch; the server's first answer decides (StepLobbyWatch).
void OpenWatch() {
  KeptForWatch = {GameMode, FogEnabled, StatsShown};
  LobbyScroll = 0;  // the seat list from its top
  ClientWatching = true;
  ResetWatcher();
  SetClientConnected(true);
  WatchFromLobby = ClientConnected;
}

// A host name is looked up first, frames long, and the endpoint opens with the answer
// (StepLobbyConnect); the button pressed again meanwhile gives the lookup up.
void ToggleClient() {
  if (LookUpPending()) {
    CancelLookUp();
  } else if (!ClientConnected && !ServerName.empty()) {
    LookUpForWatch = false;
    StartLookUp(ServerName);
  } else {
    SetClientConnected(!ClientConnected);
  }
}

// Watch as Connect: the name looked up first, and the button pressed again while the
// lookup or the first answer is awaited gives the watch up.
void ToggleWatch() {
  if (LookUpPending()) {
    CancelLookUp();
  } else if (WatchFromLobby) {
    LeaveWatch();
  } else if (!ServerName.empty()) {
    LookUpForWatch = true;
    StartLookUp(ServerName);
  } else {
    OpenWatch();
  }
}

void StartOrReset() {
  MatchRunning = !MatchRunning;
  if (MatchRunning) {
    // Every computer seat plays at the chosen level, and so does a seat the computer
    // takes over during the match.
    for (uint8_t& level : ComputerLevel) level = LevelChoice;
    StartMatch();
    if (GameType == GameServer && ServerOpen) TellMatchStart();
  } else {
    ResetMatch();
    RestoreLobbySeats();
  }
}

void SeatLeftPress(uint8_t s) {
  TPlayer& P = Players[s];
  if (HalfCol == 0 && TeamChangeable(s)) {
    P.Team = NextTeam(P.Team);
  } else if (HalfCol == 1 && s != LocalPlayer) {
    if (GameType == GameServer) RefuseMachine(s);  // or its next join would take the seat again
    // Coop has no empty seats, so a computer seat stays one there.
    if (P.Controller == ControllerComputer)
      P.Controller = GameMode == ModeMelee ? ControllerClosed : ControllerComputer;
    else
      P.Controller = ControllerComputer;
    SetSeatController(s);
  }
}

// A press on the list of servers found: the address field takes the server's, and the
// client connects to it. A server whose match runs takes no one, so its address is only
// filled in, for Watch.
void FoundServerPress() {
  if (HalfRow < FirstSeatRow || HalfRow > LastFoundRow) return;
  const int i = LobbyScroll + HalfRow - FirstSeatRow;
  if (i >= FoundCount) return;
  AddressText = FoundAddress(Found[i]);
  ParseServerAddress();
  if (Found[i].Running) return;
  LobbyScroll = 0;  // the seat list from its top
  SetClientConnected(true);
}

// The match left unfinished goes on, or a notice says why it cannot and the lobby stays.
void ContinueUnfinished() {
  std::string reason;
  if (ContinueMatch(UnfinishedMatch, GameSingle, reason)) return;
  AddNoticeLines("Cannot continue: " + reason);
  RestoreLobbySeats();
}

// The row of the client's Team and ready: the button row once joined, the row above
// while choosing a server.
int16_t ClientTeamRow() { return ClientChoosing() ? ChoosingTeamRow : ButtonRow; }

// While one of Connect and Watch waits, the other does nothing.
void ChoosingButtonPress() {
  const bool watchWaits = WatchPending();
  const bool connectWaits = LookUpPending() && !watchWaits;
  if (HalfCol < 4 && !watchWaits) ToggleClient();
  if (HalfCol > 3 && !connectWaits) ToggleWatch();
}

void ClientTeamLeftPress() {
  if (MatchRunning) {
    StepUnitsPerUpdate(10);
  } else if (HalfCol < 7) {
    ClientTeam = NextTeam(ClientTeam);
  } else if (HalfCol == 7) {
    ClientReady = !ClientReady;
  }
}

void ButtonRowLeftPress() {
  if (ClientChoosing()) {
    ChoosingButtonPress();
    return;
  }
  if (HalfCol < 4) {
    if (GameType == GameServer && !MatchRunning) ToggleServer();
    if (GameType == GameClient) ToggleClient();
    if (ContinueOffered()) ContinueUnfinished();
    return;
  }
  if (StartPossible()) StartOrReset();
}

}  // namespace

bool ClientBusy() { return ClientConnected || LookUpPending(); }

bool ClientJoined() { return ClientConnected && !ClientWatching; }

bool ClientChoosing() { return GameType == GameClient && !ClientJoined() && !WatchingLive && !MatchRunning; }

bool WatchPending() { return (LookUpPending() && LookUpForWatch) || (WatchFromLobby && !WatchingLive); }

bool ServerListShown() { return ClientChoosing() && !ClientBusy(); }

void StepLobbyFinder() {
  if (!ServerListShown()) {
    if (NetFinderOpen()) NetClose();
    ClearFound();
    FindFrames = 0;  // the next list asks at once
    return;
  }
  if (FindFrames == 0) {
    if (NetFinderOpen() || NetOpenFinder()) {
      ForgetSilentServers(FindForgetRounds);
      AskForServers();
    } else {
      NetClose();  // no socket now; tried again at the next round
    }
  }
  FindFrames = uint16_t((FindFrames + 1) % FindRefreshFrames);
  if (NetFinderOpen()) TakeFoundAnswers();
}

uint8_t LobbyScrollLimit() {
  if (!ServerListShown()) return LobbyScrollMax;
  return FoundCount > FoundListRows ? uint8_t(FoundCount - FoundListRows) : 0;
}

bool ContinueOffered() { return GameType == GameSingle && !MatchRunning && !UnfinishedMatch.empty(); }

bool StartPossible() {
  // The same test for Start and for Reset: a server waits for every human to be ready.
  return GameType == GameSingle || (GameType == GameServer && ServerOpen && AllReady());
}

std::string PlayerLabel(uint8_t seat) {
  std::string label;
  if (seat > MaxSeat) return label;
  const TPlayer& P = Players[seat];
  // A replay names the level each computer seat plays at, as it was recorded.
  if (ReplayPlaying && P.Controller == ControllerComputer) return {'(', LevelNames[ComputerLevel[seat]][0], ')'};
  if (P.Controller == ControllerClosed || GameType == GameSingle) return label;
  if (seat != LocalPlayer && P.Silence >= 60)
    label = "(?)";  // nothing heard from that machine for a second
  else if (!MatchRunning)
    label = P.Ready != 0 ? "(Y)" : "(N)";
  if (GameType == GameClient && seat == LocalPlayer) label += "<";
  return label;
}

void EditLobbyField() {
  if (EditField == NameField) {
    EditText(PlayerName, NameChars, PlayerNameLength);
  } else if (EditField == AddressField) {
    if (GameType == GameServer && !ServerOpen) {
      EditText(PortText, DigitChars, PortLength);
      NormalisePort();  // the port is read while it is typed, so the text is never empty
    } else if (GameType == GameClient && !ClientBusy()) {
      EditText(AddressText, AddressChars, AddressLength);  // read when the edit ends
    }
  }
}

void StepLobbyConnect() {
  uint32_t host = 0;
  const uint8_t answer = TakeLookUp(host);
  if (answer == LookUpFound) {
    ServerHost = host;
    if (LookUpForWatch)
      OpenWatch();
    else
      SetClientConnected(true);
  } else if (answer == LookUpMissing) {
    AddNoticef("Cannot find host \"%s\"", ServerName.c_str());
  }
}

void LeaveWatch() {
  EndCopy(ReplayCopy.Whole);  // a copy left unfinished keeps its whole records
  WatchingLive = WatchFromLobby = false;
  ExitPrompt = false;
  GameMode = KeptForWatch.Mode;  // first: the fresh lobby's seats take its teams
  FogEnabled = KeptForWatch.Fog;
  StatsShown = KeptForWatch.Stats;
  LobbyScroll = 0;  // the servers found from the top
  SetClientConnected(false);
}

void EndLobbyEdit() {
  // A client sends its name with every join instead of writing it into a seat.
  if (EditField == NameField && GameType != GameClient) Players[LocalPlayer].Name = PlayerName;
  if (EditField == AddressField && GameType == GameClient) ParseServerAddress();
  EditField = 0;
}

void KeepLobbySeats() {
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    const TPlayer& P = Players[p];
    // A remote player's seat is his machine's, not the lobby's: a reset gives it back
    // to the computer for that machine to take anew, and what was kept there stays,
    // unless it was the local player's before he moved.
    if (p != LocalPlayer && P.Controller == ControllerHuman) {
      if (KeptControllers[p] == ControllerHuman) KeptControllers[p] = ControllerComputer;
      continue;
    }
    KeptControllers[p] = p == LocalPlayer ? uint8_t(ControllerHuman) : P.Controller;
    if (GameMode == ModeMelee) KeptTeams[p] = P.Team;  // Coop's one team would wipe the Melee teams
  }
}

void RestoreLobbySeats() {
  const uint8_t local = KeptLocalSeat();
  if (local != LocalPlayer) {
    SwapSeats(local, LocalPlayer);  // the player back on the seat he left
    LocalPlayer = local;
  }
  for (uint8_t p = 1; p <= MaxSeat; ++p) {
    TPlayer& P = Players[p];
    if (GameMode == ModeMelee) P.Team = KeptTeams[p];
    if (p == LocalPlayer) continue;
    P.Controller = KeptControllers[p];  // the kept seats hold one human, the local one
    SetSeatController(p);
  }
  if (GameMode == ModeCoop) ApplyTeams();  // no closed seats in Coop
}

void LobbyLeftPress() {
  const int16_t teamRow = ClientTeamRow();  // as drawn, whatever the press opens or closes
  if (!MatchRunning) {
    if (HalfRow == NameRow) EditField = NameField;
    if (HalfRow == GameTypeRow && !ServerOpen && !ClientBusy()) {
      GameType = uint8_t((GameType + 1) % 3);
      if (GameType == GameSingle) RestoreLobbySeats();  // a client's lobby showed its server's seats
    }
    if (GameType != GameClient) {
      if (HalfRow == AddressRow) {
        if (HalfCol > 3) {
          GameMode = uint8_t(1 - GameMode);
          ApplyTeams();
        } else if (!ServerOpen) {
          EditField = AddressField;
        }
      }
      if (const uint8_t s = SeatUnderPointer()) SeatLeftPress(s);
    } else if (HalfRow == AddressRow && !ClientBusy()) {
      EditField = AddressField;
    } else if (ServerListShown()) {
      FoundServerPress();
    }
  }
  if (HalfRow == ButtonRow) ButtonRowLeftPress();
  if (GameType == GameClient && HalfRow == teamRow && HalfCol > 3) ClientTeamLeftPress();
  if (!MatchRunning && GameType != GameClient) KeepLobbySeats();
}

void LobbyRightPress() {
  if (GameType == GameClient && HalfRow == ClientTeamRow() && HalfCol > 3) {
    if (MatchRunning)
      StepUnitsPerUpdate(-10);
    else if (HalfCol < 7)
      ClientTeam = PreviousTeam(ClientTeam);
  }
  if (MatchRunning || GameType == GameClient) return;
  const uint8_t s = SeatUnderPointer();
  if (s == 0) return;
  if (HalfCol == 0 && TeamChangeable(s)) {
    TPlayer& P = Players[s];
    P.Team = PreviousTeam(P.Team);
  } else if (HalfCol >= 2) {
    // The local player moves to seat s and takes its colour and start position.
    SwapSeats(s, LocalPlayer);
    LocalPlayer = s;
  }
  KeepLobbySeats();
}
