// Routines, delayed calls by name and interval timers: when they wake, and that they die with
// their owner.
#include <string>
#include <vector>

#include "engine/core/static_reset.h"
#include "support/test_world.h"

namespace {

// The routines log a line after each wait they come back from, so the tests read timing and order
// from events instead of looking inside the scheduler.
class Runner : public engine::Behaviour {
 public:
  std::vector<std::string> events;
  int pings = 0;

  // Puts Ping under its name, which is how Invoke finds it from a string. "Pong" is not registered
  // here, so the test that invokes it expects an error in the log.
  static void Describe(engine::TypeBuilder& t) { t.Method("Ping", &Runner::Ping); }
  void Ping() { ++pings; }

  engine::Routine Steps() {
    events.push_back("begin@" + std::to_string(engine::Time::frameCount()));
    co_await engine::NextFrame();
    events.push_back("frame@" + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitSeconds(0.5);
    events.push_back("half@" + std::to_string(engine::Time::frameCount()));
  }
  engine::Routine Child() {
    co_await engine::WaitSeconds(0.25);
    events.push_back("child done");
  }
  engine::Routine Parent() {
    co_await Child();
    events.push_back("parent resumed");
  }
  engine::Routine RealTimeWait() {
    co_await engine::WaitRealSeconds(0.1);
    events.push_back("real");
  }
  // Waits before it logs, so a routine ended before its next frame leaves no tick. The stop tests
  // rely on this when they compare the number of events.
  engine::Routine Forever() {
    for (;;) {
      co_await engine::NextFrame();
      events.push_back("tick");
    }
  }
};

class Schedule : public testing_support::TestWorld {
 protected:
  Runner& MakeRunner() { return scene().CreateObject("runner").AddComponent<Runner>(); }
};

TEST_F(Schedule, RoutineRunsAtOnceThenWakesAfterItsWaits) {
  auto& r = MakeRunner();
  StepFrames(1);
  r.StartRoutine(r.Steps());
  EXPECT_EQ(r.events, (std::vector<std::string>{"begin@1"}));
  StepFrames(1);
  EXPECT_EQ(r.events.back(), "frame@2");
  // 0.5 s at 60 fps is 30 frames after frame 2, despite the sum of 1/60 not being exact.
  StepFrames(29);
  EXPECT_EQ(r.events.size(), 2u);
  StepFrames(1);
  EXPECT_EQ(r.events.back(), "half@32");
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(Schedule, AwaitingARoutineRunsItToTheEndFirst) {
  auto& r = MakeRunner();
  r.StartRoutine(r.Parent());
  // 0.3 s is 18 frames, past the child's wait of 0.25 s (15 frames); the extra frame leaves room
  // for the parent to resume.
  StepSeconds(0.3);
  StepFrames(1);
  EXPECT_EQ(r.events, (std::vector<std::string>{"child done", "parent resumed"}));
}

TEST_F(Schedule, GameTimeStopsWithTimeScaleButRealTimeGoesOn) {
  auto& r = MakeRunner();
  r.StartRoutine(r.Steps());
  r.StartRoutine(r.RealTimeWait());
  engine::Time::SetTimeScale(0);
  StepFrames(60);
  // Frames still count at time scale 0, so NextFrame wakes at frame 1, but the 0.5 s wait gets no
  // game time and "half" is absent.
  EXPECT_EQ(r.events, (std::vector<std::string>{"begin@0", "frame@1", "real"}));
  engine::Time::SetTimeScale(1);
  // The 0.5 s wait starts to run down only now: 30 frames, and one more as margin.
  StepFrames(31);
  // rfind with position 0 matches at the start only, so this is a prefix test that leaves the
  // frame number open.
  EXPECT_EQ(r.events.back().rfind("half@", 0), 0u);
}

TEST_F(Schedule, StoppingAndOwnerLifetimeEndRoutines) {
  auto& r = MakeRunner();
  auto handle = r.StartRoutine(r.Forever());
  StepFrames(3);
  EXPECT_EQ(r.events.size(), 3u);
  r.StopRoutine(handle);
  StepFrames(3);
  EXPECT_EQ(r.events.size(), 3u);

  r.StartRoutine(r.Forever());
  r.sceneObject().SetActive(false);  // deactivation stops routines
  // Activating again must not bring the stopped routine back; otherwise two more ticks would
  // follow.
  r.sceneObject().SetActive(true);
  StepFrames(2);
  EXPECT_EQ(r.events.size(), 3u);

  r.StartRoutine(r.Forever());
  engine::Destroy(&r.sceneObject());
  StepFrames(1);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
  StepFrames(2);  // nothing resumes into freed memory (ASan watches this)
}

TEST_F(Schedule, DisablingTheBehaviourKeepsItsRoutinesGoing) {
  auto& r = MakeRunner();
  r.StartRoutine(r.Forever());
  r.SetEnabled(false);
  StepFrames(2);
  EXPECT_EQ(r.events.size(), 2u);
}

TEST_F(Schedule, InvokeByNameCallsOnceOrRepeatsAndCanBeCancelled) {
  auto& r = MakeRunner();
  r.Invoke("Ping", 1.0);
  EXPECT_TRUE(r.IsInvoking("Ping"));
  StepFrames(59);
  EXPECT_EQ(r.pings, 0);
  StepFrames(1);
  EXPECT_EQ(r.pings, 1);
  EXPECT_FALSE(r.IsInvoking("Ping"));

  r.InvokeRepeating("Ping", 0.0, 0.5);
  // The extra 0.01 s keeps the call due at 1.0 s inside the span despite rounding.
  StepSeconds(1.01);
  // One ping from the single Invoke plus three repeats makes 4.
  EXPECT_EQ(r.pings, 4);  // at 0, 0.5 and 1.0 after the call
  r.CancelInvoke("Ping");
  StepSeconds(1);
  EXPECT_EQ(r.pings, 4);
}

TEST_F(Schedule, InvokeOfAnUnknownNameIsAnErrorAndInvokesDieWithTheirComponent) {
  auto& r = MakeRunner();
  r.Invoke("Pong", 0.1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no operation named 'Pong'"));
  r.Invoke("Ping", 0.1);
  engine::DestroyImmediate(&r);
  StepSeconds(0.5);  // would crash calling into a freed component
  SUCCEED();
}

TEST_F(Schedule, IntervalDeliversEveryCoveredTickUntilDisposed) {
  int ticks = 0;
  auto timer = engine().scheduler().Interval(1.0 / 120.0, [&] { ++ticks; });
  StepFrames(3);  // 3 frames of 1/60 s cover 6 ticks of 1/120 s
  EXPECT_EQ(ticks, 6);
  timer.Dispose();
  StepFrames(3);
  EXPECT_EQ(ticks, 6);
}

TEST_F(Schedule, AStaticResetRunsForEveryNewEngine) {
  // Static, so the lambda can reach it without a capture and it outlives the test body; nothing
  // here takes the registration back.
  static int counter = 0;
  counter = 5;
  engine::StaticResets::Add(&counter, [] { counter = 0; });
  Restart();
  EXPECT_EQ(counter, 0);
}

}  // namespace
