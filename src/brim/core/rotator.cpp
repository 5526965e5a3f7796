/*
 * Adds X, Y and Z to the object's Euler angles on each update; Y = 2 gives 120 degrees after 60
 * updates.
 */
#include "brim/core/rotator.h"

#include "engine/core/transform.h"

namespace Brim::Core {

void Rotator::Describe(engine::TypeBuilder& t) {
  t.Name("Brim.Core.Rotator");
  t.Field("X", &Rotator::X);
  t.Field("Y", &Rotator::Y);
  t.Field("Z", &Rotator::Z);
}

void Rotator::OnUpdate() { transform().SetEulerAngles(transform().eulerAngles() + glm::vec3(X, Y, Z)); }

}  // namespace Brim::Core
