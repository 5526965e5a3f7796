// The singleton bases: first one created wins and survives loads; copies are removed.
#include "kestrel/singleton.h"
#include "kestrel/singleton_mono.h"
#include "support/test_world.h"

namespace {

class Manager : public Kestrel::Internal::SingletonMono<Manager> {
 public:
  static Manager* Current() { return instance(); }
};

class Service : public Singleton<Service> {};

class Singletons : public testing_support::TestWorld {
 protected:
  // The base SetUp runs first because registering scenes needs its engine. "Main" brings a second
  // Manager and "Other" brings none, so tests can load with or without a competing copy.
  void SetUp() override {
    TestWorld::SetUp();
    engine().scenes().Register("Main", [](engine::Scene& s) { s.CreateObject("manager copy").AddComponent<Manager>(); });
    engine().scenes().Register("Other", [](engine::Scene& s) { s.CreateObject("plain"); });
  }
};

TEST_F(Singletons, FirstCreatedRegistersAndASecondInTheSameSceneGoesAtEndOfFrame) {
  EXPECT_EQ(Manager::Current(), nullptr);
  auto& first = scene().CreateObject("manager").AddComponent<Manager>();
  auto& secondObject = scene().CreateObject("manager 2");
  secondObject.AddComponent<Manager>();
  // The weak reference is taken before the frame step, since the plain reference dangles once the
  // object is destroyed.
  engine::Ref<engine::SceneObject> second(&secondObject);
  EXPECT_EQ(Manager::Current(), &first);
  // Removal of the duplicate waits for the end of the frame, so one full frame must run before the
  // check.
  StepFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(Manager::Current(), &first);
}

TEST_F(Singletons, SurvivesLoadsAndRemovesTheCopyALoadedSceneBrings) {
  auto& first = scene().CreateObject("manager").AddComponent<Manager>();
  engine().scenes().LoadNow("Main");
  // The copy in "Main" was destroyed right after the load.
  EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
  // Comparing addresses shows that the original survived, not merely that one Manager is left.
  EXPECT_EQ(Manager::Current(), &first);
  EXPECT_EQ(engine::Find("manager copy"), nullptr);
  engine().scenes().LoadNow("Other");
  EXPECT_EQ(Manager::Current(), &first);
}

TEST_F(Singletons, AChildInstanceRegistersButDoesNotSurviveLoads) {
  auto& parent = scene().CreateObject("parent");
  // Being under a parent is what matters here: the same component on a root object outlives the
  // load in the test above.
  auto& child = parent.CreateChild("manager").AddComponent<Manager>();
  EXPECT_EQ(Manager::Current(), &child);
  engine().scenes().LoadNow("Other");
  EXPECT_EQ(engine::FindObjectOfType<Manager>(), nullptr);
}

TEST_F(Singletons, DestroyedInstanceReadsAsNoneAndTheNextCallSearchesAgain) {
  auto& first = scene().CreateObject("manager").AddComponent<Manager>();
  EXPECT_EQ(Manager::Current(), &first);
  // Destruction takes effect within this call, so no frame is stepped. From here `first` dangles
  // and must not be used.
  engine::DestroyImmediate(&first.sceneObject());
  EXPECT_EQ(Manager::Current(), nullptr);
}

TEST_F(Singletons, OnDemandSingletonIsCreatedOnceAndRefusedAfterQuit) {
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), Service::Instance()->name());
  EXPECT_NE(s->name().find(" (Singleton)"), std::string::npos);
  EXPECT_EQ(Service::Instance(), s);
  // After quitting, Instance() must return null and log a warning instead of creating a new
  // object.
  engine().Quit();
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "already destroyed. Returning null."));
}

TEST_F(Singletons, OnDemandSingletonStartsFreshInANewEngine) {
  // Quitting first puts the singleton in its refusing state, so this fails if that state leaks
  // into the restarted engine.
  engine().Quit();
  Restart();
  EXPECT_NE(Service::Instance(), nullptr);
}

}  // namespace
