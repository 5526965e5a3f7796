#pragma once
// What the game told the outside services, and what they answered: every call and event goes to
// the log at information level and, when a data folder is in use, is appended as one JSON object
// per line to a journal file there ("analytics.jsonl", "ads.jsonl"), so a player or developer can
// see what the game reported. A journal that reaches 1 MB becomes "<name>.1" (replacing the one
// before) and a fresh file starts. A failed write is logged once and never stops the game.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "sdk/values.h"

namespace sdk {

class ServiceJournal {
 public:
  static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

  // The folder the journals go to; empty (the default of a fresh engine) keeps them in the log only.
  static void SetDataFolder(const std::filesystem::path& folder);
  static const std::filesystem::path& DataFolder();

  // Logs "[<service>] <event> <fields as JSON>" and appends {"service":..., "event":..., "time":...,
  // "frame":..., "gameTime":..., "values":{fields}}
  // to `fileName` in the data folder.
  static void Record(std::string_view service, std::string_view fileName, std::string_view event,
                     const Dictionary& fields = {});
};

}  // namespace sdk
