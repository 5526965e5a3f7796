#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(RenderScale, APixelBudgetCapsTheScenesBuffer) {
  struct Case {
    float scale;
    glm::ivec2 screen;
    const char* budget;
    float expected;
  };
  // A phone of 390 x 844 page pixels at 1, 2 and 3 device pixels to the page pixel.
  const glm::ivec2 dpr1{390, 844}, dpr2{780, 1688}, dpr3{1170, 2532};
  const Case cases[] = {
      {1.0f, dpr1, "1000000", 1.0f},         // within the budget
      {1.0f, dpr2, "1316640", 1.0f},         // exactly on it
      {1.0f, dpr3, "1316640", 2.0f / 3.0f},  // down to what DPR 2 costs
      {0.8f, dpr2, "1000000", 0.8f},         // a lower setting stays
      {1.0f, dpr2, "1000000", static_cast<float>(std::sqrt(1e6 / 1316640.0))},
      {1.0f, {2048, 2732}, "500000", 0.5f},  // never below half
      {1.0f, dpr3, nullptr, 1.0f},           // no budget
      {1.0f, dpr3, "", 1.0f},
      {1.0f, dpr3, "lots", 1.0f},
      {1.0f, dpr3, "-5", 1.0f},
      {1.0f, dpr3, "0", 1.0f},
      {1.0f, {0, 0}, "1000", 1.0f},  // no screen yet
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::BudgetedScale(c.scale, c.screen, c.budget), c.expected, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " budget " << (c.budget ? c.budget : "-");
  }
  // What the scaled buffer then holds: no more than the budget.
  const glm::ivec2 size = engine::ScaledSize(dpr3, engine::BudgetedScale(1.0f, dpr3, "1000000"));
  EXPECT_LE(size.x * size.y, 1000000 * 1.01);
}

TEST(RenderScale, ScaledSizeRoundsAndKeepsAPixel) {
  EXPECT_EQ(engine::ScaledSize({540, 960}, 0.8f), glm::ivec2(432, 768));
  EXPECT_EQ(engine::ScaledSize({541, 961}, 0.5f), glm::ivec2(271, 481));
  EXPECT_EQ(engine::ScaledSize({1, 1}, 0.5f), glm::ivec2(1, 1));
  EXPECT_EQ(engine::ScaledSize({0, 0}, 0.5f), glm::ivec2(1, 1));
}

}  // namespace
