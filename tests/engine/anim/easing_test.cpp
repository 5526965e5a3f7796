// Easing families against their closed forms.
#include "engine/anim/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Ease;

constexpr float kPi = 3.14159265358979323846f;

struct Family {
  const char* name;
  Ease in, out, inOut;
  float (*f)(float);            // the "in" curve; out(t) = 1 - in(1 - t), inOut joins the two at 0.5
  float (*g)(float) = nullptr;  // the "in" curve inOut joins, when it differs
};

float Sine(float t) { return 1 - std::cos(t * kPi / 2); }
float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Quart(float t) { return t * t * t * t; }
float Quint(float t) { return t * t * t * t * t; }
float Expo(float t) { return std::pow(2.0f, 10 * (t - 1)); }
float Circ(float t) { return 1 - std::sqrt(1 - t * t); }
float Back(float t) { return t * t * (2.70158f * t - 1.70158f); }
// In-out back pulls back further by convention: overshoot × 1.525.
float BackInOut(float t) {
  const float s = 1.70158f * 1.525f;
  return t * t * ((s + 1) * t - s);
}
float BounceOut(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  auto bump = [](float u, float centre, float top) { return 7.5625f * (u - centre) * (u - centre) + top; };
  if (t < 2 / 2.75f) return bump(t, 1.5f / 2.75f, 0.75f);
  if (t < 2.5f / 2.75f) return bump(t, 2.25f / 2.75f, 0.9375f);
  return bump(t, 2.625f / 2.75f, 0.984375f);
}
float Bounce(float t) { return 1 - BounceOut(1 - t); }

class Families : public testing::TestWithParam<Family> {};

TEST_P(Families, FollowTheirFormulasAndHitBothEnds) {
  const Family& f = GetParam();
  for (Ease e : {f.in, f.out, f.inOut}) {
    EXPECT_EQ(engine::Evaluate(e, 0), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 1), 1.0f);
    EXPECT_EQ(engine::Evaluate(e, -0.5f), 0.0f);  // clamped outside
    EXPECT_EQ(engine::Evaluate(e, 1.5f), 1.0f);
  }
  // Expo's closed form only reaches 0 at t = 0 by decree, so compare away from the ends.
  for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
    EXPECT_NEAR(engine::Evaluate(f.in, t), f.f(t), 2e-4f) << f.name << " in at " << t;
    EXPECT_NEAR(engine::Evaluate(f.out, t), 1 - f.f(1 - t), 2e-4f) << f.name << " out at " << t;
    auto g = f.g ? f.g : f.f;
    const float inOut = t < 0.5f ? g(2 * t) / 2 : 1 - g(2 - 2 * t) / 2;
    EXPECT_NEAR(engine::Evaluate(f.inOut, t), inOut, 2e-3f) << f.name << " in-out at " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Families,
    testing::Values(Family{"sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, Sine},
                    Family{"quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Quad},
                    Family{"cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Cubic},
                    Family{"quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Quart},
                    Family{"quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Quint},
                    Family{"expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Expo},
                    Family{"circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, Circ},
                    Family{"back", Ease::InBack, Ease::OutBack, Ease::InOutBack, Back, BackInOut},
                    Family{"bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, Bounce}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Easing, BackOvershootIsAdjustable) {
  // In-back dips below zero before rising; a larger overshoot dips further.
  EXPECT_LT(engine::Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_LT(engine::Evaluate(Ease::InBack, 0.2f, 4.0f), engine::Evaluate(Ease::InBack, 0.2f));
  EXPECT_NEAR(engine::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);  // no overshoot = cubic
  EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.8f), 1.0f);
}

TEST(Easing, ElasticRingsAroundItsEndAndSettles) {
  const float period = 0.3f;
  // With amplitude 1, out-elastic is 1 + 2^(-10 t) sin((t - p/4) 2 pi / p).
  for (float t : {0.1f, 0.25f, 0.6f}) {
    const float expected = std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
    EXPECT_NEAR(engine::Evaluate(Ease::OutElastic, t), expected, 1e-5f);
    EXPECT_NEAR(engine::Evaluate(Ease::InElastic, t), 1 - engine::Evaluate(Ease::OutElastic, 1 - t), 1e-5f);
  }
  float peak = 0;
  for (float t = 0; t < 1; t += 0.01f) peak = std::max(peak, engine::Evaluate(Ease::OutElastic, t));
  EXPECT_GT(peak, 1.2f);
  EXPECT_NEAR(engine::Evaluate(Ease::OutElastic, 0.99f), 1.0f, 1e-3f);
}

TEST(Easing, OvershootDoesNotBendBounce) {
  // A bounce with an overshoot (the splash's logo drop asks for 10) is the plain bounce.
  for (float t : {0.2f, 0.5f, 0.9f})
    EXPECT_EQ(engine::Evaluate(Ease::OutBounce, t, 10.0f), engine::Evaluate(Ease::OutBounce, t));
}

TEST(Easing, NamesRoundTrip) {
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const auto ease = static_cast<Ease>(e);
    EXPECT_EQ(engine::EaseFromName(engine::EaseName(ease)), ease);
  }
  EXPECT_FALSE(engine::EaseFromName("Wobbly"));
}

}  // namespace
