/*
 * Drives a whole game session from one loop: a bot, a recorded file or a live player supplies the
 * input, and the engine is stepped once per pass. RunSession settles the options, opens a window
 * unless headless, builds the engine and its preference store, then loops until a quit, a signal,
 * the frame limit or the bot ends it. CaptureFrame and FeedFrame are mirror images: what one
 * writes into a ReplayFrame after a frame, the other puts back before the same frame of a replay.
 * After the loop the engine quits, the player record is hashed into the digest, and the digest is
 * compared with the replay's or saved with the recording.
 */
#include "app/session_run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "app/replay_file.h"
#include "app/run_digest.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/platform_loop.h"
#include "engine/platform/quit_signals.h"
#include "engine/prefs/prefs_folder.h"
#include "engine/prefs/prefs_format.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/render_system.h"
#include "game/data/player_data_manager.h"
#include "game/data/save_status.h"

namespace skywheel {

namespace {

// Hands the code back so that a caller can report and leave in one statement.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "skywheel: %s\n", message.c_str());
  return code;
}

// Key codes a keyboard can report: the printable ones, and the platform's scancode-based range.
template <class F>
void ForEachKeyCode(F&& f) {
  for (int k = 0; k < 128; ++k) f(k);
  // Bit 30 marks this second range, so k = 80 gives 1073741904 and cannot collide with the codes
  // below 128. A key outside both ranges is never recorded.
  for (int k = 0; k < 300; ++k) f((1 << 30) | k);
}

// What the frame that just ran saw: its step, touches and keys, and the application's state.
ReplayFrame CaptureFrame(engine::Engine& e, std::optional<double> step, bool paused, int& lastW, int& lastH) {
  ReplayFrame f;
  f.paused = paused;
  f.step = step;
  // The size is stored only when it differs from the last one seen, and lastW and lastH carry that
  // over to the next call. FeedFrame resizes only for a positive width.
  if (engine::Screen::width() != lastW || engine::Screen::height() != lastH) {
    f.width = lastW = engine::Screen::width();
    f.height = lastH = engine::Screen::height();
  }
  const auto* input = e.GetSystem<engine::InputSystem>();
  if (!input) return f;
  for (const auto& t : input->touches())
    f.touches.push_back({t.fingerId, t.phase, t.position.x, t.position.y});
  ForEachKeyCode([&](int k) {
    // A key pressed and released within one frame lands in both lists.
    if (input->GetKeyDown(k)) f.keysDown.push_back(k);
    if (input->GetKeyUp(k)) f.keysUp.push_back(k);
  });
  return f;
}

// Feeds one recorded frame to the engine, exactly as it was seen.
void FeedFrame(engine::Engine& e, const ReplayFrame& f) {
  if (f.width > 0) engine::Screen::SetSize(f.width, f.height);
  // Pausing is switched only on a change, so a run of frames in the same state makes one call.
  if (e.applicationPaused() != f.paused) e.SetApplicationPaused(f.paused);
  auto& input = engine::GetInputSystem();
  input.script().Clear();
  engine::ScriptedTouches::Frame frame;
  for (const auto& t : f.touches) frame.push_back({t.fingerId, t.phase, {t.x, t.y}});
  // Pushed even when no finger was down: an empty frame is part of the recording too.
  input.script().Push(std::move(frame));
  for (int k : f.keysDown) input.ScriptKeyDown(k);
  for (int k : f.keysUp) input.ScriptKeyUp(k);
}

// Gives an empty string when the engine has no preference system.
std::string PlayerRecord(engine::Engine& e) {
  auto* prefs = e.GetSystem<engine::PrefsSystem>();
  return prefs ? prefs->store().GetString("PlayerData") : std::string();
}

}  // namespace

bool IsSessionRun(const PlayOptions& play) {
  return play.autoplay > 0 || !play.record.empty() || !play.replay.empty();
}

