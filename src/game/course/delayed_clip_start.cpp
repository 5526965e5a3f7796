/*
 * Switches the animator off at start, then chains two named invokes, START_DELAY first and
 * delayTime second, before switching it on again.
 */
#include "game/course/delayed_clip_start.h"

void DelayedClipStart::Describe(engine::TypeBuilder& t) {
  t.Field("delayTime", &DelayedClipStart::delayTime);
  t.Field("animator", &DelayedClipStart::animator);
}

void DelayedClipStart::OnStart() {
  if (animator) animator->SetEnabled(false);
  Invoke(firstStep_, START_DELAY);
}

void DelayedClipStart::WaitForDelay() { Invoke(secondStep_, delayTime); }

void DelayedClipStart::StartClip() {
  if (animator) animator->SetEnabled(true);
}
