// Input events, camera and orders.
#include "ui/input.h"

#include <SDL.h>

#include "core/orders.h"
#include "core/state.h"
#include "net/client.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "render/screen.h"
#include "ui/buildpanel.h"
#include "ui/chat.h"
#include "ui/lobby.h"
#include "ui/notices.h"
#include "ui/refusals.h"

namespace {

bool Held(TKeyState state) { return state >= 2; }

// A modifier counts for a mouse button when it was down at any time in the button's
// frame: the key-up may be taken before the button's event, or after it, and the
// button still sees it held, the same once-per-frame rule as for the keys themselves.
bool HeldThisFrame(TKeyState state) { return state >= 1; }

// A press counts only from the up state; PollEvents holds back a press that comes in
// the frame of the same key's release.
void Press(TKeyState& state) {
  if (state == 0) state = 2;
}

// A state set by an event of this frame: after the ageing only these are 1 or 2.
bool ChangedThisFrame(TKeyState state) { return state == 1 || state == 2; }

TKeyState* ButtonStateOf(uint8_t button) {
  if (button == SDL_BUTTON_LEFT) return &LeftButton;
  if (button == SDL_BUTTON_RIGHT) return &RightButton;
  return nullptr;
}

// The typed character as one byte: ASCII and Latin-1 stand for themselves, anything
// else is '?'. Only ASCII is accepted by the text fields anyway.
uint8_t OneByteChar(Uint16 unicode) { return unicode < 256 ? uint8_t(unicode) : uint8_t('?'); }

void GroupKey(uint8_t digit) {
  uint8_t code = Held(CtrlKey) ? CmdAssignGroup : Held(ShiftKey) ? CmdAddGroup : CmdSelectGroup;
  IssueCommand(0, 0, 0, 0, uint8_t(code + digit), LocalPlayer);
}

// The selection holds every Factory the seat has left: dismantling it would leave the
// seat nothing to produce with. Read from the local counts, which a client keeps too.
bool SelectionHoldsLastFactory() {
  const TPlayer& P = Players[LocalPlayer];
  return P.Count[KindFactory] > 0 && P.SelCount[KindFactory] >= P.Count[KindFactory];
}

// Delete dismantles the selection at once, except the seat's last Factory: that takes
// a second Delete within about a second, so that a stray press in a mixed selection
// cannot cost the base.
void DeleteKey() {
  if (SelectionHoldsLastFactory() && DeleteConfirmTimer == 0) {
    DeleteConfirmTimer = DeleteConfirmFrames;
    AddNotice("Delete again to dismantle your last Factory");
    return;
  }
  DeleteConfirmTimer = 0;
  IssueCommand(0, 0, 0, 0, CmdDismantle, LocalPlayer);
}

void KeyDown(const SDL_keysym& key) {
  AnyKey = 2;
  LastChar = OneByteChar(key.unicode);
  if (key.sym == SDLK_F1) {
    HelpShown = !HelpShown;
    return;
  }
  if (TKeyState* state = KeyStateOf(key.sym)) Press(*state);  // arrows, Shift, Ctrl
  switch (key.sym) {
    case SDLK_TAB:
      if (StatsAllowed)
        StatsShown = !StatsShown;
      else
        AddNotice("Statistics: type -dbgp in the chat line first");
      break;
    case SDLK_PAUSE:
      // A client only asks; the server's state messages then carry PausedBy.
      if (GameType == GameClient)
        SendPauseRequest();
      else
        PausedBy = PausedBy == 0 ? LocalPlayer : 0;
      break;
    case SDLK_ESCAPE:
      // On an open chat line Escape throws the line away and does nothing else.
      if (ChatActive)
        CloseChat();
      else
        ExitPrompt = !ExitPrompt;
      break;
    case SDLK_SPACE:
      if (ExitPrompt && !ChatActive) Running = false;  // a space typed into the chat never quits
      break;
    case SDLK_DELETE: DeleteKey(); break;
    case SDLK_F4: ToggleVideoMode(); break;
    case SDLK_F12:
      ScreenshotWanted = true;  // taken once this frame is drawn, pointer and all
      break;
    default:
      // The digits of the main row only; the keypad's are not group keys.
      if (key.sym >= SDLK_0 && key.sym <= SDLK_9) GroupKey(uint8_t(key.sym - SDLK_0));
      break;
  }
}

void KeyUp(const SDL_keysym& key) {
  AnyKey = 1;
  if (TKeyState* state = KeyStateOf(key.sym)) *state = 1;
}

void ButtonDown(uint8_t button) {
  if (TKeyState* state = ButtonStateOf(button))
    Press(*state);
  else
    ScrollSeatList(button);
}

void ButtonUp(uint8_t button) {
  if (TKeyState* state = ButtonStateOf(button)) *state = 1;
}

// Each key and button changes at most once per frame, and one key-down at most is
// typed: an event that would undo or hide what an earlier event of this frame did
// stays queued for the next frame. So a touchpad tap, whose press and release arrive
// together, still clicks, and a keystroke released in the frame of the next one's
// press is still typed.
bool WaitsForNextFrame(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      const TKeyState* state = KeyStateOf(e.key.keysym.sym);
      return AnyKey == 2 || (state && ChangedThisFrame(*state));
    }
    case SDL_KEYUP: return AnyKey == 2;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const TKeyState* state = ButtonStateOf(e.button.button);
      return state && ChangedThisFrame(*state);
    }
    default: return false;
  }
}

