// Events, cloning with reference remapping, scenes by name and objects that survive loads.
#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

using engine::SceneObject;

// A raise calls those who were subscribed when it began. Subscribing or disposing inside a handler
// changes the list for the next raise only.
TEST(Events, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  engine::Disposable second;
  // The handler captures the variable that is being initialised. That works because it runs only
  // in Raise, when first has its value.
  engine::Disposable first = event.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    first.Dispose();  // removes itself: still called this time? no — already running
    // The returned Disposable is dropped, yet "late" is called in the next raise, so dropping one
    // doesn't unsubscribe.
    event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
  calls.clear();
  event.Raise(2);
  // First has removed itself, so it neither runs nor adds another "late".
  EXPECT_EQ(calls, (std::vector<std::string>{"second 2", "late 2"}));
}

TEST(Events, RemovingAnotherDuringARaiseStillCallsItThisTime) {
  engine::Event<> event;
  int b = 0;
  // Declared before subA because that handler captures it, and filled afterwards so that B comes
  // second in the order of calls.
  engine::Disposable subB;
  auto subA = event.Subscribe([&] { subB.Dispose(); });
  subB = event.Subscribe([&] { ++b; });
  event.Raise();
  event.Raise();
  // B runs in the first raise although A has just removed it, and not in the second. A then
  // disposes subB a second time, which changes nothing.
  EXPECT_EQ(b, 1);
  EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST(Events, CompositeDisposesEverythingAndLateAdditionsAtOnce) {
  engine::Event<> event;
  int n = 0;
  engine::CompositeDisposable bag;
  bag.Add(event.Subscribe([&] { ++n; }));
  bag.Add(event.Subscribe([&] { ++n; }));
  event.Raise();
  bag.Dispose();
  event.Raise();
  // The bag is already disposed, so it ends this subscription as soon as it is added.
  bag.Add(event.Subscribe([&] { ++n; }));
  event.Raise();
  // Both come from the first raise. The second finds no subscribers and the third finds the late
  // one already removed.
  EXPECT_EQ(n, 2);
}

// Has a reference to an object, to a component, to a transform and a list of references, so the
// clone test covers each of them.
class Link : public engine::Behaviour {
 public:
  engine::Ref<SceneObject> target;
  engine::Ref<Link> peer;
  engine::Ref<engine::Transform> pivot;
  std::vector<engine::Ref<SceneObject>> many;
  float speed = 1;
  std::string note;
  // Registers the members that the clone test expects to be copied or pointed at the copy.
  static void Describe(engine::TypeBuilder& t) {
    t.Field("target", &Link::target);
    t.Field("peer", &Link::peer);
    t.Field("pivot", &Link::pivot);
    t.Field("many", &Link::many);
    t.Field("speed", &Link::speed);
    t.Field("note", &Link::note);
  }
};

using World = testing_support::TestWorld;

TEST_F(World, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  auto& outside = scene().CreateObject("outside");
  auto& root = scene().CreateObject("root");
  root.SetTag("Unicycle");
  root.SetLayer(3);
  auto& wheel = root.CreateChild("wheel");
  wheel.transform().SetLocalPosition({0, 1, 0});
  auto& body = root.CreateChild("body");
  body.SetActive(false);
  auto& a = root.AddComponent<Link>();
  auto& b = wheel.AddComponent<Link>();
  // These references form a circle, a to b and back to a, so both copies must exist before either
  // one's references can be set.
  a.target = &wheel;
  a.peer = &b;
  a.pivot = &wheel.transform();
  // One target inside the copied tree and one outside it, so the same list shows both rules: the
  // first moves to the copy, the second stays.
  a.many = {&body, &outside};
  a.speed = 7.5f;
  a.note = "copied";
  b.peer = &a;

  SceneObject& copy = engine::Instantiate(root);
  auto* ca = copy.GetComponent<Link>();
  SceneObject* cwheel = copy.FindChild("wheel");
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cwheel, nullptr);
  EXPECT_EQ(copy.tag(), "Unicycle");
  EXPECT_EQ(copy.layer(), 3);
  EXPECT_FLOAT_EQ(ca->speed, 7.5f);
  EXPECT_EQ(ca->note, "copied");
  EXPECT_EQ(ca->target.get(), cwheel);
  EXPECT_EQ(ca->pivot.get(), &cwheel->transform());
  EXPECT_EQ(ca->peer.get(), cwheel->GetComponent<Link>());
  EXPECT_EQ(cwheel->GetComponent<Link>()->peer.get(), ca);
  EXPECT_EQ(ca->many[0].get(), copy.FindChild("body"));
  EXPECT_EQ(ca->many[1].get(), &outside);  // outside the subtree: unchanged
  EXPECT_FALSE(copy.FindChild("body")->activeSelf());
  EXPECT_FLOAT_EQ(cwheel->transform().localPosition().y, 1.0f);
  EXPECT_EQ(a.target.get(), &wheel);  // the original is untouched
}

