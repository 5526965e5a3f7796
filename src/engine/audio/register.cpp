#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
#include "engine/content/asset_check.h"
#include "engine/content/resources.h"
#include "engine/content/json_convert.h"

namespace engine {

void RegisterAudioComponents() {
  TypeRegistry::Register<AudioSource>();
  TypeRegistry::Register<AudioListener>();
  JsonConverters::Register<AudioClipPtr>(
      [](const nlohmann::json& j, AudioClipPtr& out, std::string& error) {
        if (j.is_null()) {
          out.reset();
          return true;
        }
        if (!j.is_string()) {
          error = "expected the resource path of an audio clip";
          return false;
        }
        auto clip = LoadAudioClip(j.get<std::string>());
        if (!clip) {
          error = "no audio clip '" + j.get<std::string>() + "'";
          return false;
        }
        out = std::move(clip);
        return true;
      },
      [](const AudioClipPtr& clip) { return clip ? nlohmann::json(clip->resourcePath) : nlohmann::json(); });
  JsonConverters::RegisterEnum(typeid(AudioRolloffMode), {{"Logarithmic", 0}, {"Linear", 1}});
  // Every sound file must decode: a clip that fails would only show as silence in play.
  for (const char* extension : {".ogg", ".wav"}) {
    AssetChecks::RegisterFileKind(extension, [extension](const std::string& file, std::vector<std::string>& faults) {
      const std::string resourcePath = file.substr(0, file.size() - std::string_view(extension).size());
      const auto bytes = Resources::ReadBytes(resourcePath, {extension});
      if (!bytes) {
        faults.push_back(file + ": cannot be read");
        return;
      }
      std::string why;
      if (!DecodeAudioClip(resourcePath, *bytes, &why)) faults.push_back(file + ": cannot be decoded: " + why);
    });
  }
}

}  // namespace engine
