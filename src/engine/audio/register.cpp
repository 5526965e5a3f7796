#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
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
}

}  // namespace engine
