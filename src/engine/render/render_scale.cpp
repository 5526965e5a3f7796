/*
 * Sizes the buffer a scene is drawn into: one function picks a scale, one cuts it to a pixel
 * budget, one turns it into whole pixels.
 */
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

float SceneScale(float onGpu, float onSoftware, bool software, const char* override) {
  float scale = software ? onSoftware : onGpu;
  if (override && *override) {
    char* end = nullptr;
    const float v = std::strtof(override, &end);
    // Text after the number, as in "0.7x", voids the whole value and the setting stands.
    if (end && *end == '\0' && std::isfinite(v)) scale = v;
  }
  if (!std::isfinite(scale) || scale >= 0.999f) return 1.0f;
  return std::max(scale, 0.5f);  // below half the picture turns to mush
}

float BudgetedScale(float scale, glm::ivec2 screen, const char* budget) {
  if (!budget || !*budget || screen.x <= 0 || screen.y <= 0) return scale;
  char* end = nullptr;
  const double pixels = std::strtod(budget, &end);
  if (!end || *end != '\0' || !std::isfinite(pixels) || pixels <= 0) return scale;
  // Pixels go with the square of the scale: a budget of 1,000,000 on 2000 x 1000 gives sqrt(0.5),
  // about 0.71.
  const double fit = std::sqrt(pixels / (static_cast<double>(screen.x) * static_cast<double>(screen.y)));
  if (fit >= scale) return scale;
  return std::max(static_cast<float>(fit), 0.5f);
}

glm::ivec2 ScaledSize(glm::ivec2 screen, float scale) {
  return glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(screen) * scale)));
}

}  // namespace engine
