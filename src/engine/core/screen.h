#pragma once
// The size of the screen the game draws to, in pixels (the drawable size on high-DPI displays).
// The platform layer sets it; headless runs use the size they were given (540 x 960 unless told).
// The safe insets are the pixels along each edge that a notch or rounded corners may hide.
namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static float safeInsetTop();
  static float safeInsetBottom();
  static void SetSafeInsets(float top, float bottom);
  static void Reset();  // back to 540 x 960 at 160 dpi, no insets
};

}  // namespace engine
