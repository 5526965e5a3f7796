/*
 * Turns a JSON sound table into lists of music and sound entries, logging problems as it goes and
 * carrying on with the rest. Load finds and parses the file and hands it to FromJson, which runs
 * ReadList once per list. The asset check runs the same FromJson and collects the errors it logs,
 * so a rule added to ReadList with Complain applies to the check as well.
 */
#include "brim/core/sound/sound_local_assets.h"

#include <algorithm>

#include "engine/content/asset_check.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace Brim::Core::Sound {

namespace {

void Complain(std::string_view origin, const std::string& where, const std::string& what) {
  engine::Log::Error(std::string(origin) + ": " + where + " " + what);
}

// A missing key gives an empty list with no message. Only an item that is no object or has no
// usable audioName is dropped; a fault in another field is logged and leaves that field's default.
std::vector<AudioFile> ReadList(const nlohmann::json& json, const char* key, std::string_view origin) {
  std::vector<AudioFile> out;
  if (!json.contains(key)) return out;
  const auto& list = json.at(key);
  if (!list.is_array()) {
    Complain(origin, key, "must be an array");
    return out;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& item = list[i];
    const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      Complain(origin, where, "must be an object");
      continue;
    }
    AudioFile file;
    if (!item.contains("audioName") || !item["audioName"].is_string()) {
      Complain(origin, where + ".audioName", "must be a text");
      continue;
    }
    file.audioName = item["audioName"].get<std::string>();
    if (item.contains("audioClip")) {
      // A null or absent clip is accepted without a message; the entry stays with no clip, and
      // playing its key then ends in the not-found error.
      if (item["audioClip"].is_string()) {
        file.audioClip = engine::LoadAudioClip(item["audioClip"].get<std::string>());
      } else if (!item["audioClip"].is_null()) {
        Complain(origin, where + ".audioClip", "must be a resource path");
      }
    }
    if (item.contains("volume")) {
      if (item["volume"].is_number()) {
        // 1.5 becomes 1 and -0.2 becomes 0, with no message.
        file.volume = std::clamp(item["volume"].get<float>(), 0.0f, 1.0f);
      } else {
        Complain(origin, where + ".volume", "must be a number");
      }
    }
    if (item.contains("isLooping")) {
      if (item["isLooping"].is_boolean()) {
        file.isLooping = item["isLooping"].get<bool>();
      } else {
        Complain(origin, where + ".isLooping", "must be true or false");
      }
    }
    out.push_back(std::move(file));
  }
  return out;
}

}  // namespace

SoundLocalAssets SoundLocalAssets::FromJson(const nlohmann::json& json, std::string_view origin) {
  SoundLocalAssets assets;
  if (!json.is_object()) {
    engine::Log::Error(std::string(origin) + ": the sound table must be an object");
    return assets;
  }
  assets.musicLocalFiles = ReadList(json, "musicLocalFiles", origin);
  assets.soundLocalFiles = ReadList(json, "soundLocalFiles", origin);
  return assets;
}

std::optional<SoundLocalAssets> SoundLocalAssets::Load(std::string_view resourcePath) {
  // Tested first so that a missing table stays silent. A missing and a malformed table both give
  // nullopt, so SoundManager goes on to its next path.
  if (!engine::Resources::Locate(resourcePath, {".json"})) return std::nullopt;
  auto json = engine::Resources::LoadJson(resourcePath);  // logs a malformed file itself
  if (!json) return std::nullopt;
  return FromJson(*json, resourcePath);
}

void SoundLocalAssets::RegisterAssetCheck() {
  engine::AssetChecks::Register(
      "SoundTable", "Sounds",
      [](const std::string& resourcePath, const nlohmann::json& data, std::vector<std::string>& faults) {
        // The table reports through the log as it reads (a clip that will not load included).
        const std::size_t before = engine::Log::Captured().size();
        // The log's size is taken before this call, so errors logged earlier are not blamed on
        // this table.
        const SoundLocalAssets table = FromJson(data, resourcePath + ".json");
        const auto& log = engine::Log::Captured();
        for (std::size_t i = before; i < log.size(); ++i) {
          if (log[i].level == engine::LogLevel::Error) faults.push_back(log[i].message);
        }
        for (const auto* list : {&table.musicLocalFiles, &table.soundLocalFiles}) {
          std::vector<std::string> names;  // music and sounds are looked up apart
          for (const auto& file : *list) {
            // Playing by key takes the first match, so a second entry with the same name would not
            // be reached.
            if (std::find(names.begin(), names.end(), file.audioName) != names.end()) {
              faults.push_back(resourcePath + ".json: audioName '" + file.audioName + "' is used twice");
            }
            names.push_back(file.audioName);
          }
        }
      });
}

}  // namespace Brim::Core::Sound
