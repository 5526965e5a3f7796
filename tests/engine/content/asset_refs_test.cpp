// Asset references read from content, one way for every kind: by path, empty, or in place.
#include "engine/content/asset_refs.h"

#include <gtest/gtest.h>

#include "engine/content/content_types.h"
#include "engine/content/resources.h"
#include "support/asset_field.h"
#include "support/temp_assets.h"
#include "support/test_world.h"

namespace {

using nlohmann::json;
using testing_support::AssetKindCase;
using testing_support::ReadAndWriteBack;

// A kind of this test's own, only ever referred to by path: the mechanism without a built-in kind.
struct Note {
  // Kept with the text because pathOf below has nothing else to tell where a note came from.
  std::string path;
  std::string text;
};
using NotePtr = std::shared_ptr<const Note>;

// Describes the kind by its name, a loader and a way back to the path. The name also appears in
// error messages, as in "expected the resource path of a note or null".
void RegisterNotes() {
  engine::AssetKind<NotePtr> note;
  note.name = "note";
  note.load = [](std::string_view path, NotePtr& out) {
    auto data = engine::Resources::LoadJson(path);
    // A missing file and one that holds something other than a string both count as not loaded,
    // and `out` is left as it was.
    if (!data || !data->is_string()) return false;
    out = std::make_shared<const Note>(Note{std::string(path), data->get<std::string>()});
    return true;
  };
  // Needs a note to point to: an empty reference has no path and is written as JSON null.
  note.pathOf = [](const NotePtr& n) { return n->path; };
  engine::AssetRefs::Register(std::move(note));
}

// TestWorld is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class AssetRefs : public testing_support::TestWorld, public testing::WithParamInterface<AssetKindCase> {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterContentTypes();
    RegisterNotes();
    // Written with the .json extension, but referred to without it, as in "Materials/Red".
    assets.Write("Materials/Red.json", R"({"shader": "Unlit", "color": [1, 0, 0]})");
    assets.Write("Meshes/Block.json", R"({"generate": "box", "size": [1, 2, 3]})");
    assets.Write("Sounds/Table.json", R"({"coin": "Sounds/Coin"})");
    assets.Write("Notes/Hello.json", R"("hello")");
  }
  testing_support::TempAssets assets;
};

TEST_P(AssetRefs, ReadByPathRefuseWhatIsMissingOrOfTheWrongType) {
  testing_support::ExpectAssetKindReads(GetParam());
}

// Each case gives the kind, its reader, a path that must load, a value that must be refused and
// the error expected for it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AssetRefs,
    testing::Values(AssetKindCase{"material", ReadAndWriteBack<engine::MaterialPtr>, "Materials/Red", 7,
                                  "expected a material object"},
                    AssetKindCase{"mesh", ReadAndWriteBack<engine::MeshPtr>, "Meshes/Block", json::array({1}),
                                  "expected a mesh description object"},
                    // Data assets take any other value as inline data, so a wrong type is only a bad path.
                    AssetKindCase{"data asset", ReadAndWriteBack<engine::DataAssetPtr>, "Sounds/Table",
                                  "../Outside", "data asset '../Outside' couldn't be loaded"},
                    AssetKindCase{"note", ReadAndWriteBack<NotePtr>, "Notes/Hello", json{{"text", "hi"}},
                                  "expected the resource path of a note or null"}),
    [](const testing::TestParamInfo<AssetKindCase>& info) {
      // Test names can't hold spaces, so "data asset" becomes "data_asset".
      std::string name = info.param.kind;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST_F(AssetRefs, NullLeavesTheFieldEmptyAndInlineValuesAreNotWrittenAsPaths) {
  std::vector<std::string> errors;
  EXPECT_EQ(ReadAndWriteBack<engine::MaterialPtr>(nullptr, errors), json(nullptr));
  EXPECT_EQ(ReadAndWriteBack<NotePtr>(nullptr, errors), json(nullptr));
  auto inlineMaterial = testing_support::ReadAssetField<engine::MaterialPtr>(json{{"shader", "Unlit"}}, errors);
  // Two questions in one: whether the read succeeded, and whether it gave a material and not an
  // empty reference.
  ASSERT_TRUE(inlineMaterial && *inlineMaterial);
  // A material written in place is an object of its own, never the shared one loaded by path.
  EXPECT_NE(*inlineMaterial, engine::Resources::LoadMaterial("Materials/Red"));
  // Inline data has no path, so its value is written back instead.
  EXPECT_EQ(ReadAndWriteBack<engine::DataAssetPtr>(json{{"a", 1}}, errors), (json{{"a", 1}}));
  EXPECT_TRUE(errors.empty());
  // The same path gives the same asset: one load, shared.
  auto a = testing_support::ReadAssetField<engine::MaterialPtr>("Materials/Red", errors);
  auto b = testing_support::ReadAssetField<engine::MaterialPtr>("Materials/Red", errors);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

TEST_F(AssetRefs, ListsOfReferencesNameTheFaultySlot) {
  std::vector<std::string> errors;
  // Slot 0 is good and slot 1 is a number. One bad slot refuses the whole list, and the error path
  // ends in "/1" to point at it.
  auto list = testing_support::ReadAssetField<std::vector<NotePtr>>(json::array({"Notes/Hello", 3}), errors);
  EXPECT_FALSE(list.has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(), "Prefabs/Holder.json: /components/0/asset/1: expected the resource path of a note or null");
  // The iterators come from separate calls, so Kinds() has to return a reference to one container
  // for the comparison to mean anything.
  EXPECT_NE(std::find(engine::AssetRefs::Kinds().begin(), engine::AssetRefs::Kinds().end(), "note"),
            engine::AssetRefs::Kinds().end());
}

}  // namespace