// While the help is shown, a key or a mouse button closes it and does nothing else, so
// that reading the help changes nothing in the match. Releases and motion go on as ever.
bool ClosesHelp(const SDL_Event& e) {
  if (!HelpShown) return false;
  // F1 toggles it itself; F12 saves the help on screen, as a player may want to keep it.
  if (e.type == SDL_KEYDOWN) return e.key.keysym.sym != SDLK_F1 && e.key.keysym.sym != SDLK_F12;
  return e.type == SDL_MOUSEBUTTONDOWN && ButtonStateOf(e.button.button);
}

// `onPicture`: the pointer of a mouse event lies on the picture, not on a border of the
// full screen, which counts as outside the window.
void HandleEvent(const SDL_Event& e, bool onPicture) {
  if (ClosesHelp(e)) {
    HelpShown = false;
    return;
  }
  switch (e.type) {
    case SDL_KEYDOWN: KeyDown(e.key.keysym); break;
    case SDL_KEYUP: KeyUp(e.key.keysym); break;
    case SDL_MOUSEMOTION:
      MouseX = int16_t(e.motion.x);
      MouseY = int16_t(e.motion.y);
      PointerInWindow = onPicture;
      break;
    case SDL_ACTIVEEVENT:
      // The last position stays where the pointer left the window, often on an edge.
      if (e.active.state & SDL_APPMOUSEFOCUS) PointerInWindow = e.active.gain != 0;
      break;
    case SDL_MOUSEBUTTONDOWN: ButtonDown(e.button.button); break;
    case SDL_MOUSEBUTTONUP: ButtonUp(e.button.button); break;
    case SDL_QUIT:  // SDL also turns SIGINT and SIGTERM into this event
      Running = false;
      break;
    default: break;
  }
}

void LeftPress() {
  EndLobbyEdit();  // a press anywhere ends the text field; a press on one reopens it
  if (MouseX > PanelRight) {
    DragStartX = WorldMouseX;
    DragStartY = WorldMouseY;
  } else if (MouseY < MinimapBottom) {
    if (PausedBy != 0) return;
    // The clicked point becomes the centre of the world view.
    CameraX = int16_t(MinimapToWorld(MouseX) - 480);
    CameraY = int16_t(MinimapToWorld(MouseY) - 300);
    ClampCamera();
  } else {
    PanelLeftPress();
    LobbyLeftPress();
  }
}

void LeftRelease() {
  // A release after a press on the panel ends no drag and opens no double-click window.
  if (DragStartX < 0) return;
  const bool shift = HeldThisFrame(ShiftKey);
  if (LeftClickTimer > 0) {
    // The second click: everything on screen of the kind selected.
    IssueCommand(int16_t(CameraX + 160), CameraY, int16_t(CameraX + 800), int16_t(CameraY + 600),
                 shift ? CmdAddKind : CmdSelectKind, LocalPlayer);
  } else {
    IssueCommand(DragStartX, DragStartY, WorldMouseX, WorldMouseY, shift ? CmdAddRect : CmdSelectRect, LocalPlayer);
  }
  DragStartX = -1;
  LeftClickTimer = LeftDoubleClickFrames;
}

