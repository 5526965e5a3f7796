#include "fuzz_world.h"

#include "game/type_registration.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace skywheel_fuzz {

void QuietLog() {
  engine::Log::SetStderrEnabled(false);
  engine::Log::ClearCapture();
}

void EnsureWorld() {
  static const bool ready = [] {
    QuietLog();
    // Never torn down: at exit the registries it would talk to may already be gone.
    static engine::Engine* world = new engine::Engine();
    (void)world;
    skywheel::RegisterAllTypes();
    engine::Resources::SetRoot(SKYWHEEL_FUZZ_ASSETS);
    return true;
  }();
  (void)ready;
  QuietLog();
}

}  // namespace skywheel_fuzz
