// The sound service's per-frame update with 50 active entries (goal: under 20 µs a frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "brim/core/sound/sound_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using Brim::Core::Sound::SoundManager;

void BM_SoundServiceUpdate50(benchmark::State& state, engine::AudioOutput output) {
  engine::Log::SetStderrEnabled(false);
  engine::Engine engine;
  engine.AddSystem<engine::AudioSystem>(output);
  engine.scenes().Register("Main", [](engine::Scene&) {});
  engine.scenes().LoadNow("Main");
  // Long looping clips, half of them fading, so every entry stays active and does real work.
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < 50; ++i) {
    clips.push_back(std::make_shared<engine::AudioClip>("loop" + std::to_string(i), 1, 8000,
                                                        std::vector<std::int16_t>(8000 * 60, 0)));
    SoundManager::PlaySound(clips.back(), 1.0f, true, false, i % 2 ? 3600.0f : 0.0f, 0.0f, nullptr);
  }
  engine.StepFrames(2);
  SoundManager* service = SoundManager::Instance();
  if (SoundManager::ActiveIds(Brim::Core::Sound::AudioType::Sound).size() != 50) {
    state.SkipWithError("entries did not stay active");
    return;
  }
  for (auto _ : state) {
    service->OnUpdate();
    benchmark::ClobberMemory();
  }
  state.counters["entries"] =
      static_cast<double>(SoundManager::ActiveIds(Brim::Core::Sound::AudioType::Sound).size());
}
// Silent: the cost of the service itself. Loopback: with every state query going through OpenAL.
BENCHMARK_CAPTURE(BM_SoundServiceUpdate50, silent, engine::AudioOutput::Silent)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SoundServiceUpdate50, openal, engine::AudioOutput::Loopback)
    ->Unit(benchmark::kMicrosecond);

// The same frame including the audio system handing every source to the mixer.
void BM_SoundFrame50(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  engine::Engine engine;
  auto& audio = engine.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
  engine.scenes().Register("Main", [](engine::Scene&) {});
  engine.scenes().LoadNow("Main");
  auto clip = std::make_shared<engine::AudioClip>("loop", 1, 8000, std::vector<std::int16_t>(8000 * 60, 0));
  for (int i = 0; i < 50; ++i) SoundManager::PlaySound(clip, 1.0f, true, false, 3600.0f, 0.0f, nullptr);
  engine.StepFrames(2);
  SoundManager* service = SoundManager::Instance();
  for (auto _ : state) {
    service->OnUpdate();
    audio.AfterUpdate();
  }
}
BENCHMARK(BM_SoundFrame50)->Unit(benchmark::kMicrosecond);

}  // namespace
