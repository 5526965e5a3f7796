// The cost of keeping a change: one preference set plus the atomic write of the whole file
// (temp file, fsync, rename, folder fsync), with a store the size the game keeps.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

std::filesystem::path MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skywheel-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// What the game keeps: the record, the switches, the debug marker, a slot or two.
void FillLikeTheGame(engine::PrefsStore& store) {
  store.SetString("PlayerData", "{\"currentStage\":42,\"numberOfCoins\":4200,\"noAds\":false}");
  store.SetInt("setting-bgm", 1);
  store.SetInt("setting-sound-effect", 1);
  store.SetString("debuggerMode", "");
  store.SetInt("Level", 0);
  store.SetString("TestSaveData", "{\"currentStage\":1,\"numberOfCoins\":0,\"noAds\":false}");
}

void BM_PrefsSetAndFlush(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  const auto folder = MakeFolder();
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(folder, {}, error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  FillLikeTheGame(*store);
  // Extra entries to see how the cost grows with the file.
  for (int i = 0; i < state.range(0); ++i)
    store->SetFloat("extra" + std::to_string(i), static_cast<float>(i) * 0.5f);
  std::int32_t coins = 0;
  for (auto _ : state) {
    store->SetInt("coins", ++coins);
    if (!store->Flush()) state.SkipWithError("flush failed");
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(store->path()));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsSetAndFlush)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same change when nothing is written: what a frame pays when a value is set again unchanged.
void BM_PrefsSetUnchanged(benchmark::State& state) {
  auto store = engine::PrefsStore::InMemory();
  FillLikeTheGame(*store);
  for (auto _ : state) {
    store->SetInt("setting-bgm", 1);
    benchmark::DoNotOptimize(store->FlushIfChanged());
  }
}
BENCHMARK(BM_PrefsSetUnchanged);

}  // namespace
