#pragma once
// Where the preference store lives: the per-user data folder of the platform, or a folder the
// player chose with --data-dir.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/prefs_store.h"

namespace engine {

// The platform's per-user data folder for the game (e.g. ~/.local/share/skywheel/); none when
// the platform has no such folder. Desktop Unix follows the XDG rule here; other platforms ask
// the provider the platform layer installed (engine/platform: InstallPlatformDataFolder).
std::optional<std::filesystem::path> DefaultPrefsFolder();

using DataFolderProvider = std::optional<std::filesystem::path> (*)();
void SetPlatformDataFolder(DataFolderProvider provider);

// The folder to use: `overrideFolder` when not empty, else the default. Nothing and `error`
// when there is no folder at all.
std::optional<std::filesystem::path> ResolvePrefsFolder(const std::string& overrideFolder,
                                                        std::string& error);

// The game's store: the file in the resolved folder; when that cannot be had, an in-memory store
// (so the game still runs) and an error in the log saying progress will not be kept. The store
// holds the folder's game lock while it lives; when another game holds it, the store is opened
// read-only (its readOnlyReason names that game), so two games never save over each other.
std::unique_ptr<PrefsStore> OpenPreferenceStore(const std::string& overrideFolder);
// The game lock is "<this>.lock" in the data folder.
inline constexpr const char* kGameLockName = "prefs.json.game";

}  // namespace engine
