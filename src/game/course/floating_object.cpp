/*
 * Records the resting local position at start, then sets each frame's position from it afresh, so
 * the bobbing never accumulates drift.
 */
#include "game/course/floating_object.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

void FloatingObject::Describe(engine::TypeBuilder& t) {
  t.Field("height", &FloatingObject::height);
  t.Field("period", &FloatingObject::period);
  t.Field("initialPosition", &FloatingObject::initialPosition);
  t.Field("offset", &FloatingObject::offset);
}

void FloatingObject::OnStart() {
  initialPosition = transform().localPosition();
  // Maps 0 to 1, 0.5 to 0 and 1 to -1; it is added to time before the multiplication by period.
  offset = 1.0f - 2.0f * engine::Random::Value();
}

void FloatingObject::OnUpdate() {
  const double phase = (engine::Time::time() + offset) * period;
  transform().SetLocalPosition(initialPosition - glm::vec3(0.0f, 1.0f, 0.0f) * static_cast<float>(std::sin(phase)) * height);
}
