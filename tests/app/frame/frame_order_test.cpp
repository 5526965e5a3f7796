// One frame runs the same callbacks in the same order whether the game was set up headless,
// windowed (systems brought in another order) or by a test's lazy use of the systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/render_system.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_input.h"

namespace {

// Points at the list being filled, and is null outside Journal. The objects live on until their
// engine is destroyed, after that list has been handed back, so later callbacks must find null
// here and write nothing.
std::vector<std::string>* journal = nullptr;

void Note(const std::string& what) {
  if (journal) journal->push_back(what);
}

// Records every hook of a frame from a system ranked after the engine's own.
class JournalSystem : public engine::System {
 public:
  void BeginFrame() override { Note("begin frame"); }
  void PhysicsStep(float) override { Note("system physics step"); }
  void AfterUpdate() override { Note("after update"); }
  void Render() override { Note("render"); }
  void EndFrame() override { Note("end frame"); }
};

// Notes its own callbacks, and starts a routine and a tween so that their places in the frame
// appear in the journal as well.
class JournalBehaviour : public engine::Behaviour {
 public:
  void OnStart() override {
    Note("start");
    StartRoutine(Ticks());
    auto* self = this;
    // The line holds only whether the object has moved: the comparison becomes 1 or 0 in the text.
    // A position would put rounded numbers into a journal that is compared word for word.
    engine::Tweens::MoveX(sceneObject().transform(), 5.0f, 1.0f)->OnUpdate([self] {
      Note("tween at " + std::to_string(self->sceneObject().transform().position().x > 0));
    });
  }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late update"); }
  void OnPhysicsStep() override { Note("physics step"); }

