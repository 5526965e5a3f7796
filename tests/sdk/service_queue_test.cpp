// Service answers wait for the frame loop: never inside the call, in order, after their delay.
#include "sdk/service_queue.h"

#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

using sdk::ServiceQueue;

// Posts callbacks that leave a mark and steps frames of 1/60 s to see when they run. Without a
// delay a callback runs on the next frame, in posting order; with one it waits until that much
// time has passed. Restarting the engine drops whatever is still pending.
class ServiceQueueTest : public testing_support::TestWorld {};

TEST_F(ServiceQueueTest, RunsFromTheNextFrameInPostingOrder) {
  std::vector<std::string> trace;
  ServiceQueue::Post([&] { trace.push_back("a"); });
  ServiceQueue::Post([&] { trace.push_back("b"); });
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(ServiceQueue::Pending(), 2u);
  StepFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ServiceQueue::Pending(), 0u);
}

TEST_F(ServiceQueueTest, WaitsForItsDelayAndWhatItPostsWaitsForTheNextFrame) {
  std::vector<std::string> trace;
  ServiceQueue::Post(
      [&] {
        trace.push_back("late");
        // Posted while the queue is running its callbacks; it must wait a frame, or a callback
        // that posts itself again could hold the frame for ever.
        ServiceQueue::Post([&] { trace.push_back("chained"); });
      },
      0.5);
  ServiceQueue::Post([&] { trace.push_back("soon"); });
  StepFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"soon"}));
  StepFrames(28);  // 29/60 s < 0.5 s
  EXPECT_EQ(trace.size(), 1u);
  // The 30th frame makes 30/60 = 0.5 s, so a delay is over once it is reached.
  StepFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"soon", "late"}));
  StepFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"soon", "late", "chained"}));
}

TEST_F(ServiceQueueTest, AFreshEngineStartsWithAnEmptyQueue) {
  int runs = 0;
  ServiceQueue::Post([&] { ++runs; });
  Restart();
  EXPECT_EQ(ServiceQueue::Pending(), 0u);
  StepFrames(2);
  EXPECT_EQ(runs, 0);
}

}  // namespace
