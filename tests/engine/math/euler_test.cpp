// Euler conventions: degrees applied z, then x, then y, read back in 0..360; forward = +z.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/euler.h"

namespace {

using glm::vec3;

void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// Two axes are needed to pin a rotation down: a roll of 90 leaves forward at (0, 0, 1) and shows
// in up alone.
struct RotationCase {
  vec3 euler;
  vec3 forward;  // rotation * (0,0,1)
  vec3 up;       // rotation * (0,1,0)
};

TEST(EulerConventions, KnownRotationsMoveTheAxesAsExpected) {
  // In the last case roll takes up from +y to -x, pitch about x leaves it there, and yaw turns -x
  // to +z. Forward is untouched by roll, goes to -y with pitch, and yaw leaves it.
  const RotationCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // yaw right
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},   // yaw left
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // pitch nose down
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // pitch nose up
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // roll left
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
      // z first, then x, then y: roll 90, then pitch 90, then yaw 90
      {{90, 90, 90}, {0, -1, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    // Names the failing case, since the checks in ExpectNear carry only the axis letter.
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const glm::quat q = engine::EulerDegrees(c.euler);
    ExpectNear(q * vec3(0, 0, 1), c.forward);
    ExpectNear(q * vec3(0, 1, 0), c.up);
  }
}

TEST(EulerConventions, ReadBackIsInZeroTo360AndRoundTrips) {
  const vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {45, 270, 0}, {0, 359, 1}, {80, 190, 300}};
  for (const auto& e : cases) {
    const vec3 back = engine::ToEulerDegrees(engine::EulerDegrees(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, whatever the spelling.
    EXPECT_LT(engine::AngleBetween(engine::EulerDegrees(back), engine::EulerDegrees(e)), 0.01f);
    const vec3 wrapped{engine::WrapDegrees(e.x), engine::WrapDegrees(e.y), engine::WrapDegrees(e.z)};
    // Within this pitch range the angles come back as given, only wrapped, such as -10 as 350.
    // Outside it the same rotation may be read back as a different triple, so only the rotation is
    // compared.
    if (e.x > -90 && e.x < 90) ExpectNear(back, wrapped, 1e-2f);
  }
}

TEST(EulerConventions, AngleHelpers) {
  // The shorter way round, across 0, with its sign: from 350 to 10 is +20, not -340.
  EXPECT_FLOAT_EQ(engine::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(engine::DeltaAngle(10, 350), -20);
  // Also crosses by the short way, moving at most 5 degrees.
  EXPECT_FLOAT_EQ(engine::MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(engine::WrapDegrees(-90), 270);
  // Positive about +y from +z to +x, the same sense as a yaw to the right.
  EXPECT_NEAR(engine::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4);
  const glm::quat look = engine::LookRotation({1, 0, 0});
  ExpectNear(look * vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(look * vec3(0, 1, 0), {0, 1, 0});
}

}  // namespace