// Works on a copy of the options, because a replay overrides some of them with what its header
// holds.
int RunSession(const PlayOptions& play, const CommonOptions& givenOptions) {
  CommonOptions options = givenOptions;
  engine::platform::InstallQuitSignals();
  if (!play.replay.empty() && (!play.record.empty() || play.autoplay > 0)) {
    std::fprintf(
        stderr,
        "skywheel: --replay plays a file as it is; it cannot be combined with --record or --autoplay\n");
    return 1;
  }
  std::optional<ReplayFile> replay;
  if (!play.replay.empty()) {
    std::string error;
    replay = ReplayFile::Load(play.replay, error);
    if (!replay) return Fail(1, "cannot replay " + error);
    // The recorded seed and ad settings win over the command line; InstallGame later receives them
    // through options.
    options.seed = replay->header.seed;
    options.ads = replay->header.ads;
  }
  // Asking for a screenshot also makes the run headless.
  const bool headless = play.headless || !play.screenshot.empty();
  const int width = replay ? replay->header.width : play.width;
  const int height = replay ? replay->header.height : play.height;

  std::unique_ptr<engine::platform::GlWindow> window;
  if (!headless) {
    engine::platform::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    window = engine::platform::GlWindow::Open(wo, &error);
    if (!window) return Fail(2, error + " (try --headless)");
  }

  engine::EngineOptions eo;
  eo.seed = options.seed;
  if (replay) eo.frameStep = replay->header.frameStep;
  // The replay's store lives in memory, filled as the recorded launch found it: a replay never
  // touches the player's own record.
  engine::PrefsMemoryFile replayPrefs;
  // Declared outside the engine's block, since the in-memory store is given a pointer to it and
  // must not outlive it.
  if (replay && !replay->header.prefs.empty()) replayPrefs.content = replay->header.prefs;
  int frames = 0;
  int status = 0;
  {
    // Lives in an inner block so that the engine is destroyed before the window and the replay's
    // preferences, on early returns as well.
    engine::Engine e(eo);
    engine::Screen::SetSize(width, height);
    if (replay) engine::Screen::SetDpi(replay->header.dpi);
    if (window) {
      engine::platform::UpdateScreenSize(*window);
      e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    } else {
      e.AddSystem<engine::RenderSystem>(engine::RenderBackend::Null);
      e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
    }
    if (replay) {
      engine::PrefsSystem::Install(e, engine::PrefsStore::InMemory(&replayPrefs));
    } else {
      engine::PrefsSystem::Install(e, engine::OpenPreferenceStore(options.dataDir));
      SaveStatus::ExpectStoredOnDisk(true);
    }
    ReplayFile recording;
    bool recordingFull = false;
    if (!play.record.empty()) {
      auto& h = recording.header;
      h.seed = options.seed;
      // Taken from Screen rather than from the options, so that it is the size after the window
      // has had its say.
      h.width = engine::Screen::width();
      h.height = engine::Screen::height();
      h.dpi = engine::Screen::dpi();
      h.frameStep = eo.frameStep;
      h.autoplayStages = play.autoplay;
      h.ads = options.ads;
      // Encoded before InstallGame, so the recording holds the preferences as the launch found
      // them, without anything the game writes while starting.
      h.prefs = engine::EncodePrefs(e.GetSystem<engine::PrefsSystem>()->store().entries());
    }
    InstallGame(e, options);
    auto& digest = e.AddSystem<RunDigest>();

    std::unique_ptr<AutoplayBot> bot;
    if (play.autoplay > 0 && !replay) {
      bot = std::make_unique<AutoplayBot>(play.autoplay);
      bot->onStage = [](const StageResult& r) {
        std::printf("%s\n", AutoplayBot::Line(r).c_str());
        // Flushed per stage so that progress shows at once when the output goes to a pipe.
        std::fflush(stdout);
      };
    }
    // A replay runs its frames; the bot until it is done (it has its own time limits); a plain
    // recording as long as a headless or windowed run would.
    int limit = play.frames;
    // A negative limit means none. With play.frames at -1, a replay of 1800 frames gets 1800, a
    // headless recording without the bot gets 600, and a bot or a windowed recording keeps -1.
    if (replay)
      limit = static_cast<int>(replay->frames.size());
    else if (!bot && headless && limit < 0)
      limit = 600;
    // Starts at the size already in the header, so the first frame stores a size only if it
    // changed since.
    int lastW = engine::Screen::width(), lastH = engine::Screen::height();
    auto last = std::chrono::steady_clock::now();
    const auto start = last;
    while (!e.quitRequested() && (limit < 0 || frames < limit) && !(bot && bot->done())) {
      if (window) engine::platform::PumpEvents(e, window.get());
      if (engine::platform::QuitOnSignal(e)) break;
      std::optional<double> step;
      if (replay) {
        // The index stays in range because the limit is the number of recorded frames.
        const ReplayFrame& f = replay->frames[static_cast<std::size_t>(frames)];
        FeedFrame(e, f);
        step = f.step;
      } else if (window) {
        const auto now = std::chrono::steady_clock::now();
        // The first frame has no predecessor to measure from; the time since last would be only
        // loop start-up, so it takes the fixed step.
        step = frames == 0 ? eo.frameStep : std::chrono::duration<double>(now - last).count();
        last = now;
      }
      // Read before the frame runs, as the game may change it during the frame; a replay has to
      // set the state the frame began with.
      const bool paused = e.applicationPaused();
      if (bot) bot->BeforeFrame(e);
      // With no step, as in a headless live run, Frame gets -1; the recording keeps the step
      // empty, so its replay passes -1 as well.
      e.Frame(step ? *step : -1.0);
      if (bot) bot->AfterFrame(e);
      if (!play.record.empty()) {
        if (recording.frames.size() < ReplayFile::kMaxFrames) {
          recording.frames.push_back(CaptureFrame(e, window ? step : std::nullopt, paused, lastW, lastH));
        } else if (recording.frames.size() == ReplayFile::kMaxFrames && !recordingFull) {
          // Set by the first frame that no longer fits: a run of exactly kMaxFrames is complete
          // and keeps its digest. The flag also keeps the message to one.
          recordingFull = true;
          std::fprintf(stderr,
                       "skywheel: the recording is full (%zu frames); the rest of the run is not recorded\n",
                       ReplayFile::kMaxFrames);
        }
      }
      ++frames;
      if (window) {
        window->Swap();
        // Hold the frame rate (a windowed replay: its recorded pace) instead of spinning the CPU:
        // an offscreen window's swap does not wait even with vsync. With a real vsync the wait is
        // nothing.
        {
          // A target rate of zero or less counts as 60. In a live window at 60, a frame that took
          // 4 ms leaves about 12.7 ms to sleep; a remainder of 1 ms or less is not slept.
          const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
          const double want = replay ? (step ? *step : eo.frameStep) : 1.0 / fps;
          const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
          if (want - spent > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(want - spent));
        }
      }
    }
    // Measured before Quit, so the final writes are not counted.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A run that ends here still gets its last frame's changes written before the digest reads them.
    e.Quit();
    const std::string record = PlayerRecord(e);
    const std::uint64_t value = digest.Finish(record);

    if (bot) {
      int won = 0, falls = 0, knocks = 0, coins = 0;
      double seconds = 0;
      for (const auto& r : bot->results()) {
        won += r.won ? 1 : 0;
        falls += r.falls;
        knocks += r.knockBacks;
        coins += r.coins;
        seconds += r.seconds;
      }
      const std::string saved = SaveStatus::CanSave()
                                    ? "saved record " + record
                                    : "record " + record + " NOT saved (" + SaveStatus::Reason() + ")";
      std::printf(
          "autoplay: %d of %d stages won in %.1f game s (%d falls, %d knock-backs, %d coins touched); "
          "%s; %d frames, %.2f s wall\n",
          won, play.autoplay, seconds, falls, knocks, coins, saved.c_str(), frames, wall);
      // The order decides the exit code: an unfinished bot stopped by a signal leaves status at 0,
      // any other unfinished stop gives 1, and so does a bot that finished but failed.
      if (!bot->done() && engine::platform::QuitSignal() != 0) {
        // Asked to end by the system: a clean stop, not a failed run.
        std::printf("autoplay: ended by %s before the last stage was won\n",
                    engine::platform::QuitSignalName().c_str());
      } else if (!bot->done()) {
        std::printf("autoplay: stopped before the last stage was won (frame limit or window closed)\n");
        status = 1;
      } else if (bot->failed()) {
        status = 1;
      }
    }
    std::printf("digest %s (%lld physics steps, %d frames, record %s)\n", DigestText(value).c_str(),
                digest.steps(), frames, record.c_str());
    // A digest of 0 stands for none, which is what a recording that filled up carries, so such a
    // replay is played without a verdict.
    if (replay && replay->digest != 0) {
      if (replay->digest == value) {
        std::printf("replay: the digest matches the recording\n");
      } else {
        std::printf("replay: the digest DIFFERS from the recording's %s\n",
                    DigestText(replay->digest).c_str());
        status = 2;
      }
    }
    // Saved whatever the bot's result, so a failed run can be replayed; a failed write returns 2
    // in place of the status so far.
    if (!play.record.empty()) {
      // A recording that filled up cannot replay the whole run: it carries no digest to match.
      recording.digest = recordingFull ? 0 : value;
      std::string error;
      if (!recording.Save(play.record, error)) return Fail(2, "cannot write the recording: " + error);
      std::printf("recorded %d frames to %s\n", frames, play.record.c_str());
    }
  }
  return status;
}

}  // namespace skywheel
