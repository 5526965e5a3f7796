// The touch list: platform fingers, the mouse as finger 0, keys, and scripted touches.
#include "engine/input/input_system.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "support/test_world.h"

namespace {

using engine::TouchPhase;

class InputSystemTest : public testing_support::TestWorld {
 protected:
  // The 500 x 1000 screen is what the expected pixel positions in these tests are worked out from.
  void SetUp() override {
    TestWorld::SetUp();
    engine::Screen::SetSize(500, 1000);
    input_ = &engine::GetInputSystem();
  }
  // Steps one frame and returns a reference to the system's list. Tests that store it with plain
  // auto get a copy, which a later frame does not change.
  const std::vector<engine::Touch>& Frame() {
    StepFrames(1);
    return input_->touches();
  }
  engine::InputSystem* input_ = nullptr;
};

TEST_F(InputSystemTest, FingerLifecycleFromPlatformEvents) {
  // Normalised, y down -> pixels, y up.
  input_->FingerDown(1, 7, {0.5f, 0.25f});
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[0].fingerId, 0);
  // x is 0.5 * 500 = 250; y is flipped, (1 - 0.25) * 1000 = 750.
  EXPECT_EQ(touches[0].position, glm::vec2(250, 750));
  EXPECT_EQ(touches[0].tapCount, 1);

  input_->FingerMove(1, 7, {0.6f, 0.25f});
  input_->FingerMove(1, 7, {0.7f, 0.2f});  // several moves in one frame add up
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[0].position, glm::vec2(350, 800));
  // Measured from the position of the last frame, not from the first of the two moves: (350, 800)
  // - (250, 750).
  EXPECT_EQ(touches[0].deltaPosition, glm::vec2(100, 50));
  EXPECT_NEAR(touches[0].deltaTime, 1.0f / 60.0f, 1e-4f);

  // No event came in since the last frame, yet a finger that is still down stays in the list.
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(touches[0].deltaPosition, glm::vec2(0, 0));

  input_->FingerUp(1, 7, {0.7f, 0.2f});
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  // An ended touch is reported for one frame and is gone in the next.
  EXPECT_TRUE(Frame().empty());
}

// Down and up arrive before the same frame. The end is held back to the next frame, so code that
// polls once a frame sees both phases.
TEST_F(InputSystemTest, TouchWithinOneFrameStillBeginsBeforeItEnds) {
  input_->FingerDown(1, 3, {0.1f, 0.9f});
  input_->FingerUp(1, 3, {0.1f, 0.9f});
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
}

TEST_F(InputSystemTest, FingersGetSmallIdsInTouchOrder) {
  input_->FingerDown(1, 100, {0.1f, 0.1f});
  input_->FingerDown(1, 55, {0.9f, 0.9f});
  auto touches = Frame();
  // The platform's ids 100 and 55 become 0 and 1 by order of arrival, not by value.
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[1].fingerId, 1);
  input_->FingerUp(1, 100, {0.1f, 0.1f});
  Frame();
  input_->FingerDown(1, 200, {0.5f, 0.5f});
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  // The list keeps touch order while ids are reused: the older finger moves up to index 0 with id
  // 1, and the new one follows with the freed id 0. An index into the list is therefore not a
  // finger id.
  EXPECT_EQ(touches[0].fingerId, 1);
  EXPECT_EQ(touches[1].fingerId, 0) << "the freed id is used again";
}

