/*
 * Holds one process-wide vibrator callback and passes positive durations to it; without a callback
 * the request is dropped.
 */
#include "engine/input/haptics.h"

#include <utility>

#include "engine/core/static_reset.h"

namespace engine {

namespace {
// Built on first call, so it exists even during static initialisation.
std::function<void(int)>& Vibrator() {
  static std::function<void(int)> vibrator;
  return vibrator;
}
}  // namespace

void Haptics::Vibrate(int milliseconds) {
  if (milliseconds > 0 && Vibrator()) Vibrator()(milliseconds);
}

void Haptics::SetVibrator(std::function<void(int)> vibrator) {
  StaticResets::Add(&Vibrator(), [] { Vibrator() = nullptr; });
  Vibrator() = std::move(vibrator);
}

}  // namespace engine
