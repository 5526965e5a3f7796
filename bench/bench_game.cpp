// The whole game, headless, played by the autoplay bot: CPU per frame over a 3-stage run, the
// worst frame (wall clock) that builds the next road over a 10-stage run and over 100 stages
// (drawn roads), and the peak resident
// memory of a 10-stage run as its own process. Each runs once (the figures are counters, not the
// loop time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/render_system.h"
#include "game/course/road_controller.h"

extern char** environ;

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct FrameCosts {
  std::vector<double> all;        // ms of CPU per frame while the bot rides
  std::vector<double> allWall;    // ms of wall clock per frame while the bot rides
  std::vector<double> roadBuilt;  // wall ms of the frames that laid a road segment
  // The frame that laid a road and the few after it, which make the next drawn road a step each.
  std::vector<double> nextRoadCpu, nextRoadWall;
  double worstNextRoadCpu = 0;
  int worstNextRoadFrame = 0;  // 0 for the frame that laid the road
  bool won = false;
};

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Plays `stages` from a fresh record as `skywheel --headless --autoplay` does; times e.Frame() only
// (the bot's own looking around is not the game's cost).
FrameCosts PlayHeadless(int stages) {
  engine::Log::SetStderrEnabled(false);
  FrameCosts costs;
  {
    engine::Engine e;
    engine::Screen::SetSize(540, 960);
    e.AddSystem<engine::RenderSystem>(engine::RenderBackend::Null);
    e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
    engine::PrefsSystem::Install(e, engine::PrefsStore::InMemory());
    skywheel::InstallGame(e, {});
    skywheel::AutoplayBot bot(stages);
    bool riding = false;
    bot.onRoadStart = [&] { riding = true; };
    constexpr int kNextRoadFrames = 8;
    int sinceLaid = kNextRoadFrames;
    while (!bot.done() && e.time().frameCount < 60 * 60 * 10 * stages) {
      bot.BeforeFrame(e);
      RoadController* rc = RoadController::Instance.get();
      const void* before = rc ? rc->road2.get() : nullptr;
      const double t0 = ThreadCpuMs(), w0 = WallMs();
      e.Frame();
      const double ms = ThreadCpuMs() - t0, wall = WallMs() - w0;
      rc = RoadController::Instance.get();
      if (rc && rc->road2.get() != before && before) {
        costs.roadBuilt.push_back(wall);
        sinceLaid = 0;
      }
      if (sinceLaid < kNextRoadFrames) {
        if (ms > costs.worstNextRoadCpu) {
          costs.worstNextRoadCpu = ms;
          costs.worstNextRoadFrame = sinceLaid;
        }
        costs.nextRoadCpu.push_back(ms);
        costs.nextRoadWall.push_back(wall);
        ++sinceLaid;
      }
      if (riding) {
        costs.all.push_back(ms);
        costs.allWall.push_back(wall);
      }
      bot.AfterFrame(e);
    }
    costs.won = bot.done() && !bot.failed();
  }
  engine::Log::SetStderrEnabled(true);
  return costs;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_GameFrameCpu_3Stages(benchmark::State& state) {
  FrameCosts c;
  for (auto _ : state) c = PlayHeadless(3);
  if (!c.won) state.SkipWithError("the bot did not win the three stages");
  state.counters["median_ms"] = Percentile(c.all, 0.5);
  state.counters["p95_ms"] = Percentile(c.all, 0.95);
  state.counters["max_ms"] = Percentile(c.all, 1.0);
  state.counters["frames"] = static_cast<double>(c.all.size());
}
BENCHMARK(BM_GameFrameCpu_3Stages)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NextRoadWorstFrame_10Stages(benchmark::State& state) {
  FrameCosts c;
  for (auto _ : state) c = PlayHeadless(10);
  if (!c.won) state.SkipWithError("the bot did not win the ten stages");
  state.counters["worst_road_frame_ms"] = Percentile(c.roadBuilt, 1.0);
  state.counters["median_road_frame_ms"] = Percentile(c.roadBuilt, 0.5);
  state.counters["roads_built"] = static_cast<double>(c.roadBuilt.size());
  // Wall clock: part of a road's collider build runs on a second thread, which the main thread's
  // CPU time would not show.
  state.counters["worst_any_frame_ms"] = Percentile(c.allWall, 1.0);
  state.counters["worst_any_frame_cpu_ms"] = Percentile(c.all, 1.0);
}
BENCHMARK(BM_NextRoadWorstFrame_10Stages)->Iterations(1)->Unit(benchmark::kMillisecond);

// Past the designed roads: 92 of the 100 roads are drawn, each made a step a frame after the one
// before it is laid.
void BM_NextRoadWorstFrame_100Stages(benchmark::State& state) {
  FrameCosts c;
  for (auto _ : state) c = PlayHeadless(100);
  if (!c.won) state.SkipWithError("the bot did not win the hundred stages");
  state.counters["worst_next_road_frame_cpu_ms"] = Percentile(c.nextRoadCpu, 1.0);
  state.counters["worst_next_road_frame_wall_ms"] = Percentile(c.nextRoadWall, 1.0);
  state.counters["worst_next_road_frame_after_lay"] = c.worstNextRoadFrame;
  state.counters["median_next_road_frame_cpu_ms"] = Percentile(c.nextRoadCpu, 0.5);
  state.counters["roads_built"] = static_cast<double>(c.roadBuilt.size());
  state.counters["worst_any_frame_ms"] = Percentile(c.allWall, 1.0);
  state.counters["worst_any_frame_cpu_ms"] = Percentile(c.all, 1.0);
}
BENCHMARK(BM_NextRoadWorstFrame_100Stages)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game as its own process, measured by the system's accounting of the finished child.
void BM_PeakRss_10Stages(benchmark::State& state) {
  const std::string data = (std::filesystem::temp_directory_path() / "skywheel-bench-rss").string();
  long peakKb = 0;
  int status = -1;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    std::vector<std::string> args = {SKYWHEEL_BINARY, "--headless", "--autoplay", "10", "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakKb = usage.ru_maxrss;
  }
  std::filesystem::remove_all(data);
  if (status != 0) state.SkipWithError("the 10-stage autoplay did not finish cleanly");
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_PeakRss_10Stages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
