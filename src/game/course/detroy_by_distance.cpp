/*
 * Compares world z on each update: an object at z 10 goes once the watched transform passes 15.
 */
#include "game/course/detroy_by_distance.h"

#include "engine/core/world.h"

void DetroyByDistance::Describe(engine::TypeBuilder& t) {
  t.Field("compareZTranform", &DetroyByDistance::compareZTranform);
}

void DetroyByDistance::OnUpdate() {
  if (!compareZTranform) return;
  if (compareZTranform->position().z > transform().position().z + MARGIN) engine::Destroy(&sceneObject());
}
