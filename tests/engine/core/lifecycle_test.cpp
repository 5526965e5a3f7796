// The lifecycle of behaviours: the order of callbacks, activation through the hierarchy, starts,
// destroys, and references that read empty once their object is gone.
#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

using engine::SceneObject;

// Recorder callbacks append here, and the fixture points it at its own log for the length of one
// test. Tests step the world, then compare what Take returns. While it is null, notes are dropped.
std::vector<std::string>* journal = nullptr;

// Writes one "label.callback" entry per callback. The label is read when the callback runs, so
// renaming a recorder affects later entries only.
class Recorder : public engine::Behaviour {
 public:
  std::string label = "r";
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// Has no per-frame callbacks: must never be put on the update list.
class Idle : public engine::Behaviour {};

class Lifecycle : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    journal = &log;
  }
  // The base tears down first, while the journal still points at a live log, so callbacks fired by
  // that teardown have somewhere to write. The pointer is cleared afterwards because the log dies
  // with the fixture.
  void TearDown() override {
    TestWorld::TearDown();
    journal = nullptr;
  }
  // On an active object, create and enable run inside AddComponent, before the label is assigned,
  // and are logged under "r". On an inactive object they come later and carry the given label.
  Recorder& Add(SceneObject& o, const std::string& label) {
    auto& r = o.AddComponent<Recorder>();
    r.label = label;
    return r;
  }
  // Empties the log as it returns it, so each expectation covers only what happened since the
  // previous Take.
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  std::vector<std::string> log;
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, FirstFramesRunCreateEnableStartUpdateLateInOrder) {
  auto& o = scene().CreateObject("a");
  // The label is set after AddComponent, so the first two entries carry the default label.
  Add(o, "a");
  EXPECT_EQ(Take(), (V{"r.create", "r.enable"}));
  // Two frames show that start comes once, while update and late repeat in each frame.
  StepFrames(2);
  EXPECT_EQ(Take(), (V{"a.start", "a.update", "a.late", "a.update", "a.late"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesIt) {
  auto& parent = scene().CreateObject("p");
  auto& child = parent.CreateChild("c");
  Add(child, "c");
  StepFrames(1);
  // Throws away the entries of creation and the first frame, so the next check sees only the
  // deactivation.
  Take();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  // Read without stepping a frame: SetActive on the parent must call the child's OnDisable before
  // it returns.
  EXPECT_EQ(Take(), (V{"c.disable"}));
  StepFrames(1);
  EXPECT_EQ(Take(), V{});  // no updates while inactive
  parent.SetActive(true);
  EXPECT_EQ(Take(), (V{"c.enable"}));
}

// Creation itself is put off, not just enabling: nothing is logged until SetActive(true), which
// runs create and enable at once. Start still waits for the next frame.
TEST_F(Lifecycle, ComponentOnInactiveObjectWakesOnFirstActivation) {
  auto& o = scene().CreateObject("o");
  o.SetActive(false);
  auto& r = Add(o, "x");
  StepFrames(1);
  EXPECT_EQ(Take(), V{});
  EXPECT_FALSE(r.started());
  o.SetActive(true);
  EXPECT_EQ(Take(), (V{"x.create", "x.enable"}));
  StepFrames(1);
  EXPECT_EQ(Take(), (V{"x.start", "x.update", "x.late"}));
}

TEST_F(Lifecycle, DisabledBehaviourIsCreatedButNotEnabledOrStarted) {
  auto& o = scene().CreateObject("o");
  // The object is built outside the scene so that the behaviour can be disabled before any
  // callback runs. The only entry after Adopt is "d.create"; a create during AddComponent would
  // have been logged as "r.create".
  auto object = std::make_unique<SceneObject>("detached");
  auto& r = object->AddComponent<Recorder>();
  r.label = "d";
  r.SetEnabled(false);
  // Ownership moves to the scene, but the object stays where it is on the heap, so the reference r
  // remains usable.
  scene().Adopt(std::move(object));
  EXPECT_EQ(Take(), (V{"d.create"}));
  StepFrames(1);
  EXPECT_EQ(Take(), V{});
  r.SetEnabled(true);
  StepFrames(1);
  EXPECT_EQ(Take(), (V{"d.enable", "d.start", "d.update", "d.late"}));
  (void)o;
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrameNotThisOne) {
  class Spawner : public engine::Behaviour {
   public:
    void OnUpdate() override {
      // Without this guard the second frame would spawn another child and add its create and
      // enable entries to the expected list.
      if (done) return;
      done = true;
      auto& r = sceneObject().CreateChild("spawned").AddComponent<Recorder>();
      r.label = "s";
    }
    bool done = false;
  };
  scene().CreateObject("spawner").AddComponent<Spawner>();
  StepFrames(1);
  // The child is created and enabled in the middle of the spawner's update, still under the
  // default label. Its start, update and late wait for the next frame.
  EXPECT_EQ(Take(), (V{"r.create", "r.enable"}));
  StepFrames(1);
  EXPECT_EQ(Take(), (V{"s.start", "s.update", "s.late"}));
}

TEST_F(Lifecycle, DeferredDestroyRunsAtEndOfFrameAndEmptiesRefs) {
  auto& o = scene().CreateObject("o");
  auto& child = o.CreateChild("child");
  auto& r = Add(child, "c");
  engine::Ref<SceneObject> refObject(&o);
  engine::Ref<Recorder> refComponent(&r);
  engine::Ref<engine::Transform> refTransform(&child.transform());
  // Gets start out of the way, so the frame after Destroy holds only an update, a late update and
  // the teardown.
  StepFrames(1);
  Take();
  engine::Destroy(&o);
  EXPECT_TRUE(refObject);  // still here until the end of the frame
  StepFrames(1);
  // The doomed child still gets its whole last frame; disable and destroy follow the late update.
  // It goes because its parent was destroyed.
  EXPECT_EQ(Take(), (V{"c.update", "c.late", "c.disable", "c.destroy"}));
  EXPECT_FALSE(refObject);
  EXPECT_FALSE(refComponent);
  EXPECT_FALSE(refTransform);
  EXPECT_EQ(scene().rootCount(), 0u);
}

TEST_F(Lifecycle, ImmediateDestroyOfAnotherObjectDuringUpdateIsSafe) {
  class Killer : public engine::Behaviour {
   public:
    engine::Ref<SceneObject> victim;
    // There is no check for an empty reference, so the extra frames at the end also run this call
    // after the victim is gone.
    void OnUpdate() override { engine::DestroyImmediate(victim.get()); }
  };
  // The killer is created before the victim so that it updates first. The victim's start is still
  // logged, since starts run ahead of the frame's updates.
  auto& killer = scene().CreateObject("killer").AddComponent<Killer>();
  auto& victim = scene().CreateObject("victim");
  Add(victim, "v");
  killer.victim = &victim;
  StepFrames(1);
  // The victim was later in the update list: it never updates, and it is gone.
  EXPECT_EQ(Take(), (V{"r.create", "r.enable", "v.start", "v.disable", "v.destroy"}));
  EXPECT_FALSE(killer.victim);
  StepFrames(2);  // nothing dangles in the lists
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
  auto& o = scene().CreateObject("o");
  auto& r = Add(o, "c");
  engine::Ref<Recorder> ref(&r);
  engine::Destroy(&r);
  StepFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine::Find("o"), &o);
}

TEST_F(Lifecycle, DelayedDestroyWaitsItsGameTime) {
  auto& o = scene().CreateObject("o");
  engine::Ref<SceneObject> ref(&o);
  // The checks fall at 0.45 and 0.55 seconds, leaving 0.05 on either side of the deadline for the
  // length of a frame.
  engine::Destroy(&o, 0.5);
  StepSeconds(0.45);
  EXPECT_TRUE(ref);
  StepSeconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, OnlyOverriddenCallbacksAreDispatched) {
  for (int i = 0; i < 10; ++i) scene().CreateObject("idle").AddComponent<Idle>();
  Add(scene().CreateObject("busy"), "b");
  StepFrames(1);
  EXPECT_EQ(engine().updateList().size(), 1u);
}

TEST_F(Lifecycle, FindsByNameTypeAndTagAmongActiveObjectsUnlessAsked) {
  auto& a = scene().CreateObject("a");
  a.SetTag("Road");
  auto& b = a.CreateChild("b");
  auto& r = b.AddComponent<Recorder>();
  EXPECT_EQ(engine::Find("b"), &b);
  EXPECT_EQ(engine::Find("a/b"), &b);
  EXPECT_EQ(engine().scenes().FindWithTag("Road"), &a);
  EXPECT_EQ(engine::FindObjectOfType<Recorder>(), &r);
  // Deactivating the parent hides the child from searches too, though the child's own flag is
  // untouched. Passing true brings inactive objects back into the search.
  a.SetActive(false);
  EXPECT_EQ(engine::Find("b"), nullptr);
  EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(engine::FindObjectOfType<Recorder>(true), &r);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(true), &r);
}

TEST_F(Lifecycle, ApplicationPauseReachesActiveBehaviours) {
  class Pauser : public engine::Behaviour {
   public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  };
  auto& p = scene().CreateObject("p").AddComponent<Pauser>();
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(true);  // no repeat
  engine().SetApplicationPaused(false);
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

// The platform's pause and the player's overlap as one: a single pause and resume reach the
// behaviours, and while either holds, frames run on real time only.
TEST_F(Lifecycle, EitherPauseHoldsGameTimeAndTheyReachBehavioursAsOne) {
  class Pauser : public engine::Behaviour {
   public:
    std::vector<bool> seen;
    int updates = 0;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    void OnUpdate() override { ++updates; }
  };
  auto& p = scene().CreateObject("p").AddComponent<Pauser>();
  StepFrames(1);
  // A copy, since the engine's time moves on; a reference here would compare the state with itself
  // below.
  const engine::TimeState before = engine().time();
  engine().SetPlayerPaused(true);
  StepFrames(10);
  engine().SetApplicationPaused(true);
  engine().SetPlayerPaused(false);  // the platform's still holds
  StepFrames(10);
  EXPECT_TRUE(engine().applicationPaused());
  EXPECT_FALSE(engine().playerPaused());
  const engine::TimeState& held = engine().time();
  EXPECT_EQ(held.time, before.time);
  EXPECT_EQ(held.fixedTime, before.fixedTime);
  EXPECT_EQ(held.deltaTime, 0.0f);
  EXPECT_GT(held.realtimeSinceStartup, before.realtimeSinceStartup + 0.3);
  // One update before the pause plus two held runs of ten frames make 21.
  EXPECT_EQ(p.updates, 21) << "frames still run: the interface and the pause screen need them";
  engine().SetApplicationPaused(false);
  StepFrames(1);
  EXPECT_GT(engine().time().time, before.time);
  // The player's pause sends true. The platform's joining it and the player's release send
  // nothing, because one of them still holds; the last release sends false.
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

}  // namespace
