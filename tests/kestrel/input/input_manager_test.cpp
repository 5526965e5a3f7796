// Finger gestures from scripted touch streams: each case plays frames of touches and compares the
// events raised, in order, with the expected ones.
#include "kestrel/input/input_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "support/test_world.h"

namespace {

using engine::ScriptedTouch;
using engine::TouchPhase;
using Kestrel::InputManager;

// Scripted touches are queued frame by frame in the input system, the world is stepped by as many
// frames, and the manager turns the touches into finger events. The fixture subscribes to seven of
// these events and writes each one as a line of text into events_, so a whole gesture can be
// compared in order. Further tests look at the touch records, at subscriptions that change during
// a raise, at Init, and at ray casts against a single collider.
constexpr TouchPhase B = TouchPhase::Began;
constexpr TouchPhase M = TouchPhase::Moved;
constexpr TouchPhase S = TouchPhase::Stationary;
constexpr TouchPhase E = TouchPhase::Ended;
constexpr TouchPhase C = TouchPhase::Canceled;

// Fractions are cut off (1.9 prints as 1), so sequences compared as text should use whole
// coordinates.
std::string P(glm::vec2 p) {
  return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

class InputManagerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    SceneObject& o = engine::CreateObject("GSystem");
    manager_ = &o.AddComponent<InputManager>();
    manager_->Init();
    Record();
  }
  using SceneObject = engine::SceneObject;

  // Each line starts with the event and the finger, followed by what the event carries: a drag
  // begin gives "begin 0 120,100 from 100,100", a move gives "move 0 30,5 by 20,5".
  void Record() {
    auto& m = *manager_;
    subs_.push_back(m.OnFingerDown.Subscribe([this](int f, glm::vec2 p) { Log("down", f, P(p)); }));
    subs_.push_back(m.OnFingerUp.Subscribe([this](int f, glm::vec2 p) { Log("up", f, P(p)); }));
    subs_.push_back(m.OnFingerDragBegin.Subscribe(
        [this](int f, glm::vec2 p, glm::vec2 start) { Log("begin", f, P(p) + " from " + P(start)); }));
    subs_.push_back(m.OnFingerDragMove.Subscribe(
        [this](int f, glm::vec2 p, glm::vec2 d) { Log("move", f, P(p) + " by " + P(d)); }));
    subs_.push_back(m.OnFingerDragStand.Subscribe([this](int f) { Log("stand", f, ""); }));
    subs_.push_back(m.OnFingerDragEnd.Subscribe([this](int f, glm::vec2 p) { Log("end", f, P(p)); }));
    subs_.push_back(m.OnFingerTap.Subscribe([this](int f, glm::vec2 p) { Log("tap", f, P(p)); }));
  }
  void Log(const char* what, int finger, const std::string& rest) {
    // An event without a position must not leave a blank at the end, or "stand 0" would not match
    // the expected text.
    events_.push_back(std::string(what) + " " + std::to_string(finger) + (rest.empty() ? "" : " " + rest));
  }
  // Runs exactly as many frames as it queues, so the script is used up on return. A later call
  // carries on with the fingers as this one left them.
  void Play(const std::vector<engine::ScriptedTouches::Frame>& frames) {
    auto& script = engine::GetInputSystem().script();
    for (const auto& f : frames) script.Push(f);
    StepFrames(static_cast<int>(frames.size()));
  }

  InputManager* manager_ = nullptr;
  std::vector<engine::Disposable> subs_;
  std::vector<std::string> events_;
};

