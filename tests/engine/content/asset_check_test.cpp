// The content validator: every file of every kind is checked and every fault is reported.
#include "engine/content/asset_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_types.h"
#include "support/temp_assets.h"
#include "support/test_world.h"

namespace {

using testing::HasSubstr;

// Writes small asset folders and compares the report of AssetChecks::CheckAll with the faults
// planted in them. SetUp registers the content types after the base world is up, and each test
// then fills the temporary folder through assets before it runs the check. A report carries the
// number of files checked and one line per fault, made of the file, the place in its JSON and the
// reason.
class AssetCheck : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterContentTypes();
  }
  testing_support::TempAssets assets;
};

TEST_F(AssetCheck, ReportsEveryFaultOfEveryFile) {
  // Good refers to a template that exists, which must give no fault, while Main below refers to
  // one that doesn't.
  assets.Write("Prefabs/Good.json", R"({"name": "Good", "children": [{"template": "Prefabs/Other"}]})");
  assets.Write("Prefabs/Other.json", R"({"name": "Other"})");
  // Two faults in one file: the check must go on after the first.
  assets.Write("Prefabs/Bad.json", R"({"components": [{"type": "Missing"}], "children": [{"tag": 3}]})");
  assets.Write("Scenes/Main.json", R"({"objects": [{"template": "Prefabs/Gone"}]})");
  assets.Write("Materials/Road.json", R"({"shader": "Lit", "color": [0.3, 0.3, 0.35]})");
  assets.Write("Materials/Bent.json", R"({"shader": ""})");
  assets.Write("Meshes/Tower.json", R"({"generate": "box", "size": [1, 1, 1]})");
  assets.Write("Data/Broken.json", R"([1, 2)");
  assets.Write("Data/Kind.json", R"({"asset": "Teapot"})");
  assets.Write("Sounds/readme.txt", "not content");

  const auto report = engine::AssetChecks::CheckAll();
  // The nine JSON files, good and bad alike; the text file isn't counted. Five of them are faulty
  // and give six faults, since Bad.json has two.
  EXPECT_EQ(report.filesChecked, 9);
  EXPECT_THAT(report.faults,
              testing::UnorderedElementsAre(
                  "Prefabs/Bad.json: /children/0/tag: expected a text",
                  "Prefabs/Bad.json: /components/0/type: unknown component type 'Missing'",
                  "Scenes/Main.json: /objects/0/template: template 'Prefabs/Gone' couldn't be loaded",
                  "Materials/Bent.json: /shader: expected a shader name", "Data/Broken.json: not valid JSON (parse error at line 1, column 6: syntax error while parsing array - unexpected end of input; expected ']')",
                  "Data/Kind.json: /asset: unknown asset kind 'Teapot'"));
}

TEST_F(AssetCheck, AGoodFolderHasNoFaults) {
  assets.Write("Prefabs/A.json", R"({"name": "A"})");
  assets.Write("Brim/Canvas.json", R"({"name": "Canvas"})");
  const auto report = engine::AssetChecks::CheckAll();
  EXPECT_EQ(report.filesChecked, 2);
  EXPECT_TRUE(report.faults.empty()) << testing::PrintToString(report.faults);
}

TEST_F(AssetCheck, TemplatesOfTheScreenToolkitAreCheckedToo) {
  assets.Write("Brim/Background.json", R"({"name": "Background", "components": [{"type": "Nope"}]})");
  const auto report = engine::AssetChecks::CheckAll();
  // Must hold before faults[0] is read below.
  ASSERT_EQ(report.faults.size(), 1u);
  EXPECT_THAT(report.faults[0], HasSubstr("Brim/Background.json: /components/0/type"));
}

}  // namespace

namespace {

TEST_F(AssetCheck, OtherKindsOfFileGoToTheCheckerOfTheirExtension) {
  std::vector<std::string> seen;
  // The checker keeps a reference to the local `seen`, so it must not stay registered after this
  // test. The last line puts an empty one in its place, and the checks before it are EXPECTs,
  // which don't leave the test early.
  engine::AssetChecks::RegisterFileKind(
      ".tone", [&](const std::string& file, std::vector<std::string>& faults) {
        seen.push_back(file);
        // ReadBytes takes the path without its extension, so the 5 characters of ".tone" are cut
        // off: "Sounds/Coin.tone" is read as "Sounds/Coin".
        auto bytes = engine::Resources::ReadBytes(file.substr(0, file.size() - 5), {".tone"});
        if (!bytes || bytes->empty()) faults.push_back(file + ": empty");
      });
  assets.Write("Sounds/Coin.tone", "beep");
  assets.Write("Sounds/Silent.tone", "");
  assets.Write("Sounds/notes.txt", "ignored");
  const auto report = engine::AssetChecks::CheckAll();
  EXPECT_EQ(report.filesChecked, 2);
  // ElementsAre also fixes the order, so Coin must be visited before Silent.
  EXPECT_THAT(seen, testing::ElementsAre("Sounds/Coin.tone", "Sounds/Silent.tone"));
  EXPECT_THAT(report.faults, testing::ElementsAre("Sounds/Silent.tone: empty"));
  engine::AssetChecks::RegisterFileKind(".tone", {});
}

}  // namespace
