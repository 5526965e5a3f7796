/*
 * Holds one shared set of screen metrics behind static accessors. Setters replace out-of-range
 * input with a fallback rather than reject it.
 */
#include "engine/core/screen.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 540;
  int height = 960;
  float dpi = 160.0f;
  float insetTop = 0.0f;
  float insetBottom = 0.0f;
};
// Built on first use, so a call made during static initialisation still finds the defaults.
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
void Screen::SetSize(int width, int height) {
  // At least 1 pixel each way, so an aspect ratio never divides by zero.
  S().width = width > 0 ? width : 1;
  S().height = height > 0 ? height : 1;
}
void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : 160.0f; }
float Screen::safeInsetTop() { return S().insetTop; }
float Screen::safeInsetBottom() { return S().insetBottom; }
void Screen::SetSafeInsets(float top, float bottom) {
  S().insetTop = top > 0 ? top : 0.0f;
  S().insetBottom = bottom > 0 ? bottom : 0.0f;
}
void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