TEST_F(InputSystemTest, MouseIsFingerZero) {
  input_->MouseMove({10, 10});  // hovering is no touch
  EXPECT_TRUE(Frame().empty());
  input_->MouseDown({10, 20});
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  input_->MouseMove({15, 20});
  // Each Frame() call steps the engine, so this line and the next look at two successive frames:
  // the move, then no move.
  EXPECT_EQ(Frame()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(Frame()[0].phase, TouchPhase::Stationary);
  input_->MouseUp({15, 20});
  EXPECT_EQ(Frame()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(InputSystemTest, PauseCancelsTouches) {
  input_->FingerDown(1, 1, {0.5f, 0.5f});
  Frame();
  engine().SetApplicationPaused(true);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  // The finger was not lifted; the pause ends the touch as Canceled, reported once like Ended.
  EXPECT_EQ(touches[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(InputSystemTest, QuickSecondTapCountsTwo) {
  input_->FingerDown(1, 1, {0.5f, 0.5f});
  input_->FingerUp(1, 1, {0.5f, 0.5f});
  // Two frames are needed to play out the first tap: Began in this one, Ended in the next.
  Frame();
  Frame();
  // A new platform finger, 5 pixels to the right (0.51 * 500 = 255 against 250), still counts as
  // the same tap spot.
  input_->FingerDown(1, 2, {0.51f, 0.5f});
  EXPECT_EQ(Frame()[0].tapCount, 2);
  input_->FingerUp(1, 2, {0.51f, 0.5f});
  Frame();
  // The pause is what sets the count back; the third tap lands exactly where the second did.
  StepSeconds(1);
  input_->FingerDown(1, 3, {0.51f, 0.5f});
  EXPECT_EQ(Frame()[0].tapCount, 1) << "too late for a double tap";
}

TEST_F(InputSystemTest, KeyUpLastsOneFrame) {
  input_->KeyDown(engine::kKeyAlpha1);
  Frame();
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::kKeyAlpha1));
  EXPECT_TRUE(engine::Input::GetKey(engine::kKeyAlpha1));
  EXPECT_FALSE(engine::Input::GetKeyUp(engine::kKeyAlpha1));
  input_->KeyUp(engine::kKeyAlpha1);
  Frame();
  // 49 is the character code of '1', the value SDL uses for SDLK_1, so this also ties kKeyAlpha1
  // to that number.
  EXPECT_TRUE(engine::Input::GetKeyUp(49));
  EXPECT_FALSE(engine::Input::GetKey(49));
  Frame();
  EXPECT_FALSE(engine::Input::GetKeyUp(49));
}

TEST_F(InputSystemTest, SdlEventsReachTheTouchList) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 4;
  e.tfinger.fingerId = 9;
  e.tfinger.x = 0.2f;
  e.tfinger.y = 0.5f;
  engine::HandleSdlInputEvent(&e);
  // A mouse press made up from a touch must not count twice.
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.button = SDL_BUTTON_LEFT;
  engine::HandleSdlInputEvent(&fake);
  SDL_Event key{};
  key.type = SDL_KEYUP;
  key.key.keysym.sym = SDLK_1;
  engine::HandleSdlInputEvent(&key);
  auto touches = Frame();
  // One touch, from the finger; the press marked SDL_TOUCH_MOUSEID added none.
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].position, glm::vec2(100, 500));
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::kKeyAlpha1));

  e.type = SDL_MOUSEBUTTONDOWN;  // a real mouse joins as the next free finger
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 100;
  engine::HandleSdlInputEvent(&e);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[1].fingerId, 1);
  // Mouse events come in pixels with y down, so only the flip is needed: 1000 - 100 = 900.
  EXPECT_EQ(touches[1].position, glm::vec2(10, 900));
}

TEST_F(InputSystemTest, ScriptedDragReplacesThePlatform) {
  input_->FingerDown(1, 1, {0.5f, 0.5f});  // ignored while the script plays
  // Goes from (0, 0) to (30, 60) in 3 moves as finger 2, which makes (10, 20) a move; with the
  // begin and the end that is five frames.
  input_->script().Drag({0, 0}, {30, 60}, 3, 2);
  // What one frame of the drag must show, in playing order.
  struct Expect {
    TouchPhase phase;
    glm::vec2 position, delta;
  };
  const Expect expected[] = {
      {TouchPhase::Began, {0, 0}, {0, 0}},     {TouchPhase::Moved, {10, 20}, {10, 20}},
      {TouchPhase::Moved, {20, 40}, {10, 20}}, {TouchPhase::Moved, {30, 60}, {10, 20}},
      {TouchPhase::Ended, {30, 60}, {0, 0}},
  };
  for (const Expect& e : expected) {
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 2);
    EXPECT_EQ(touches[0].phase, e.phase);
    EXPECT_EQ(touches[0].position, e.position);
    EXPECT_EQ(touches[0].deltaPosition, e.delta);
  }
  EXPECT_TRUE(input_->script().empty());
  // The platform finger shows again once the script ran out.
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  // The finger went down before the drag but first shows here, so it starts with Began and not
  // halfway through its life.
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
}

TEST_F(InputSystemTest, GetTouchOutOfRangeIsEmpty) {
  // An index outside the list, negative ones too, gives a touch with fingerId -1, which no real
  // finger has, instead of failing.
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, -1);
  EXPECT_EQ(engine::Input::GetTouch(-1).fingerId, -1);
}

// Kept apart from InputSystemTest because that fixture's SetUp calls GetInputSystem, which would
// install the system this test needs to be absent.
class InputWithoutSystemTest : public testing_support::TestWorld {};

TEST_F(InputWithoutSystemTest, ReadingDoesNotInstallTheSystem) {
  // Systems read touches from inside the engine's walk over systems; adding one there would
  // pull the list out from under that walk.
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_FALSE(engine::Input::GetKeyUp(engine::kKeyAlpha1));
  // Has to be checked before the next line, where GetInputSystem installs the system.
  EXPECT_EQ(engine().GetSystem<engine::InputSystem>(), nullptr);
  engine::GetInputSystem().script().Tap({5, 5});
  StepFrames(1);
  EXPECT_EQ(engine::Input::touchCount(), 1);
}

}  // namespace
