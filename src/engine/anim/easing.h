#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0 and 1 at 1; back and elastic
// overshoot in between). The default of every tween is OutQuad.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

constexpr float kDefaultBackOvershoot = 1.70158f;

// `overshoot`: how far back eases pull past their ends (default 1.70158), or the amplitude of
// elastic ones (default 1, never below 1). `period`: the elastic period (0 = the usual 0.3, or
// 0.45 for in-out). Other families ignore both, as bounce does.
float Evaluate(Ease ease, float t, std::optional<float> overshoot = std::nullopt, float period = 0);

// "Linear", "OutQuad", "InOutCubic", ... as written in content.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace engine
