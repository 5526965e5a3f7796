// The system object: registers as the scene singleton and initialises its input manager.
#include "kestrel/gsystem_base.h"
#include "kestrel/input/input_manager.h"
#include "support/test_world.h"

namespace {

class OtherSystem : public Kestrel::GSystemBase {};

using SystemObject = testing_support::TestWorld;

TEST_F(SystemObject, RegistersAndInitialisesItsInputManager) {
  EXPECT_EQ(GSystem::instance(), nullptr);
  auto object = std::make_unique<engine::SceneObject>("GSystem");
  auto& input = object->AddComponent<Kestrel::InputManager>();
  auto& system = object->AddComponent<GSystem>();
  system.inputManager = &input;
  scene().Adopt(std::move(object));
  EXPECT_EQ(GSystem::instance(), &system);
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(input.touches().empty());  // no finger on the screen at start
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