void RightPress() {
  const uint8_t code = RightClickTimer > 0 ? CmdForcedMove : CmdMove;  // a double right click
  if (MouseX > PanelRight || MouseY < MinimapBottom) ExplainOrder(code);
  if (MouseX > PanelRight) {
    IssueCommand(WorldMouseX, WorldMouseY, 0, 0, code, LocalPlayer);
  } else if (MouseY < MinimapBottom) {
    // The world point under the click, wherever the camera is.
    IssueCommand(MinimapToWorld(MouseX), MinimapToWorld(MouseY), 0, 0, code, LocalPlayer);
  } else {
    PanelRightPress();
    LobbyRightPress();
  }
}

}  // namespace

void ProcessInput() {
  AgeNotices();  // before this frame's input adds its own
  StepLobbyConnect();
  StepLobbyFinder();
  PollEvents();
  UpdateViewAndText();
  HandleMouse();
}

bool HelpHoldsMatch() { return HelpShown && MatchRunning && GameType == GameSingle; }

void PollEvents() {
  AgeKeyStates();
  if (DeleteConfirmTimer > 0) DeleteConfirmTimer -= 1;
  SDL_PumpEvents();
  while (SDL_PeepEvents(EventBuffer, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 && !WaitsForNextFrame(*EventBuffer)) {
    SDL_PeepEvents(EventBuffer, 1, SDL_GETEVENT, SDL_ALLEVENTS);
    // From here on a position is the picture's. A press off the picture is one outside
    // the window, which never arrives; its release may, and ends what a press began.
    const bool onPicture = MapMouseEvent(*EventBuffer);
    if (onPicture || EventBuffer->type != SDL_MOUSEBUTTONDOWN) HandleEvent(*EventBuffer, onPicture);
  }
}

void UpdateViewAndText() {
  if (PausedBy == 0) {
    if (MouseScroll && PointerInWindow) ScrollByMouse();
    ScrollByKeys();
  }
  ClampCamera();
  HandleChat();
  if (!ChatActive) EditLobbyField();
}

void ScrollByMouse() {
  // The left band lies over the panel and still scrolls.
  if (MouseX < 5) CameraX = int16_t(CameraX - ScrollSpeed);
  if (MouseY < 5) CameraY = int16_t(CameraY - ScrollSpeed);
  if (MouseX > 795) CameraX = int16_t(CameraX + ScrollSpeed);
  if (MouseY > 595) CameraY = int16_t(CameraY + ScrollSpeed);
}

void ScrollByKeys() {
  if (Held(ArrowUpKey)) CameraY = int16_t(CameraY - ScrollSpeed);
  if (Held(ArrowLeftKey)) CameraX = int16_t(CameraX - ScrollSpeed);
  if (Held(ArrowDownKey)) CameraY = int16_t(CameraY + ScrollSpeed);
  if (Held(ArrowRightKey)) CameraX = int16_t(CameraX + ScrollSpeed);
}

TKeyState* KeyStateOf(SDLKey sym) {
  switch (sym) {
    case SDLK_UP: return &ArrowUpKey;
    case SDLK_DOWN: return &ArrowDownKey;
    case SDLK_RIGHT: return &ArrowRightKey;
    case SDLK_LEFT: return &ArrowLeftKey;
    case SDLK_RSHIFT:
    case SDLK_LSHIFT: return &ShiftKey;
    case SDLK_RCTRL:
    case SDLK_LCTRL: return &CtrlKey;
    default: return nullptr;
  }
}

void ScrollSeatList(uint8_t button) {
  if (button == SDL_BUTTON_WHEELUP && LobbyScroll > 0) LobbyScroll -= 1;
  if (button == SDL_BUTTON_WHEELDOWN && LobbyScroll < LobbyScrollLimit()) LobbyScroll += 1;
}

void HandleMouse() {
  WorldMouseX = int16_t(MouseX + CameraX);
  WorldMouseY = int16_t(MouseY + CameraY);
  PanelCol = uint8_t(MouseX / 40);
  PanelRow = uint8_t(MouseY / 40);
  HalfCol = int16_t(MouseX / 20);
  HalfRow = int16_t(MouseY / 20);
  if (RightClickTimer > 0) RightClickTimer -= 1;
  if (LeftClickTimer > 0) LeftClickTimer -= 1;
  if (LeftButton == 2) LeftPress();
  if (LeftButton == 1) LeftRelease();
  if (RightButton == 2) RightPress();
  if (RightButton == 1) RightClickTimer = RightDoubleClickFrames;
}
