// The theater: templates instantiated under one pausable root.
#include "brim/core/helper/theater.h"

#include <unistd.h>

#include "engine/core/world.h"
#include "support/toolkit_world.h"

namespace {

using Brim::Core::ToolkitError;
using Brim::Core::Helper::Theater;

// Stands in for the game's pause component, under the name the theater looks for.
class FakePausable : public engine::Behaviour, public Brim::Core::Helper::IPauseSwitch {
 public:
  // The registered name matters here, not the C++ class name: the theater finds its pause
  // component by it.
  static void Describe(engine::TypeBuilder& t) { t.Name("Pausable"); }
  void SetPausing(bool p) override { pausing = p; }
  bool IsPausing() const override { return pausing; }
  bool pausing = false;
};

// An empty component that gives Load a type to look for. Its registered name is the one written in
// the Stage template below.
class Marker : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t) { t.Name("TheaterTestMarker"); }
};

class TheaterTest : public brim_testing::ToolkitWorld {
 protected:
  // The toolkit world is set up first, then the types are registered and the scratch folder
  // chosen, and only then are templates written. Stage carries the marker and Empty does not,
  // which lets the tests tell a missing template from a missing component.
  void SetUp() override {
    ToolkitWorld::SetUp();
    engine::TypeRegistry::Register<FakePausable>();
    Brim::Core::Helper::Theater::UsePauseComponent<FakePausable>();
    engine::TypeRegistry::Register<Marker>();
    UseScratchAssets();
    WriteAsset("Prefabs/Stage", R"({"name": "Stage", "components": [{"type": "TheaterTestMarker"}]})");
    WriteAsset("Prefabs/Empty", R"({"name": "Empty"})");
  }
};

// Returns the message of a ToolkitError, or an empty string when nothing is thrown. Other
// exceptions pass through and fail the test.
template <class F>
std::string ToolkitErrorOf(F f) {
  try {
    f();
  } catch (const ToolkitError& e) {
    return e.what();
  }
  return "";
}

TEST_F(TheaterTest, LoadsUnderAPausableRoot) {
  Marker& stage = Theater::Load<Marker>("Prefabs/Stage");
  engine::SceneObject* root = Theater::theater.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Theater");
  EXPECT_EQ(stage.sceneObject().parent(), root);
  ASSERT_NE(Theater::pauseSwitch(), nullptr);

  Theater::Pause(true);
  EXPECT_TRUE(Theater::pauseSwitch()->IsPausing());
  Theater::Pause(false);
  EXPECT_FALSE(Theater::pauseSwitch()->IsPausing());

  engine::SceneObject& empty = Theater::LoadSceneObject("Prefabs/Empty");
  EXPECT_EQ(empty.parent(), root);
  auto& loose = engine::CreateObject("Loose");
  Theater::AddToTheater(loose);
  EXPECT_EQ(loose.parent(), root);
}

TEST_F(TheaterTest, ClearAllThenLoadMakesAFreshRoot) {
  Theater::Load<Marker>("Prefabs/Stage");
  // A second reference is needed because ClearAll empties the static one at once, while the old
  // root is only required to be gone after the next frame.
  engine::Ref<engine::SceneObject> old = Theater::theater;
  Theater::ClearAll();
  EXPECT_FALSE(Theater::theater);
  Theater::Load<Marker>("Prefabs/Stage");
  EXPECT_NE(Theater::theater.get(), old.get());
  StepFrames(1);
  EXPECT_FALSE(old) << "the old root and its stage are gone";
  EXPECT_TRUE(Theater::theater);
  Theater::ClearAll();
  Theater::ClearAll();  // nothing left: nothing happens
  // Pausing with no root left must be harmless too.
  Theater::Pause(true);
}

TEST_F(TheaterTest, MissingContentRaisesTheToolkitMessages) {
  EXPECT_EQ(ToolkitErrorOf([] { Theater::Load<Marker>("Prefabs/None"); }), "Prefab Not Found at: Prefabs/None");
  // This template exists but has no Marker, so the error differs from the one for a missing
  // template.
  EXPECT_EQ(ToolkitErrorOf([] { Theater::Load<Marker>("Prefabs/Empty"); }), "Not found");
  EXPECT_EQ(ToolkitErrorOf([] { Theater::LoadSceneObject("Prefabs/None"); }), "Prefabs/None Not found");
}

// Clearing the cache must not stop a template from being loaded by its path afterwards.
TEST_F(TheaterTest, ClearCacheKeepsTemplatesUsable) {
  Theater::ClearCache();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "clear cache"));
  EXPECT_NO_THROW(Theater::Load<Marker>("Prefabs/Stage"));
}

}  // namespace
