// SimpleSubject, Ticker and Waiter on the engine's interval timers.
#include <memory>
#include <vector>

#include "brim/core/simple_subject.h"
#include "brim/core/ticker.h"
#include "brim/core/waiter.h"
#include "engine/core/engine.h"
#include "support/test_world.h"

namespace {

using Brim::Core::SimpleSubject;
using Brim::Core::Ticker;
using Brim::Core::Waiter;

TEST(SimpleSubjectTest, CallsSubscribersInOrderUntilTheyDispose) {
  SimpleSubject subject;
  subject.OnNext();  // no subscribers: nothing happens
  std::vector<int> calls;
  auto first = subject.Subscribe([&] { calls.push_back(1); });
  // Declared before it is assigned so that the callback can capture it by reference; the callback
  // runs only on a later OnNext, when it is already set.
  engine::Disposable self;
  self = subject.Subscribe([&] {
    calls.push_back(2);
    self.Dispose();  // disposing itself: not called on the next notification
  });
  subject.OnNext();
  first.Dispose();
  subject.OnNext();
  // The second round adds nothing, because by then the first subscriber was disposed from outside
  // and the second had disposed itself.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(subject.subscriberCount(), 0u);
}

using Timers = testing_support::TestWorld;

TEST_F(Timers, TickerTicksOncePerPeriodUntilDisposed) {
  Ticker ticker(0.5f);
  int ticks = 0;
  ticker.Tick().Subscribe([&] { ++ticks; });
  // Ticks fall at 0.5, 1.0 and 1.5 seconds; stopping at 1.6 keeps clear of the boundary, so
  // rounding of frame times cannot change the count.
  StepSeconds(1.6);
  EXPECT_EQ(ticks, 3);
  ticker.Dispose();
  StepSeconds(2);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Timers, DroppedTickerUnschedulesItsTimer) {
  auto& scheduler = engine::Engine::Current().scheduler();
  const auto before = scheduler.timerCount();
  {
    Ticker ticker(0.5f);
    EXPECT_EQ(scheduler.timerCount(), before + 1);
  }
  EXPECT_EQ(scheduler.timerCount(), before);
}

TEST_F(Timers, WaiterNobodyHoldsStillCompletes) {
  int completed = 0;
  // The waiter is destroyed at once, yet its callback must still run, so completion cannot depend
  // on the object being alive.
  std::make_unique<Waiter>([&] { ++completed; }, nullptr, 3, 1.0f).reset();
  StepSeconds(0.5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(engine::Engine::Current().scheduler().timerCount(), 0u);  // and stopped itself
}

TEST_F(Timers, WaiterReportsProgressAndCompletesOnceOnTheLastTick) {
  std::vector<float> progress;
  int completed = 0;
  Waiter waiter([&] { ++completed; }, [&](float p) { progress.push_back(p); }, 3, 99.0f);
  // Three ticks of about 33 ms need roughly 0.1 s; the rest of the half second would reveal extra
  // ticks.
  StepSeconds(0.5);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress[0], 1.0f / 3.0f);
  EXPECT_EQ(progress[2], 1.0f);  // exactly 1 on the last tick
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(waiter.tickPerSecond(), 99.0f);  // kept, but does not change the period
  waiter.Dispose();  // after completion: nothing further
  EXPECT_EQ(completed, 1);
}

TEST_F(Timers, WaiterWithOneTickCompletesAboutOneTickAfterConstruction) {
  int completed = 0;
  float lastProgress = 0;
  Waiter waiter([&] { ++completed; }, [&](float p) { lastProgress = p; }, 1, 1.0f);
  StepFrames(1);  // 16.7 ms < 33.3 ms
  EXPECT_EQ(completed, 0);
  StepFrames(1);  // 33.3 ms
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(lastProgress, 1.0f);
  StepSeconds(1);
  EXPECT_EQ(completed, 1);
}

TEST_F(Timers, WaiterWithNoTicksRequiredCompletesOnItsFirstTickWithoutProgressCallback) {
  int completed = 0;
  Waiter waiter([&] { ++completed; }, nullptr, 0, 1.0f);
  // Two frames make up one tick of 33.3 ms. With nothing to wait for, completion still comes on
  // that tick and not in the constructor.
  StepFrames(2);
  EXPECT_EQ(completed, 1);
}

TEST_F(Timers, WaiterDisposedBeforeItsLastTickNeverCompletes) {
  int completed = 0;
  int ticks = 0;
  Waiter waiter([&] { ++completed; }, [&](float) { ++ticks; }, 10, 1.0f);
  // Four frames last 66.7 ms, which is two ticks out of the ten required, so the count must stop
  // at 2.
  StepFrames(4);
  waiter.Dispose();
  StepSeconds(1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