TEST_F(InputManagerTest, GestureSequences) {
  struct Case {
    const char* name;
    std::vector<engine::ScriptedTouches::Frame> frames;
    std::vector<std::string> events;
  };
  // A touch is finger, phase and position. The first movement raises begin and only later ones
  // raise move: from 0,0 to 10,0 and on to 30,5 gives a begin at 10,0, then a move by 20,5. A
  // resting finger raises stand once it is dragging and nothing before that. Lifting raises end
  // for a dragging finger or tap for one that never moved, and up comes last. A changed position
  // on lifting counts as movement, so 50,50 to 60,50 gives begin and end instead of tap.
  const Case cases[] = {
      {"touch, hold, lift: a tap",
       {{{0, B, {100, 100}}}, {{0, S, {100, 100}}}, {{0, E, {100, 100}}}},
       {"down 0 100,100", "tap 0 100,100", "up 0 100,100"}},
      {"one movement, then lift: drag begin from the frame before, no move",
       {{{0, B, {100, 100}}}, {{0, S, {100, 100}}}, {{0, M, {120, 100}}}, {{0, E, {120, 100}}}},
       {"down 0 100,100", "begin 0 120,100 from 100,100", "end 0 120,100", "up 0 120,100"}},
      {"move twice, hold three frames, lift",
       {{{0, B, {0, 0}}},
        {{0, M, {10, 0}}},
        {{0, M, {30, 5}}},
        {{0, S, {30, 5}}},
        {{0, S, {30, 5}}},
        {{0, S, {30, 5}}},
        {{0, E, {30, 5}}}},
       {"down 0 0,0", "begin 0 10,0 from 0,0", "move 0 30,5 by 20,5", "stand 0", "stand 0", "stand 0",
        "end 0 30,5", "up 0 30,5"}},
      {"released elsewhere without a reported move: drag begin and end",
       {{{0, B, {50, 50}}}, {{0, E, {60, 50}}}},
       {"down 0 50,50", "begin 0 60,50 from 50,50", "end 0 60,50", "up 0 60,50"}},
      {"cancelled like ended", {{{0, B, {5, 5}}}, {{0, C, {5, 5}}}}, {"down 0 5,5", "tap 0 5,5", "up 0 5,5"}},
      {"moved without being tracked: the drag starts at 0,0",
       {{{3, M, {40, 40}}}, {{3, M, {50, 40}}}},
       {"begin 3 40,40 from 0,0", "move 3 50,40 by 10,0"}},
      {"two fingers, told apart, in the platform's order",
       {{{0, B, {1, 1}}, {1, B, {9, 9}}}, {{0, M, {2, 1}}, {1, S, {9, 9}}}, {{1, E, {9, 9}}, {0, E, {2, 1}}}},
       {"down 0 1,1", "down 1 9,9", "begin 0 2,1 from 1,1", "tap 1 9,9", "up 1 9,9", "end 0 2,1",
        "up 0 2,1"}},
  };
  for (const Case& c : cases) {
    events_.clear();
    Play(c.frames);
    EXPECT_EQ(events_, c.events) << c.name;
    // The inner braces are one frame without touches. The cases share one manager and all but one
    // use finger 0, so a leftover record would leak into the next case.
    Play({{}});  // lifted fingers drop out of the records
    EXPECT_EQ(manager_->touchCount(), 0) << c.name;
  }
}

TEST_F(InputManagerTest, RecordsFollowTheFingers) {
  EXPECT_EQ(manager_->GetCursorPos(0, {-5, -5}), glm::vec2(-5, -5)) << "no finger on the screen";
  // Finger 4 moves by 1,2 while finger 7 rests, so only finger 4 counts as dragging.
  // GetTouchByFinger takes these ids, whereas GetTouch takes a position in the records: index 1 is
  // finger 7.
  Play({{{4, B, {10, 20}}, {7, B, {30, 40}}}, {{4, M, {11, 22}}, {7, S, {30, 40}}}});
  ASSERT_EQ(manager_->touchCount(), 2);
  const Kestrel::TouchInfo t = manager_->GetTouchByFinger(4);
  EXPECT_EQ(t.fingerId, 4);
  EXPECT_EQ(t.phase, M);
  EXPECT_EQ(t.position, glm::vec2(11, 22));
  EXPECT_EQ(t.deltaPosition, glm::vec2(1, 2));
  EXPECT_TRUE(t.isDragging);
  EXPECT_FALSE(manager_->GetTouchByFinger(7).isDragging);
  EXPECT_EQ(manager_->GetTouch(1).fingerId, 7);
  EXPECT_EQ(manager_->GetCursorPos(7, {}), glm::vec2(30, 40));
  // An id that is not on the screen gives a record with fingerId -1, and GetCursorPos hands back
  // the caller's fallback.
  EXPECT_EQ(manager_->GetTouchByFinger(99).fingerId, -1);
  EXPECT_EQ(manager_->GetCursorPos(99, {1, 2}), glm::vec2(1, 2));

  // Cleared so that the error found below can only come from the call with index 5, which is past
  // the two records.
  engine::Log::ClearCapture();
  EXPECT_EQ(manager_->GetTouch(5).fingerId, -1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "GetTouch"));
}

