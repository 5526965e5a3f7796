#include "app/command_line.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace skywheel {

namespace {
struct Options {
  bool headless = false;
  int frames = 600;
  unsigned seed = 0;
  std::string dataDir;
  std::vector<std::string> positional;
};

bool ParseInt(const std::string& text, long long& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}
}  // namespace

int RunCommandLine(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "skywheel: %s needs a value\n", flag);
        std::exit(1);
      }
      return argv[++i];
    };
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!ParseInt(value("--frames"), n) || n < 0) return std::fprintf(stderr, "skywheel: bad --frames\n"), 1;
      o.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!ParseInt(value("--seed"), n)) return std::fprintf(stderr, "skywheel: bad --seed\n"), 1;
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--data-dir") {
      o.dataDir = value("--data-dir");
    } else {
      o.positional.push_back(a);
    }
  }
  engine::EngineOptions eo;
  eo.seed = o.seed;
  engine::Engine e(eo);
  const auto start = std::chrono::steady_clock::now();
  e.StepFrames(o.frames);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("headless: %d frames, %.2f s game time, %.3f s wall time\n", e.time().frameCount, e.time().time, wall);
  return 0;
}

}  // namespace skywheel
