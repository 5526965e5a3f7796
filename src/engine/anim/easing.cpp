/*
 * Maps linear progress to eased progress and translates between easing values and their names.
 * Evaluate settles both ends first, then passes the sine, power, exponential, circular and bounce
 * curves to the tweeny library and computes back and elastic with the local functions, which take
 * overshoot, amplitude and period per call. Both name lookups scan one table, so a value and its
 * name convert back and forth only while that table covers the enum.
 */
#include "engine/anim/easing.h"

#include <easing.h>

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
using E = tweeny::easing;

// Elastic and back take parameters the library has fixed, so they are written out here.
float BackIn(float t, float s) { return t * t * ((s + 1) * t - s); }
// BackIn turned round, 1 - BackIn(1 - t), so the overshoot lies beyond the end. With s = 1.70158,
// BackIn(0.5) is about -0.088 and this gives about 1.088.
float BackOut(float t, float s) {
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
float BackInOut(float t, float s) {
  s *= 1.525f;
  // Doubling t gives each half a whole back curve at half height. At t = 0.5 the second branch
  // sees -1 and returns 0.5 * (-1 + 2) = 0.5, the value the first half approaches.
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// The phase shift of an elastic curve; an amplitude below 1 is raised to 1 (it would not reach the end).
float ElasticShift(float& a, float p) {
  // asin(1 / a) needs a to be at least 1. The amplitude is raised through the reference, so
  // callers must call this before they use `a`.
  if (a < 1) {
    a = 1;
    return p / 4;
  }
  // Chosen so that a * sin(shift) is 1, which lets the curve meet its fixed end. With a = 2 the
  // shift is p / 12: the sine of 30 degrees is 0.5, times 2 is 1.
  return p / (2 * kPi) * std::asin(1 / a);
}

float ElasticIn(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
float ElasticOut(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  // At t = 0 the swing is exactly -1, so the curve starts at 0; it then halves with each 0.1 of
  // progress.
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
float ElasticInOut(float t, float a, float p) {
  const float s = ElasticShift(a, p);
  t *= 2;
  if (t < 1) {
    t -= 1;
    return -0.5f * (a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
  }
  t -= 1;
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1;
}

struct Named {
  Ease ease;
  const char* name;
};
// An easing missing here could not be found by name, and EaseName would call it "Linear".
constexpr Named kNames[] = {
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

}  // namespace

float Evaluate(Ease ease, float t, std::optional<float> overshoot, float period) {
  // Exact ends for every family (the exponential ones never quite reach 0 or 1 on their own).
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // One optional serves two families with different defaults: the pull of back curves and the
  // amplitude of elastic ones.
  const float s = overshoot.value_or(kDefaultBackOvershoot);
  const float a = overshoot.value_or(1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
      return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
      return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
      return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad:
      return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
      return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
      return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
      return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
      return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
      return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
      return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
      return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint:
      return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint:
      return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint:
      return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo:
      return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
      return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
      return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
      return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
      return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
      return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack:
      return BackIn(t, s);
    case Ease::OutBack:
      return BackOut(t, s);
    case Ease::InOutBack:
      return BackInOut(t, s);
    case Ease::InElastic:
      return ElasticIn(t, a, period > 0 ? period : 0.3f);
    case Ease::OutElastic:
      return ElasticOut(t, a, period > 0 ? period : 0.3f);
    case Ease::InOutElastic:
      return ElasticInOut(t, a, period > 0 ? period : 0.45f);
    case Ease::InBounce:
      return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
      return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce:
      return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return t;
}

// The match is exact, including case; an unknown name gives nullopt, so the caller picks the
// fallback.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& n : kNames) {
    if (name == n.name) return n.ease;
  }
  return std::nullopt;
}

const char* EaseName(Ease ease) {
  for (const auto& n : kNames) {
    if (n.ease == ease) return n.name;
  }
  return "Linear";
}

}  // namespace engine
