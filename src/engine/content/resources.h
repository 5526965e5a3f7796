#pragma once
// Content by resource path: "Prefabs/Game/Stage/StageView", "Sounds/SoundLocalAssets", ...
// A path has no extension; the file is found under the assets folder with one of the known
// extensions. Assets are data; a missing or bad file is reported by name and never crashes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
 public:
  // The assets folder. Default: $SKYWHEEL_ASSETS, else "assets" next to the executable, else ./assets.
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();

  // The file for a resource path, trying `extensions` in order (".json", ".ogg", ...).
  static std::optional<std::filesystem::path> Locate(std::string_view resourcePath,
                                                     const std::vector<std::string>& extensions);
  static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view resourcePath,
                                                            const std::vector<std::string>& extensions);
  // A JSON data asset; on a missing or malformed file logs an error naming it and returns nothing.
  static std::optional<nlohmann::json> LoadJson(std::string_view resourcePath);
  // Drops everything cached (tests, content reload).
  static void ClearCache();
};

}  // namespace engine
