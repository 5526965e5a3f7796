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

// Writes one good file of each kind, so that a parameter can name the file that fits its own type.
// The fixture serves the TEST_P and the TEST_F below alike.
class AnimAssetRefs : public testing_support::TestWorld, public testing::WithParamInterface<AssetKindCase> {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The animation types have to be registered before content that uses them is read.
    engine::RegisterAnimTypes();
    // Each key is a time and a value, so this curve goes from 0 at time 0 to 2 at time 1.
    assets.Write("Curves/Rise.json", R"({"keys": [[0, 0], [1, 2]]})");
    assets.Write("Animations/Spin.json", R"({"asset": "AnimationClip", "length": 1,
      "curves": [{"property": "localRotation.y", "keys": [[0, 0], [1, 360]]}]})");
    // The controller refers to the clip by path in its turn, so reading it also exercises a
    // reference from one asset to another.
    assets.Write("Animations/Rider.json", R"({"asset": "AnimatorController",
      "states": [{"name": "Idle", "clip": "Animations/Spin"}]})");
  }
  testing_support::TempAssets assets;
};

TEST_P(AnimAssetRefs, ReadByPathRefuseWhatIsMissingOrOfTheWrongType) {
  // The checks are shared by the asset kinds; the parameter brings the typed read function, the
  // path and the expected message.
  testing_support::ExpectAssetKindReads(GetParam());
}

// Each kind is paired with a JSON value it must refuse. The curve uses a number, because an array
// could itself be a list of keys, while the controller can use an empty array, since it expects an
// object.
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
  // The file's key at time 1 holds 2, so this shows that the keys came from the file and not from
  // a default curve.
  EXPECT_FLOAT_EQ(curve->Evaluate(1), 2.0f);
  // A curve field always holds keys: null is a fault, not an empty curve.
  EXPECT_FALSE(testing_support::ReadAssetField<engine::AnimationCurve>(nullptr, errors).has_value());
  // Both reads share one error list, so a single entry also proves that the first read reported
  // nothing.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(),
            "Prefabs/Holder.json: /components/0/asset: expected an array of keys or {\"keys\": [...]}");
}

// One faulty file and the log line it must produce. The name doubles as the test name, so it may
// hold only letters, digits and underscores.
struct BadAnimFile {
  const char* what;
  const char* json;
  const char* fault;  // the whole logged line
};

class AnimFileFaults : public testing_support::TestWorld, public testing::WithParamInterface<BadAnimFile> {
 protected:
  testing_support::TempAssets assets;
};

// Clips, curves and controllers report faults the way component fields do: file, JSON path, and
// the field's type for an unknown one.
TEST_P(AnimFileFaults, NameTheFileThePlaceAndTheType) {
  // The cases share one path, so each expected message can begin with the same file name.
  assets.Write("Animations/X.json", GetParam().json);
  // The file's own "asset" field picks the loader. Curve files have no such field, so the default
  // value sends them to LoadCurve.
  const std::string kind = nlohmann::json::parse(GetParam().json).value("asset", "");
  const bool loaded = kind == "AnimationClip"        ? engine::AnimAssets::LoadClip("Animations/X") != nullptr
                      : kind == "AnimatorController" ? engine::AnimAssets::LoadController("Animations/X") != nullptr
                                                     : engine::AnimAssets::LoadCurve("Animations/X") != nullptr;
  // One fault is enough to refuse the whole file: a misspelt field is not skipped with the rest
  // kept.
  EXPECT_FALSE(loaded);
  // Looks through the whole log, since a loader may write more than one line. On failure only the
  // last message is printed.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, GetParam().fault))
      << "logged: " << (engine::Log::Captured().empty() ? "nothing" : engine::Log::Captured().back().message);
}

// The misspelt field names are deliberate, as they are the faults to be found. Places are JSON
// paths counted from zero: /curves/0/keys/1/1 is the first curve, its second key, and in that key
// the value "big" after the time 1. An unknown field is reported with the type it was looked for
// in, down to the nested condition, while a wrong value is reported with what was expected. The
// last case is well formed but names a clip with no file, and that fails the controller too.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimFileFaults,
    testing::Values(
        BadAnimFile{"clip_unknown_field", R"({"asset": "AnimationClip", "lenght": 1})",
                    "Animations/X.json: /lenght: unknown field 'lenght' of AnimationClip"},
        BadAnimFile{"clip_type", R"({"asset": "AnimationClip", "loop": "yes"})",
                    "Animations/X.json: /loop: expected true or false"},
        BadAnimFile{"clip_curve_field",
                    R"({"asset": "AnimationClip", "curves": [{"property": "localScale.x", "keys": [[0, 1]], "ease": 1}]})",
                    "Animations/X.json: /curves/0/ease: unknown field 'ease' of clip curve"},
        BadAnimFile{"clip_key_type",
                    R"({"asset": "AnimationClip", "curves": [{"property": "localScale.x", "keys": [[0, 1], [1, "big"]]}]})",
                    "Animations/X.json: /curves/0/keys/1/1: expected a number"},
        BadAnimFile{"curve_key_field", R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})",
                    "Animations/X.json: /keys/0/slope: unknown field 'slope' of Keyframe"},
        BadAnimFile{"controller_unknown_field", R"({"asset": "AnimatorController", "states": [{"name": "A"}], "layers": []})",
                    "Animations/X.json: /layers: unknown field 'layers' of AnimatorController"},
        BadAnimFile{"state_type", R"({"asset": "AnimatorController", "states": [{"name": "A", "speed": "fast"}]})",
                    "Animations/X.json: /states/0/speed: expected a number"},
        BadAnimFile{"condition_field", R"({"asset": "AnimatorController", "parameters": [{"name": "go", "type": "trigger"}],
                      "states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
                      "conditions": [{"parameter": "go", "treshold": 1}]}]})",
                    "Animations/X.json: /transitions/0/conditions/0/treshold: unknown field 'treshold' of "
                    "AnimatorController condition"},
        BadAnimFile{"state_clip_missing", R"({"asset": "AnimatorController", "states": [{"name": "A", "clip": "Animations/Gone"}]})",
                    "Animations/X.json: /states/0/clip: clip 'Animations/Gone' couldn't be loaded"}),
    [](const testing::TestParamInfo<BadAnimFile>& info) { return info.param.what; });

}  // namespace
