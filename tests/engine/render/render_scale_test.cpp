#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderScale, ByDeviceSettingAndOverride) {
  struct Case {
    float onGpu, onSoftware;
    bool software;
    const char* override;
    float expected;
  };
  const Case cases[] = {
      {1.0f, 0.8f, false, nullptr, 1.0f},   // a GPU: the screen's size
      {1.0f, 0.8f, true, nullptr, 0.8f},    // software: the setting for it
      {0.9f, 0.8f, false, nullptr, 0.9f},   // a GPU may be scaled too
      {1.0f, 0.8f, true, "1", 1.0f},        // the override wins...
      {1.0f, 0.8f, false, "0.75", 0.75f},   // ...either way
      {1.0f, 0.8f, true, "0.1", 0.5f},      // never below half
      {1.0f, 0.8f, true, "3", 1.0f},        // never above the screen
      {1.0f, 0.8f, true, "fast", 0.8f},     // not a number: ignored
      {1.0f, 0.8f, true, "", 0.8f},
      {1.0f, 0.8f, true, "nan", 0.8f},
      {1.0f, -2.0f, true, nullptr, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(engine::SceneScale(c.onGpu, c.onSoftware, c.software, c.override), c.expected)
        << c.onSoftware << " software=" << c.software << " override=" << (c.override ? c.override : "-");
  }
}

TEST(RenderScale, ScaledSizeRoundsAndKeepsAPixel) {
  EXPECT_EQ(engine::ScaledSize({540, 960}, 0.8f), glm::ivec2(432, 768));
  EXPECT_EQ(engine::ScaledSize({541, 961}, 0.5f), glm::ivec2(271, 481));
  EXPECT_EQ(engine::ScaledSize({1, 1}, 0.5f), glm::ivec2(1, 1));
  EXPECT_EQ(engine::ScaledSize({0, 0}, 0.5f), glm::ivec2(1, 1));
}

}  // namespace