 private:
  engine::Routine Ticks() {
    // Never ends by itself; it writes one line and then waits for the next frame, so the journal
    // shows where in a frame routines resume.
    for (;;) {
      Note("routine");
      co_await engine::NextFrame();
    }
  }
};

// typeid on the reference gives the actual type of the system. One that is not listed keeps its
// raw type name, so it stands out in the journal and breaks the comparison with the expected
// frame.
std::string Name(const engine::System& s) {
  const std::type_info& t = typeid(s);
  if (t == typeid(engine::InputSystem)) return "input";
  if (t == typeid(engine::UiSystem)) return "interface";
  if (t == typeid(engine::PhysicsSystem)) return "physics";
  if (t == typeid(engine::TweenSystem)) return "tweens";
  if (t == typeid(engine::AnimationSystem)) return "animation";
  if (t == typeid(engine::AudioSystem)) return "audio";
  if (t == typeid(engine::RenderSystem)) return "render";
  if (t == typeid(engine::PrefsSystem)) return "prefs";
  if (t == typeid(JournalSystem)) return "journal";
  return t.name();
}

// Every system hook and behaviour callback of three frames and a pause, in order.
std::vector<std::string> Journal(engine::Engine& e) {
  std::vector<std::string> out;
  journal = &out;
  e.AddSystem<JournalSystem>();
  // Writes a line such as physics.AfterUpdate ahead of the hook itself, so whatever the hook notes
  // follows its own line.
  e.SetHookJournal([](const engine::System& s, const char* hook) { Note(Name(s) + "." + hook); });
  engine::SceneObject& o = engine::CreateObject("Journaled");
  o.AddComponent<engine::RigidBody>().SetUseGravity(false);
  o.AddComponent<JournalBehaviour>();
  e.StepFrames(3);
  // Pausing and resuming come last, so the end of the journal holds only pause hooks.
  e.SetApplicationPaused(true);
  e.SetApplicationPaused(false);
  // The hook and the pointer are cleared before the list is returned, as the engine runs on until
  // the caller's block ends.
  e.SetHookJournal(nullptr);
  journal = nullptr;
  return out;
}

TEST(FrameOrder, HeadlessWindowedAndTestSetUpsRunOneJournal) {
  engine::PrefsMemoryFile file;
  std::vector<std::string> headless, windowed, testWorld;
  {
    // Each engine has a block of its own and is gone before the next is made; calls such as
    // CreateObject and TweenSystem::Get name no engine.
    engine::Engine e;
    engine::PrefsSystem::Install(e, engine::PrefsStore::InMemory(&file));
    skywheel::InstallGame(e, {});
    headless = Journal(e);
  }
  {
    // The windowed run brings its renderer and audio first, then the rest.
    engine::Engine e;
    e.AddSystem<engine::RenderSystem>();
    e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
    engine::PrefsSystem::Install(e, engine::PrefsStore::InMemory(&file));
    skywheel::InstallGame(e, {});
    windowed = Journal(e);
  }
  {
    // A test world: preferences and audio, the rest made on first use in any order.
    engine::Engine e;
    engine::PrefsSystem::Install(e, engine::PrefsStore::InMemory(&file));
    e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
    e.AddSystem<engine::RenderSystem>();
    engine::AnimationSystem::Get();
    engine::TweenSystem::Get();
    engine::GetPhysicsSystem();
    engine::GetUiSystem();
    engine::GetInputSystem();
    testWorld = Journal(e);
  }
  // Whole journals are compared, so the exact frame below needs checking in only one of them.
  EXPECT_EQ(headless, windowed);
  EXPECT_EQ(headless, testWorld);

  // The second frame is a whole one (the first is too short for a physics step).
  const auto all = [](const std::string& hook) {
    std::vector<std::string> out;
    for (const char* s : {"input", "interface", "physics", "tweens", "animation", "audio", "render", "prefs", "journal"})
      out.push_back(std::string(s) + "." + hook);
    return out;
  };
  std::vector<std::string> frame;
  const auto add = [&](std::vector<std::string> lines) { frame.insert(frame.end(), lines.begin(), lines.end()); };
  add(all("BeginFrame"));
  // The behaviour's physics step comes before that of the systems, so forces it applies are there
  // when the physics system steps.
  add({"begin frame", "physics step"});
  add({"input.PhysicsStep", "interface.PhysicsStep", "physics.PhysicsStep", "tweens.PhysicsStep",
       "animation.PhysicsStep", "audio.PhysicsStep", "render.PhysicsStep", "prefs.PhysicsStep",
       "journal.PhysicsStep", "system physics step", "update", "routine"});
  // The tween's line directly follows the tween system's hook because the callback runs inside it.
  // Late update comes after the systems, so it sees tweened and animated positions.
  add({"input.AfterUpdate", "interface.AfterUpdate", "physics.AfterUpdate", "tweens.AfterUpdate", "tween at 1",
       "animation.AfterUpdate", "audio.AfterUpdate", "render.AfterUpdate", "prefs.AfterUpdate",
       "journal.AfterUpdate", "after update", "late update"});
  add(all("Render"));
  add({"render"});
  add(all("EndFrame"));
  add({"end frame"});
  // The search starts one past the first entry, which opens the first frame, and so lands on the
  // start of the second.
  const auto second = std::find(headless.begin() + 1, headless.end(), "input.BeginFrame");
  ASSERT_NE(second, headless.end());
  // Checked before the slice is made, since iterators past the end would be undefined behaviour.
  ASSERT_GE(headless.end() - second, static_cast<std::ptrdiff_t>(frame.size()));
  EXPECT_EQ(std::vector<std::string>(second, second + static_cast<std::ptrdiff_t>(frame.size())), frame)
      << testing::PrintToString(headless);
  // Nine systems with two hooks each give 18 lines, those of the last change, the resume.
  const std::vector<std::string> tail(headless.end() - 18, headless.end());
  std::vector<std::string> pause = all("ApplicationPause");
  for (const auto& l : all("AfterApplicationPause")) pause.push_back(l);
  EXPECT_EQ(tail, pause) << "pause hooks in rank order too";
}

// A lookup by base type returns the first match in rank order, not in the order of adding. The
// answer for System therefore has to change from the journal to physics once physics is added, so
// remembered hits must be dropped along with remembered misses.
TEST(FrameOrder, GetSystemFindsExactAndDerivedTypes) {
  engine::Engine e;
  auto& j = e.AddSystem<JournalSystem>();
  EXPECT_EQ(e.GetSystem<JournalSystem>(), &j);
  EXPECT_EQ(e.GetSystem<engine::System>(), &j);  // through the base, remembered
  EXPECT_EQ(e.GetSystem<engine::System>(), &j);
  EXPECT_EQ(e.GetSystem<engine::PhysicsSystem>(), nullptr);
  auto& p = e.AddSystem<engine::PhysicsSystem>();  // a new system forgets remembered misses
  EXPECT_EQ(e.GetSystem<engine::PhysicsSystem>(), &p);
  EXPECT_EQ(e.GetSystem<engine::System>(), &p) << "the physics system ranks first";
}

}  // namespace
