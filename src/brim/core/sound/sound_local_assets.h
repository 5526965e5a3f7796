#pragma once
// The key table: which clip, volume and loop flag each music and sound key plays. Authored as
// the JSON data asset "Sounds/SoundLocalAssets":
//
//   {"musicLocalFiles": [{"audioName": "TitleScreen1", "audioClip": "Sounds/Music/TitleScreen1",
//                         "volume": 0.5, "isLooping": true}],
//    "soundLocalFiles": [...]}
//
// "audioClip" is the clip's resource path.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace Brim::Core::Sound {

struct AudioFile {
  std::string audioName;
  engine::AudioClipPtr audioClip;
  float volume = 1.0f;
  bool isLooping = false;
};

class SoundLocalAssets {
 public:
  const std::vector<AudioFile>& MusicLocalFiles() const { return musicLocalFiles; }
  const std::vector<AudioFile>& SoundLocalFiles() const { return soundLocalFiles; }

  // Reads the table; entries with problems are reported (file and JSON path) and skipped or
  // given defaults, so one bad line never silences the rest. `origin` names the file in messages.
  static SoundLocalAssets FromJson(const nlohmann::json& json, std::string_view origin);
  // Loads a table by resource path; nothing when there is no such asset (no error logged: the
  // caller decides which paths to try).
  static std::optional<SoundLocalAssets> Load(std::string_view resourcePath);

  // `assets check` reads JSON files under Sounds/ as sound tables: every problem FromJson reports,
  // and every clip that cannot be loaded, is a fault.
  static void RegisterAssetCheck();

  std::vector<AudioFile> musicLocalFiles;
  std::vector<AudioFile> soundLocalFiles;
};

}  // namespace Brim::Core::Sound
