/*
 * Checks the table of layer names: lookups in both directions, masks built from several names, and
 * the return to the built-in names when the engine restarts.
 */
#include "engine/render/layer_mask.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using LayerNames = testing_support::TestWorld;

TEST_F(LayerNames, NamesMapToLayersAndMasks) {
  EXPECT_EQ(engine::LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(engine::LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
  engine::LayerMask::SetLayerName(9, "Studio");
  EXPECT_EQ(engine::LayerMask::LayerToName(9), "Studio");
  // An unknown name adds no bit, so layers 0 and 9 give 1 + 512 = 513.
  EXPECT_EQ(engine::LayerMask::GetMask({"Default", "Studio", "Nowhere"}), (1u << 0) | (1u << 9));
  // A number out of range is ignored, and reading it back gives an empty string.
  engine::LayerMask::SetLayerName(40, "Out of range");
  EXPECT_EQ(engine::LayerMask::LayerToName(40), "");
}

TEST_F(LayerNames, ANewEngineStartsWithTheBuiltInNames) {
  engine::LayerMask::SetLayerName(9, "Studio");
  Restart();
  EXPECT_EQ(engine::LayerMask::NameToLayer("Studio"), -1);
}

}  // namespace
