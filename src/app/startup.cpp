// Start-up and shutdown.
#include "app/startup.h"

#include <SDL_net.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/inputs.h"
#include "core/setup.h"
#include "core/state.h"
#include "frame/panels.h"
#include "net/server.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/watcher.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "render/assets.h"
#include "render/screen.h"
#include "replay/copy.h"
#include "replay/record.h"
#include "replay/resume.h"
#include "ui/lobby.h"

namespace {

// The display mode the settings file holds, and whether shutdown writes it back
// instead of the mode in use: when the window never opened (the flag was never
// switched to a mode), or while the run is still in the mode its command line chose.
bool SavedFullscreen = false;
bool KeepSavedMode = false;
std::optional<bool> RunFullscreen;
uint8_t SavedScale = 0;  // the settings file's scale, kept whatever --scale says

void ReportVideoFailure() {
  const char* reason = SDL_GetError();
  const std::string line = std::string("kestrune: the video set-up failed: ") + (*reason ? reason : "no reason given");
  std::fprintf(stderr, "%s\n", line.c_str());
  LogLine(line);
}

// The endpoint of --server or --connect, opened as the lobby's Up or Connect opens it;
// a port that cannot be opened leaves the lobby showing it closed, as there.
void OpenEndpoint(const TCommandLine& line) {
  if (line.Server) {
    GameType = GameServer;
    PortText = *line.Server;
    NormalisePort();
    ServerOpen = NetOpen();
    if (!ServerOpen) {
      NetClose();
      std::fprintf(stderr, "kestrune: port %s cannot be opened\n", PortText.c_str());
    }
  } else if (line.Connect) {
    GameType = GameClient;
    AddressText = *line.Connect;
    ParseServerAddress();
    if (line.ConnectHost) ServerHost = *line.ConnectHost;  // the name was looked up with the command line
    ClientConnected = NetOpen();
    if (!ClientConnected) {
      NetClose();
      std::fprintf(stderr, "kestrune: no endpoint could be opened to reach %s\n", AddressText.c_str());
    }
  }
}

}  // namespace

bool AssetsReadable() {
  const struct {
    const char* Folder;
    const char* const* Files;
    int Count;
  } folders[] = {{"graphics", GraphicsFiles, GraphicsCount}, {"sounds", SoundFiles, SoundKinds}};
  for (const auto& folder : folders)
    for (int i = 0; i < folder.Count; ++i) {
      const std::string path = AssetPath(folder.Folder, folder.Files[i]);
      int fault = 0;
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) {
        fault = errno;
      } else {
        std::fgetc(f);  // a folder of that name opens, but cannot be read
        if (std::ferror(f)) fault = errno;
        std::fclose(f);
      }
      if (fault == 0) continue;
      const std::string reason = std::strerror(fault);
      std::error_code e;
      const std::string here = std::filesystem::current_path(e).string();
      const std::string line = "kestrune: " + path + " cannot be read in " + here + " (" + reason +
                               "): the game plays in a folder that holds graphics/ and sounds/";
      std::fprintf(stderr, "%s\n", line.c_str());
      LogLine("Start-up stopped: the graphics and sounds are not all there");
      LogLine(line);
      return false;
    }
  return true;
}

bool StartUp(const TCommandLine& line) {
  LoadSettings();  // first: it decides Fullscreen and the sound volume
  SavedFullscreen = !Fullscreen;
  RunFullscreen = line.Fullscreen;
  KeepSavedMode = false;
  if (RunFullscreen) Fullscreen = !*RunFullscreen;  // start-up's one switch reaches it
  SavedScale = WindowScale;
  if (line.Scale) WindowScale = *line.Scale;
  if (!OpenVideo()) {
    ReportVideoFailure();
    KeepSavedMode = true;
    Running = false;
    return false;
  }
  // Audio writes Running too, and the network library below has the last word, so a
  // machine without sound still plays.
  OpenAudio();
  Running = SDLNet_Init() == 0;
  SDL_EnableUNICODE(1);  // key events carry the typed character for the text fields
  LoadGraphics();
  if (line.Name) PlayerName = *line.Name;
  if (line.Mode) GameMode = *line.Mode;
  ResetMatch();                            // seats the local player under that name, with the mode's teams
  if (!line.Connect) RestoreLobbySeats();  // the lobby as the player left it; a client's follows its server
  if (Running) OpenEndpoint(line);
  ShowLoadingScreen();
  return true;
}

bool ContinueAtStart(const std::string& path) {
  const std::string file = path.empty() ? UnfinishedMatch : path;
  std::string reason = "no match was left unfinished";
  if (!file.empty() && ContinueMatch(file, GameSingle, reason)) return true;
  std::fprintf(stderr, "kestrune: cannot continue: %s\n", reason.c_str());
  return false;
}

void ShutDown() {
  EndInputs();  // a match still under way ends with the program, and its replay with it
  EndCopy(ReplayCopy.Whole);
  if (KeepSavedMode || (RunFullscreen && Fullscreen == *RunFullscreen)) Fullscreen = SavedFullscreen;
  WindowScale = SavedScale;
  SaveSettings();
  ReleaseScreens();
  ReleaseGraphics();
  CloseVideo();  // every stand-in has been dropped by now, so the placeholder can go
  // A server that quits tells its players at once, as kestrune-server does, rather than
  // leave them to the silence.
  if (GameType == GameServer && ServerOpen) SendStopped();
  NetClose();
  CloseAudio();
  SDLNet_Quit();
  SDL_Quit();
}
