#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "game/type_registration.h"
#include "engine/content/asset_check.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/course/road_check.h"

namespace skywheel {

namespace {

int Usage() {
  std::fprintf(stderr, "skywheel: usage: skywheel assets check [ASSETS-FOLDER]\n");
  return 1;
}

}  // namespace

int RunAssetsCommand(const std::vector<std::string>& args, const CommonOptions&) {
  if (args.empty() || args[0] != "check" || args.size() > 2) return Usage();
  // Components built while checking may look for the running engine.
  engine::Engine engine;
  RegisterAllTypes();
  if (args.size() == 2) {
    std::error_code ec;
    if (!std::filesystem::is_directory(args[1], ec)) {
      std::fprintf(stderr, "skywheel: '%s' is not a folder\n", args[1].c_str());
      return 1;
    }
    engine::Resources::SetRoot(args[1]);
  }
  // Every fault is collected and printed once below; the log would only repeat them.
  engine::Log::SetStderrEnabled(false);
  auto report = engine::AssetChecks::CheckAll();
  course::CheckRoads(report.faults);  // the road rules the game relies on
  engine::Log::SetStderrEnabled(true);
  for (const auto& fault : report.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  std::printf("assets check: %d files under %s, %zu fault%s\n", report.filesChecked,
              engine::Resources::Root().string().c_str(), report.faults.size(),
              report.faults.size() == 1 ? "" : "s");
  return report.faults.empty() ? 0 : 1;
}

}  // namespace skywheel
