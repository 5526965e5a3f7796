#include "engine/prefs/prefs_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace {
[[maybe_unused]] constexpr const char* kFolderName = "skywheel";  // unused where the platform says

DataFolderProvider& Provider() {
  static DataFolderProvider provider = nullptr;
  return provider;
}

// Creates missing parents too; a folder that already exists is no error.
[[maybe_unused]] std::optional<std::filesystem::path> MakeFolder(std::filesystem::path folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::nullopt;
  return folder;
}

}  // namespace

void SetPlatformDataFolder(DataFolderProvider provider) { Provider() = provider; }

std::optional<std::filesystem::path> DefaultPrefsFolder() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  // The XDG rule: $XDG_DATA_HOME/skywheel, or ~/.local/share/skywheel. An empty or relative
  // XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') return MakeFolder(std::filesystem::path(xdg) / kFolderName);
  // A relative HOME would make the location depend on the current directory, so it counts as
  // missing.
  if (!home || home[0] != '/') return std::nullopt;
  return MakeFolder(std::filesystem::path(home) / ".local/share" / kFolderName);
#else
  // Elsewhere the platform layer knows the folder (and creates it).
  if (!Provider()) return std::nullopt;
  return Provider()();
#endif
}

std::optional<std::filesystem::path> ResolvePrefsFolder(const std::string& overrideFolder,
                                                        std::string& error) {
  // The override is returned as given, neither checked nor created at this step.
  if (!overrideFolder.empty()) return std::filesystem::path(overrideFolder);
  auto folder = DefaultPrefsFolder();
  if (!folder) error = "this system has no per-user data folder (use --data-dir DIR)";
  return folder;
}

std::unique_ptr<PrefsStore> OpenPreferenceStore(const std::string& overrideFolder) {
  std::string error;
  if (auto folder = ResolvePrefsFolder(overrideFolder, error)) {
    // One game per data folder: a second one saving over the first would put its progress back.
    // The second plays on the stored progress and keeps nothing.
    std::string lockError;
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    FileLock game = FileLock::Acquire(*folder / kGameLockName, 0, lockError);
    PrefsOpenOptions options;
    // A player waits for this before the first frame, and again at most this long at the end.
    options.lockWaitSeconds = 0.5;
    if (game.busy()) {
      options.readOnly = true;
      options.readOnlyReason = "another game is running on this data folder: " + lockError;
      Log::Error("preferences: " + options.readOnlyReason + "; this one will not keep its progress");
    }
    if (auto store = PrefsStore::OpenFolder(*folder, options, error)) {
      if (game.held()) store->HoldLock(std::move(game));
      return store;
    }
  }
  Log::Error("preferences: " + error + "; progress will not be kept after this run");
  return PrefsStore::InMemory();
}

}  // namespace engine
