// Curves, clips and controllers referred to from content by path, like every other asset.
#include "engine/anim/anim_assets.h"

#include <gtest/gtest.h>

#include "support/asset_field.h"
#include "support/temp_assets.h"
#include "support/test_world.h"

namespace {

using nlohmann::json;
using testing_support::AssetKindCase;
using testing_support::ReadAndWriteBack;

class AnimAssetRefs : public testing_support::TestWorld, public testing::WithParamInterface<AssetKindCase> {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterAnimTypes();
    assets.Write("Curves/Rise.json", R"({"keys": [[0, 0], [1, 2]]})");
    assets.Write("Animations/Spin.json", R"({"asset": "AnimationClip", "length": 1,
      "curves": [{"property": "localRotation.y", "keys": [[0, 0], [1, 360]]}]})");
    assets.Write("Animations/Rider.json", R"({"asset": "AnimatorController",
      "states": [{"name": "Idle", "clip": "Animations/Spin"}]})");
  }
  testing_support::TempAssets assets;
};

TEST_P(AnimAssetRefs, ReadByPathRefuseWhatIsMissingOrOfTheWrongType) {
  testing_support::ExpectAssetKindReads(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimAssetRefs,
    testing::Values(AssetKindCase{"curve", ReadAndWriteBack<engine::AnimationCurve>, "Curves/Rise", 3,
                                  "expected an array of keys or {\"keys\": [...]}", false},
                    AssetKindCase{"clip", ReadAndWriteBack<engine::AnimationClipPtr>, "Animations/Spin", true,
                                  "expected a clip object"},
                    AssetKindCase{"controller", ReadAndWriteBack<engine::AnimatorControllerPtr>,
                                  "Animations/Rider", json::array(), "expected a controller object"}),
    [](const testing::TestParamInfo<AssetKindCase>& info) { return info.param.kind; });

TEST_F(AnimAssetRefs, ACurveByPathIsTheFilesCurveAndNullIsNoCurve) {
  std::vector<std::string> errors;
  auto curve = testing_support::ReadAssetField<engine::AnimationCurve>("Curves/Rise", errors);
  ASSERT_TRUE(curve.has_value());
  EXPECT_FLOAT_EQ(curve->Evaluate(1), 2.0f);
  // A curve field always holds keys: null is a fault, not an empty curve.
  EXPECT_FALSE(testing_support::ReadAssetField<engine::AnimationCurve>(nullptr, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(),
            "Prefabs/Holder.json: /components/0/asset: expected an array of keys or {\"keys\": [...]}");
}

}  // namespace
