/*
 * Turns the program's arguments into one call of a command and returns its exit code. One pass
 * over argv fills the common and the play options and collects everything that is not an option as
 * words, so options may stand before or after a subcommand. Once all arguments are read, the ad
 * options are checked as a whole and the first word picks the command; with no words the game is
 * played. Anything the parser rejects ends the run with exit code 1 before a command starts.
 */
#include "app/command_line.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ads_options.h"
#include "app/commands.h"
#include "app/session_run.h"

namespace skywheel {

namespace {

// The defaults named here (600 frames, 540x960) repeat values kept elsewhere: the size in
// PlayOptions, the frame count in the headless run. Change both places together.
const char* kUsage = R"(Skywheel: roll a unicycle along a winding road in the sky.

Usage:
  skywheel [options]                     play in a window
  skywheel --headless --frames N         play without window or audio device, N frames of 1/60 s
  skywheel prefs list                    show every stored preference
  skywheel prefs get KEY                 show one preference
  skywheel prefs set KEY int|float|string VALUE
  skywheel prefs delete KEY              remove one preference
  skywheel prefs reset                   remove every preference (saved progress included)
  skywheel assets check                  load every template, scene and asset; report all faults
  skywheel roads build|check|measure [DESIGNS [TEMPLATES]]
                                         write the road templates from their designs (check: compare
                                         with the written ones; measure: bend and brow figures)

Options (before or after a subcommand):
  --headless             no window, no audio device; fixed 1/60 s frames; prints a summary
  --frames N             frames to run (headless default 600)
  --seed S               seed of the shared random generator (same seed + same input = same run)
  --data-dir DIR         folder of the preference store (default: the per-user data folder)
  --screenshot PATH      render offscreen and save the last frame as a PNG
  --size WxH             size of the picture or window in pixels (default 540x960)
  --ads MODE             editor (default): every ad ready and completed at once, none shown;
                         simulated: a simulated ad network, its house ad drawn over the game
  --ads-load-delay S     simulated: seconds from a load request to a loaded ad (default 1)
  --ads-fill-rate R      simulated: chance 0..1 that a load brings an ad (default 1)
  --ads-display S        simulated: seconds an ad runs; headless it then closes (default 5)
  --ads-fail-load        simulated: every ad load fails
  --ads-fail-show        simulated: every show of a loaded ad fails
  --autoplay N           a bot plays N stages through the touch input (headless or in a window);
                         exits 1 when a stage is not won within 300 game seconds
  --record FILE          write the run (seed, options, every frame's touches and keys) to FILE
  --replay FILE          play a recorded run again and print its digest; 1 for a bad file
  --help                 this text

Exit codes: 0 success, 1 a user error (bad option, unknown key, bad value), 2 an internal failure.
)";

// Accepts a text only when stoll used all of it: "12x" converts to 12 but uses 2 of 3 characters,
// so it is refused. out may already hold that 12, so read it only after a true result.
bool ParseInt(const std::string& text, long long& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size();
  } catch (...) {
    // stoll throws for a text without digits, the empty one included, and for a number beyond long
    // long; both count as not a number.
    return false;
  }
}

// Returns the exit code for a user error, so that callers can print and leave in one return
// statement.
int UserError(const std::string& message) {
  std::fprintf(stderr, "skywheel: %s\n(see skywheel --help)\n", message.c_str());
  return 1;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  CommonOptions common;
  PlayOptions play;
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // After "--" every argument is a word; so is a negative number ("prefs set K int -5").
    if (optionsEnded || (a.size() > 1 && a[0] == '-' && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.'))) {
      words.push_back(a);
      continue;
    }
    // The first "--" is dropped. A second one is caught by the test above and becomes a word.
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Takes the next argument as the value and moves i past it, so the loop does not read it
    // again. The value is taken whatever it looks like: in "--frames -5" the -5 reaches the range
    // check and is refused there instead of becoming a word.
    auto needValue = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    // Acts at its place in the line: a bad option before it still fails first, and what follows it
    // is not read.
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--headless") {
      play.headless = true;
    } else if (a == "--frames") {
      // The upper bound keeps the cast to int below free of overflow.
      if (!needValue(v) || !ParseInt(v, n) || n < 0 || n > 100000000) return UserError("--frames needs a whole number >= 0");
      play.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      // 0xFFFFFFFF is the largest 32-bit seed; a larger one is refused, not wrapped.
      if (!needValue(v) || !ParseInt(v, n) || n < 0 || n > 0xFFFFFFFFll) return UserError("--seed needs a whole number >= 0");
      common.seed = static_cast<unsigned>(n);
    } else if (a == "--data-dir") {
      if (!needValue(v) || v.empty()) return UserError("--data-dir needs a folder");
      common.dataDir = v;
    } else if (a == "--screenshot") {
      if (!needValue(v) || v.empty()) return UserError("--screenshot needs a file name");
      play.screenshot = v;
    } else if (a == "--size") {
      int w = 0, h = 0;
      char extra = 0;
      // The trailing %c catches leftovers: "540x960" fills two fields and passes, "540x960p" fills
      // three and "540" only one, so both fail.
      if (!needValue(v) || std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 || w > 8192 ||
          h > 8192)
        return UserError("--size needs WIDTHxHEIGHT, e.g. 1080x1920");
      play.width = w;
      play.height = h;
    } else if (a == "--autoplay") {
      if (!needValue(v) || !ParseInt(v, n) || n < 1 || n > 1000000) return UserError("--autoplay needs a number of stages >= 1");
      play.autoplay = static_cast<int>(n);
    } else if (a == "--record" || a == "--replay") {
      if (!needValue(v) || v.empty()) return UserError(a + " needs a file name");
      (a == "--record" ? play.record : play.replay) = v;
    } else if (const auto r = ParseAdsOption(a, needValue, common.ads, v);
               r != AdsOptionResult::NotAnAdsOption) {
      // On an error v no longer holds a value but the message to print.
      if (r == AdsOptionResult::Error) return UserError(v);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this test and goes on as a word.
      return UserError("unknown option '" + a + "'");
    } else {
      words.push_back(a);
    }
  }
  // Checked only after the loop, because ad options may come in any order and an early check could
  // see half of them.
  if (const auto error = CheckAdsOptions(common.ads); !error.empty()) return UserError(error);
  // No one can press an ad's close button in a run without a window.
  common.ads.network.closesItself = play.headless || !play.screenshot.empty();
  if (words.empty() && IsSessionRun(play)) return RunSession(play, common);
  if (words.empty()) return RunPlayCommand(play, common);
  const std::string command = words.front();
  // The command gets only the words after its own name, so its args[0] is the subcommand.
  std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command == "prefs") return RunPrefsCommand(rest, common);
  if (command == "assets") return RunAssetsCommand(rest, common);
  if (command == "roads") return RunRoadsCommand(rest, common);
  return UserError("unknown command '" + command + "'");
}

}  // namespace skywheel
