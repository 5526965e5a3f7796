#include "engine/platform/user_data_folder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "engine/prefs/prefs_folder.h"

namespace engine {

namespace {
std::optional<std::filesystem::path> SdlDataFolder() {
  // Needs no SDL_Init; SDL creates the folder.
  char* path = SDL_GetPrefPath("", "skywheel");
  if (!path) return std::nullopt;
  std::filesystem::path folder(path);
  SDL_free(path);
  return folder;
}
}  // namespace

void InstallPlatformDataFolder() { SetPlatformDataFolder(&SdlDataFolder); }

}  // namespace engine
