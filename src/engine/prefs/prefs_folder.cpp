#include "engine/prefs/prefs_folder.h"

#if !defined(__EMSCRIPTEN__)
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#endif

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {
[[maybe_unused]] constexpr const char* kFolderName = "skywheel";  // unused in the browser
}  // namespace

std::optional<std::filesystem::path> DefaultPrefsFolder() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  // An empty or relative XDG_DATA_HOME is invalid and must be ignored, but SDL takes it as it is
  // (an empty one puts the folder at /skywheel).
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] != '/') {
    if (!home || home[0] != '/') return std::nullopt;
    std::filesystem::path folder = std::filesystem::path(home) / ".local/share" / kFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::nullopt;
    return folder;
  }
#endif
#if defined(__EMSCRIPTEN__)
  // The browser has no per-user folder of its own: the web platform mounts a persistent one and
  // passes it as the override.
  return std::nullopt;
#else
  // Needs no SDL_Init; SDL creates the folder.
  char* path = SDL_GetPrefPath("", kFolderName);
  if (!path) return std::nullopt;
  std::filesystem::path folder(path);
  SDL_free(path);
  return folder;
#endif
}

std::optional<std::filesystem::path> ResolvePrefsFolder(const std::string& overrideFolder,
                                                        std::string& error) {
  if (!overrideFolder.empty()) return std::filesystem::path(overrideFolder);
  auto folder = DefaultPrefsFolder();
  if (!folder) error = "this system has no per-user data folder (use --data-dir DIR)";
  return folder;
}

std::unique_ptr<PrefsStore> OpenPreferenceStore(const std::string& overrideFolder) {
  std::string error;
  if (auto folder = ResolvePrefsFolder(overrideFolder, error)) {
    if (auto store = PrefsStore::OpenFolder(*folder, {}, error)) return store;
  }
  Log::Error("preferences: " + error + "; progress will not be kept after this run");
  return PrefsStore::InMemory();
}

}  // namespace engine
