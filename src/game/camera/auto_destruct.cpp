/*
 * Starts a countdown routine on each enabling, then deactivates or destroys the object.
 */
#include "game/camera/auto_destruct.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void AutoDestruct::Describe(engine::TypeBuilder& t) {
  t.Field("_lifeTime", &AutoDestruct::_lifeTime);
  t.Field("_hideOnDestruct", &AutoDestruct::_hideOnDestruct);
}

void AutoDestruct::OnEnable() {
  StopAllRoutines();  // a countdown still running from an earlier enabling is abandoned
  StartRoutine(Countdown());
}

engine::Routine AutoDestruct::Countdown() {
  // The wait length is taken here, but _hideOnDestruct is read only after it, so changing that
  // flag during the countdown still has an effect.
  co_await engine::WaitSeconds(_lifeTime);
  if (_hideOnDestruct) {
    sceneObject().SetActive(false);
  } else {
    engine::Destroy(&sceneObject());
  }
}
