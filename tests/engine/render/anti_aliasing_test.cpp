#include "engine/render/anti_aliasing.h"

#include <gtest/gtest.h>

namespace {

TEST(AntiAliasing, SoftwareRasterisersAreToldFromTheRendererString) {
  EXPECT_TRUE(engine::IsSoftwareRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(engine::IsSoftwareRasterizer("softpipe"));
  EXPECT_TRUE(engine::IsSoftwareRasterizer("Google SwiftShader"));
  EXPECT_TRUE(engine::IsSoftwareRasterizer("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)))"));
  EXPECT_FALSE(engine::IsSoftwareRasterizer("Mali-G76"));
  EXPECT_FALSE(engine::IsSoftwareRasterizer("Adreno (TM) 640"));
  EXPECT_FALSE(engine::IsSoftwareRasterizer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
  EXPECT_FALSE(engine::IsSoftwareRasterizer(""));
}

TEST(AntiAliasing, SamplesByDeviceSettingAndOverride) {
  struct Case {
    int requested;
    bool onSoftware;
    const char* renderer;
    const char* override;
    int maxSamples;
    int expected;
  };
  const Case cases[] = {
      {4, false, "Mali-G76", nullptr, 8, 4},        // a GPU: as asked
      {4, false, "llvmpipe", nullptr, 8, 0},        // software: off by default
      {4, true, "llvmpipe", nullptr, 8, 4},         // ...unless the setting asks for it anyway
      {4, false, "llvmpipe", "2", 8, 2},            // the override wins on software
      {4, false, "Mali-G76", "0", 8, 0},            // ...and on a GPU
      {4, false, "Mali-G76", "off", 8, 0},
      {4, false, "Mali-G76", "", 8, 4},             // empty = unset
      {4, false, "llvmpipe", "lots", 8, 0},         // not a number: the device default
      {4, false, "Mali-G76", "-2", 8, 4},
      {8, false, "Mali-G76", nullptr, 4, 4},        // never more than the device has
      {1, false, "Mali-G76", nullptr, 8, 0},        // one sample is no multisampling
      {4, false, "Mali-G76", nullptr, 0, 0},        // a device without multisampling
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::SceneSamples(c.requested, c.onSoftware, c.renderer, c.override, c.maxSamples), c.expected)
        << c.requested << " " << c.onSoftware << " " << c.renderer << " " << (c.override ? c.override : "null");
  }
}

}  // namespace
