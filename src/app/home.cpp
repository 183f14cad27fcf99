// The play folder.
#include "app/home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const AssetFolders[] = {"graphics", "sounds"};

bool HoldsAssets(const fs::path& folder) {
  std::error_code e;
  for (const char* name : AssetFolders)
    if (!fs::is_directory(folder / name, e)) return false;
  return true;
}

// The installed graphics and sounds, found beside the program's own folder as the
// install lays them out, wherever the prefix was.
fs::path InstalledData() {
  std::error_code e;
  const fs::path program = fs::read_symlink("/proc/self/exe", e);
  if (e) return {};
  return (program.parent_path() / ".." / KESTRUNE_INSTALL_DATA).lexically_normal();
}

// $XDG_DATA_HOME when it is an absolute path (the only kind that counts), else ~/.local/share.
fs::path UserData() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && fs::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share";
  return {};
}

}  // namespace

bool EnterPlayFolder(std::string& fault) {
  if (HoldsAssets(".")) return true;
  const fs::path data = InstalledData();
  if (data.empty() || !HoldsAssets(data)) return true;
  const fs::path user = UserData();
  if (user.empty()) return fault = "neither XDG_DATA_HOME nor HOME names a folder to play in", false;
  const fs::path folder = user / "kestrune";
  std::error_code e;
  fs::create_directories(folder, e);
  if (e) return fault = folder.string() + ": " + e.message(), false;
  for (const char* name : AssetFolders) {
    const fs::path link = folder / name;
    // A link left by an install elsewhere is pointed anew; a real folder is the player's.
    if (fs::is_symlink(link, e)) {
      if (fs::read_symlink(link, e) == data / name) continue;
      fs::remove(link, e);
    } else if (fs::exists(link, e)) {
      continue;
    }
    fs::create_directory_symlink(data / name, link, e);
    if (e) return fault = link.string() + ": " + e.message(), false;
  }
  fs::current_path(folder, e);
  if (e) return fault = folder.string() + ": " + e.message(), false;
  return true;
}