using RefDeathTest = World;

TEST_F(RefDeathTest, DereferencingAnEmptyRefStopsCheckedBuildsNamingTheType) {
#if SKYWHEEL_CHECK_REFS
  // This style starts the test program anew for the death check, which is more reliable when
  // threads are running than a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto& object = engine::CreateObject("Gone");
  // This reference was valid and is emptied by the destroy below. The one named never was never
  // set. Both must stop the program and name their type.
  engine::Ref<engine::Transform> ref(&object.transform());
  engine::DestroyImmediate(&object);
  EXPECT_DEATH((void)ref->position(), "empty Ref<engine::Transform>");
  engine::Ref<SceneObject> never;
  EXPECT_DEATH((void)(*never).name(), "empty Ref<engine::SceneObject>");
#else
  // Without the check there is nothing to observe, so the test reports itself as skipped and not
  // as passed.
  GTEST_SKIP() << "release builds do not check";
#endif
}

TEST_F(World, ScenesLoadByNameAtEndOfFrameAndKeepSurvivors) {
  std::vector<std::string> loaded;
  engine().scenes().Register("Splash", [](engine::Scene& s) { s.CreateObject("logo"); });
  engine().scenes().Register("Main", [](engine::Scene& s) { s.CreateObject("menu"); });
  auto sub = engine().scenes().sceneLoaded().Subscribe(
      [&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
  // LoadNow switches at once, so the logo can be found below. LoadScene only asks for the switch,
  // which comes at the end of the frame.
  engine().scenes().LoadNow("Splash");
  auto& keeper = scene().CreateObject("keeper");
  // Must be called before the load. Without it the keeper would go with its scene, like the logo.
  engine::KeepAcrossSceneLoads(keeper);
  engine::Ref<SceneObject> logo(engine::Find("logo"));
  engine::LoadScene("Main");
  EXPECT_TRUE(logo);  // not before the end of the frame
  StepFrames(1);
  EXPECT_FALSE(logo);
  EXPECT_NE(engine::Find("menu"), nullptr);
  EXPECT_NE(engine::Find("keeper"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "Main"}));
  EXPECT_EQ(scene().name(), "Main");
}

TEST_F(World, UnknownSceneIsReportedAndNothingIsLost) {
  scene().CreateObject("still here");
  // A name that isn't known leaves the current scene in place, so a mistyped name doesn't empty
  // the world.
  EXPECT_FALSE(engine().scenes().LoadNow("Nowhere"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Nowhere"));
  EXPECT_NE(engine::Find("still here"), nullptr);
}

TEST_F(World, SameSeedGivesTheSameRandomRun) {
  engine::Random::InitState(42);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i) first.push_back(engine::Random::Range(0.0f, 10.0f));
  // Setting the same seed again restarts the sequence, so the five numbers must repeat in the same
  // order.
  engine::Random::InitState(42);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(engine::Random::Range(0.0f, 10.0f), first[i]);
  for (int i = 0; i < 100; ++i) {
    // For whole numbers the upper end is left out: Range(3, 5) gives 3 or 4.
    const int v = engine::Random::Range(3, 5);
    EXPECT_TRUE(v == 3 || v == 4);
  }
  // An empty range returns its lower end.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

}  // namespace

namespace {

// Counts its AfterUpdate calls, which shows in which frame a new system is first called.
struct CountingSystem : engine::System {
  int frames = 0;
  void AfterUpdate() override { ++frames; }
};

// Adds another system from inside its own hook, as lazily made systems do.
struct SpawningSystem : engine::System {
  void AfterUpdate() override {
    // From here on the name means this object and hides the namespace. The initialiser still works
    // because only namespaces and types are looked up before "::".
    auto& engine = engine::Engine::Current();
    // Adding this many makes it likely that a growing list moves in memory while the engine is
    // going through it.
    for (int i = 0; i < 20; ++i) engine.AddSystem<CountingSystem>();
  }
  // Set by a later hook of the same frame, which shows that the frame went on properly after the
  // additions.
  void EndFrame() override { spawned = true; }
  bool spawned = false;
};

TEST_F(World, SystemsAddedDuringAHookJoinFromTheNextHook) {
  engine().AddSystem<SpawningSystem>();
  StepFrames(1);
  auto* counting = engine().GetSystem<CountingSystem>();
  ASSERT_NE(counting, nullptr);
  // Added during AfterUpdate, so it isn't called by that same pass and its count is still zero
  // after one frame.
  EXPECT_EQ(counting->frames, 0);
  EXPECT_TRUE(engine().GetSystem<SpawningSystem>()->spawned);
}

}  // namespace
