// Sprites by resource path: pictures load the right way up, and content can name them.
#include "engine/ui/sprite.h"

#include <unistd.h>

#include <filesystem>

#include "engine/content/content_types.h"
#include "engine/content/resources.h"
#include "engine/content/templates.h"
#include "engine/render/file_texture.h"
#include "engine/render/png.h"
#include "engine/ui/ui_types.h"
#include "support/asset_field.h"
#include "ui_test_support.h"

namespace {

// Writes tiny PNGs into a scratch folder, loads them back by resource path and compares the bytes.
// Each test puts its own files under Sprites, then reaches them through LoadSprite, through a
// content template, or through the shared asset-field check. The resource root is global state:
// SetUp saves it and points it at the scratch folder, and TearDown puts it back. Pixels are
// decoded on demand, so the tests that look at bytes cast to FileTexture and call LoadPixels
// first.
class SpriteTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterContentTypes();
    engine::RegisterUiTypes();
    root_ = engine::Resources::Root();
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("skywheel-sprites-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Sprites");
    engine::Resources::SetRoot(dir_);
  }
  void TearDown() override {
    // The root is restored before the folder is deleted, so it never points at a path that is
    // gone.
    engine::Resources::SetRoot(root_);
    std::filesystem::remove_all(dir_);
    TestWorld::TearDown();
  }
  std::filesystem::path root_, dir_;
};

TEST_F(SpriteTest, LoadsBottomUpLikeEveryTexture) {
  // 2 x 2, rows bottom-up: red, green / blue, white.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  // The file is written with its extension, but LoadSprite below takes the path without it.
  ASSERT_TRUE(engine::WritePng((dir_ / "Sprites/Dot.png").string(), 2, 2, rgba));
  engine::TexturePtr sprite = engine::LoadSprite("Sprites/Dot");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width(), 2);
  EXPECT_EQ(sprite->height(), 2);
  EXPECT_TRUE(sprite->pixels().empty()) << "nothing decoded until the GPU asks";
  auto* file = dynamic_cast<engine::FileTexture*>(sprite.get());
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->LoadPixels());
  EXPECT_EQ(sprite->pixels(), rgba);
  file->DropPixels();
  EXPECT_TRUE(sprite->pixels().empty());
  ASSERT_TRUE(file->LoadPixels()) << "decodes again after a drop (a new GL context)";
  EXPECT_EQ(sprite->pixels(), rgba);
  // The first pointer is still held here, so equality proves that a second load hands out the same
  // object.
  EXPECT_EQ(engine::LoadSprite("Sprites/Dot"), sprite) << "loaded once, shared";
}

// A picture that is white wherever it shows needs only its alpha: a byte a pixel instead of four.
TEST_F(SpriteTest, OneColourPicturesKeepOnlyTheirCoverage) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> rgba;  // 2 x 1, bottom-up
    // True when each pixel with alpha above zero is pure white.
    bool coverage;
  };
  // GreyShows fails on 250 in an opaque pixel. In ColourUnderClear an alpha of 1 already counts as
  // showing, so its red forces four channels.
  const std::vector<Case> cases = {
      {"WhiteEdge", {255, 255, 255, 128, 0, 0, 0, 0}, true},  // clear pixels may hold any colour
      {"WhiteSolid", {255, 255, 255, 255, 255, 255, 255, 40}, true},
      {"GreyShows", {255, 255, 255, 255, 250, 250, 250, 255}, false},
      {"ColourUnderClear", {255, 255, 255, 255, 255, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine::WritePng((dir_ / "Sprites" / (std::string(c.name) + ".png")).string(), 2, 1, c.rgba));
    engine::TexturePtr sprite = engine::LoadSprite(std::string("Sprites/") + c.name);
    ASSERT_NE(sprite, nullptr);
    auto* file = dynamic_cast<engine::FileTexture*>(sprite.get());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->LoadPixels());
    EXPECT_EQ(sprite->coverage(), c.coverage);
    if (c.coverage) {
      // Bytes 3 and 7 are the alphas of the two pixels, so WhiteEdge must come back as {128, 0}.
      EXPECT_EQ(sprite->pixels(), (std::vector<std::uint8_t>{c.rgba[3], c.rgba[7]}));
    } else {
      EXPECT_EQ(sprite->pixels(), c.rgba);
    }
    file->DropPixels();
    ASSERT_TRUE(file->LoadPixels()) << "decodes the same way again";
    EXPECT_EQ(sprite->pixels().size(), c.coverage ? 2u : 8u);
  }
}

TEST_F(SpriteTest, ContentNamesSpritesByPath) {
  ASSERT_TRUE(engine::WritePng((dir_ / "Sprites/Coin.png").string(), 1, 1, {255, 200, 0, 255}));
  std::vector<std::string> errors;
  auto tree = engine::TemplateLoader::Build(
      nlohmann::json::parse(R"({"name": "Icon", "components": [{"type": "RectTransform"},
                               {"type": "Image", "sprite": "Sprites/Coin", "preserveAspect": true}]})"),
      "Test.json", errors);
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* image = tree->GetComponent<engine::Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->width(), 1);

  // The list is reused, so it is emptied to make the count below cover the bad template alone.
  errors.clear();
  engine::TemplateLoader::Build(
      nlohmann::json::parse(
          R"({"name": "Icon", "components": [{"type": "Image", "sprite": "Sprites/None"}]})"),
      "Bad.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Sprites/None"), std::string::npos);
}

TEST_F(SpriteTest, SpriteReferencesReadLikeEveryAssetKind) {
  ASSERT_TRUE(engine::WritePng((dir_ / "Sprites/Coin.png").string(), 1, 1, {255, 200, 0, 255}));
  testing_support::ExpectAssetKindReads({"sprite", testing_support::ReadAndWriteBack<engine::TexturePtr>,
                                         "Sprites/Coin", 5, "expected the resource path of a sprite or null"});
}

}  // namespace