TEST_F(InputManagerTest, HandlersSeeThePreviousFramesRecords) {
  // Both start at values the frames cannot produce, so a handler that never ran would fail the
  // checks.
  int countSeen = -1;
  glm::vec2 posSeen{-1};
  auto sub = manager_->OnFingerDragBegin.Subscribe([&](int f, glm::vec2, glm::vec2) {
    countSeen = manager_->touchCount();
    posSeen = manager_->GetCursorPos(f, {-1, -1});
  });
  // In the second frame finger 0 starts to drag while finger 1 lands. During the raise the record
  // of finger 0 still says 10,10, and it says 20,10 once the frame is done. A handler that needs
  // the current position has to take it from the event's arguments.
  Play({{{0, B, {10, 10}}}, {{0, M, {20, 10}}, {1, B, {0, 0}}}});
  EXPECT_EQ(countSeen, 2) << "the count is already the new one";
  EXPECT_EQ(posSeen, glm::vec2(10, 10)) << "the records are still last frame's";
  EXPECT_EQ(manager_->GetCursorPos(0, {}), glm::vec2(20, 10));
  sub.Dispose();
}

TEST_F(InputManagerTest, AddingAndRemovingDuringARaiseCountsFromTheNextRaise) {
  std::vector<std::string> calls;
  engine::Disposable second;
  engine::Disposable first = manager_->OnFingerDown.Subscribe([&](int, glm::vec2) {
    calls.push_back("first");
    // Without this check every raise would add one more subscriber.
    if (!second)
      second = manager_->OnFingerDown.Subscribe([&](int, glm::vec2) { calls.push_back("second"); });
  });
  engine::Disposable third = manager_->OnFingerDown.Subscribe([&](int, glm::vec2) {
    calls.push_back("third");
    // The handler removes itself while the event is still going through its subscribers.
    third.Dispose();
  });
  Play({{{0, B, {1, 1}}}});
  // The subscriber added by the first handler is not called in the raise that added it.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  // The finger has to lift before it can begin again. Lifting does not raise OnFingerDown, so the
  // calls come from the second touch alone: the added handler now runs and the removed one is
  // gone.
  Play({{{0, E, {1, 1}}}, {{0, B, {1, 1}}}});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(InputManagerTest, InitForgetsEveryFinger) {
  Play({{{2, B, {10, 10}}}});
  manager_->Init();
  EXPECT_EQ(manager_->touchCount(), 0);
  // The finger is still down, so Init makes one record for it but leaves that record zeroed. Since
  // 0 is also a real finger id, as in the gestures above, it is touchCount that says no finger is
  // known.
  ASSERT_EQ(manager_->touches().size(), 1u);
  EXPECT_EQ(manager_->touches()[0].fingerId, 0) << "zeroed records";
}

TEST_F(InputManagerTest, RayCastThroughTheCameraOntoOneCollider) {
  engine::Screen::SetSize(500, 1000);
  SceneObject& camObj = engine::CreateObject("Camera");
  auto& cam = camObj.AddComponent<engine::Camera>();
  SceneObject& board = engine::CreateObject("Board");
  board.transform().SetPosition({0, 0, 10});
  auto& box = board.AddComponent<engine::BoxCollider>();
  box.size = {4, 4, 1};
  SceneObject& other = engine::CreateObject("InFront");
  other.transform().SetPosition({0, 0, 5});
  other.AddComponent<engine::BoxCollider>();

  // The middle of the screen looks straight ahead; the box in front does not count.
  const glm::vec3 hit = manager_->GetRayCastPosition({250, 500, 0}, &cam, &box);
  EXPECT_NEAR(hit.x, 0, 1e-3f);
  EXPECT_NEAR(hit.y, 0, 1e-3f);
  // The board's centre is at z = 10 and it is 1 deep, so its near face lies at 10 - 0.5 = 9.5.
  EXPECT_NEAR(hit.z, 9.5f, 1e-3f);
  EXPECT_TRUE(manager_->RayCastOnCollider({250, 500, 0}, &cam, &box));

  // A miss comes back as this value in all three components, and so does a call without a
  // collider.
  const float lowest = std::numeric_limits<float>::lowest();
  EXPECT_EQ(manager_->GetRayCastPosition({0, 0, 0}, &cam, &box), glm::vec3(lowest)) << "a corner misses";
  EXPECT_FALSE(manager_->RayCastOnCollider({0, 0, 0}, &cam, &box));
  EXPECT_EQ(manager_->GetRayCastPosition({250, 500, 0}, &cam, nullptr), glm::vec3(lowest));
  // The board is still straight ahead, but its near face is now at 1199.5.
  board.transform().SetPosition({0, 0, 1200});
  EXPECT_FALSE(manager_->RayCastOnCollider({250, 500, 0}, &cam, &box)) << "beyond 1000 units";
}

}  // namespace
