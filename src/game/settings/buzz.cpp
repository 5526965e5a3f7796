/*
 * Vibrates for a fixed time per event, reading the sound-effect switch on each call, so a changed
 * setting applies to the next buzz.
 */
#include "game/settings/buzz.h"

#include "engine/input/haptics.h"
#include "game/settings/sound_settings.h"

namespace {
void BuzzFor(int milliseconds) {
  if (SoundSettings::soundEffectIsOn()) engine::Haptics::Vibrate(milliseconds);
}
}  // namespace

void Buzz::Hit() { BuzzFor(kHitMilliseconds); }
void Buzz::Win() { BuzzFor(kWinMilliseconds); }
