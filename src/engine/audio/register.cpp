/*
 * Hooks audio into the content system through callbacks: one loads a clip from its path, one gives
 * the path back, and one per sound extension reads and decodes a file and adds any failure to the
 * fault list.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
#include "engine/content/asset_check.h"
#include "engine/content/asset_refs.h"
#include "engine/content/resources.h"
#include "engine/content/json_convert.h"

namespace engine {

void RegisterAudioComponents() {
  TypeRegistry::Register<AudioSource>();
  TypeRegistry::Register<AudioListener>();
  AssetKind<AudioClipPtr> clip;
  clip.name = "audio clip";
  clip.load = [](std::string_view path, AudioClipPtr& out) { return (out = LoadAudioClip(path)) != nullptr; };
  clip.pathOf = [](const AudioClipPtr& c) { return c->resourcePath; };
  AssetRefs::Register(std::move(clip));
  // The numbers must match the enumerators of AudioRolloffMode.
  JsonConverters::RegisterEnum(typeid(AudioRolloffMode), {{"Logarithmic", 0}, {"Linear", 1}});
  // Every sound file must decode: a clip that fails would only show as silence in play.
  for (const char* extension : {".ogg", ".wav"}) {
    AssetChecks::RegisterFileKind(extension, [extension](const std::string& file, std::vector<std::string>& faults) {
      // Cuts the extension off, so "Coin.ogg" becomes "Coin"; ReadBytes then gets the extension
      // separately.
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
