#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "brim/core/ui/ui_types.h"
#include "engine/anim/anim_assets.h"
#include "engine/audio/register.h"
#include "engine/content/asset_check.h"
#include "engine/content/content_types.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/spline/spline_mesh.h"
#include "engine/ui/ui_types.h"
#include "game/game_registry.h"

namespace skywheel {

namespace {

// Every component type and value converter content may name, from every layer (the same set the
// game registers when it starts).
void RegisterAllTypes() {
  engine::RegisterContentTypes();
  engine::RegisterAnimTypes();
  engine::RegisterSplineTypes();
  engine::RegisterRenderComponents();
  engine::RegisterAudioComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterUiTypes();
  Brim::Core::UI::RegisterScreenToolkitTypes();
  RegisterGameTypes();
}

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
  const auto report = engine::AssetChecks::CheckAll();
  engine::Log::SetStderrEnabled(true);
  for (const auto& fault : report.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  std::printf("assets check: %d files under %s, %zu fault%s\n", report.filesChecked,
              engine::Resources::Root().string().c_str(), report.faults.size(),
              report.faults.size() == 1 ? "" : "s");
  return report.faults.empty() ? 0 : 1;
}

}  // namespace skywheel
