#include "fuzz_world.h"

#include <memory>

#include "app/type_registration.h"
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
    static auto world = std::make_unique<engine::Engine>();
    skywheel::RegisterAllTypes();
    engine::Resources::SetRoot(SKYWHEEL_FUZZ_ASSETS);
    return true;
  }();
  (void)ready;
  QuietLog();
}

}  // namespace skywheel_fuzz
