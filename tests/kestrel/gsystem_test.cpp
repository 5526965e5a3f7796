// The system object: registers as the scene singleton and initialises its input manager.
#include "kestrel/gsystem_base.h"
#include "engine/input/input_system.h"
#include "kestrel/input/input_manager.h"
#include "support/test_world.h"

namespace {

class OtherSystem : public Kestrel::GSystemBase {};

using SystemObject = testing_support::TestWorld;

TEST_F(SystemObject, RegistersAndInitialisesItsInputManager) {
  EXPECT_EQ(GSystem::instance(), nullptr);
  // Two fingers down when the system object comes: Init gives one zeroed record per touch.
  engine::GetInputSystem().script().Push(
      {{0, engine::TouchPhase::Began, {10, 10}}, {1, engine::TouchPhase::Began, {50, 50}}});
  StepFrames(1);
  auto object = std::make_unique<engine::SceneObject>("GSystem");
  auto& input = object->AddComponent<Kestrel::InputManager>();
  auto& system = object->AddComponent<GSystem>();
  system.inputManager = &input;
  scene().Adopt(std::move(object));
  EXPECT_EQ(GSystem::instance(), &system);
  EXPECT_EQ(input.touchCount(), 0);
  ASSERT_EQ(input.touches().size(), 2u) << "Init ran on creation";
  for (const auto& t : input.touches()) EXPECT_EQ(t.fingerId, Kestrel::TouchInfo{}.fingerId);
  // A root system object survives loads.
  engine().scenes().Register("Next", [](engine::Scene&) {});
  engine().scenes().LoadNow("Next");
  EXPECT_EQ(GSystem::instance(), &system);
}

TEST_F(SystemObject, WorksWithoutAnInputManagerAndRejectsOtherKinds) {
  auto& other = scene().CreateObject("other").AddComponent<OtherSystem>();
  (void)other;
  EXPECT_EQ(GSystem::instance(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "not a GSystem"));
}

}  // namespace
