/*
 * Registers the course's component classes with the engine's type registry and adds resets for the
 * two static Instance references among them. Both happen in the one function, so it has to run
 * before anything that relies on these types being registered.
 */
#include "game/course/course_types.h"

#include "engine/core/component.h"
#include "engine/core/static_reset.h"
#include "game/course/background_controller.h"
#include "game/course/background_stage.h"
#include "game/course/ball.h"
#include "game/course/coin.h"
#include "game/course/coin_view.h"
#include "game/course/course_script.h"
#include "game/course/cube_move.h"
#include "game/course/detroy_by_distance.h"
#include "game/course/floating_object.h"
#include "game/course/goal_view.h"
#include "game/course/hammer13001.h"
#include "game/course/obstacle.h"
#include "game/course/obstacle_hammer.h"
#include "game/course/obstacle_spikey.h"
#include "game/course/obstacle_spikey3000.h"
#include "game/course/obstacle_swing_mace.h"
#include "game/course/revive_point.h"
#include "game/course/road_controller.h"
#include "game/course/road_direction.h"
#include "game/course/road_level.h"
#include "game/course/swing_mace2003.h"

void RegisterCourseTypes() {
  using engine::TypeRegistry;
  // Registration goes class by class through the template argument, so each type needs its own
  // line here and its full definition included above.
  TypeRegistry::Register<RoadController>();
  TypeRegistry::Register<RoadLevel>();
  TypeRegistry::Register<RoadDirection>();
  TypeRegistry::Register<CoinView>();
  // Coin has no fields or overrides of its own, yet is registered like the others.
  TypeRegistry::Register<Coin>();
  TypeRegistry::Register<RevivePoint>();
  TypeRegistry::Register<GoalView>();
  TypeRegistry::Register<ObstacleHammer>();
  TypeRegistry::Register<ObstacleSpikey>();
  TypeRegistry::Register<ObstacleSwingMace>();
  TypeRegistry::Register<Hammer13001>();
  TypeRegistry::Register<ObstacleSpikey3000>();
  TypeRegistry::Register<SwingMace2003>();
  TypeRegistry::Register<CubeMove>();
  TypeRegistry::Register<FloatingObject>();
  TypeRegistry::Register<CourseScript>();
  TypeRegistry::Register<Obstacle>();
  TypeRegistry::Register<Ball>();
  TypeRegistry::Register<BackgroundController>();
  TypeRegistry::Register<BackgroundStage>();
  TypeRegistry::Register<DetroyByDistance>();
  // Instance is static and so outlives the scene object it refers to; the reset empties it. The
  // lambdas need no capture for the same reason. Another course class with a static Instance would
  // need its own entry here.
  engine::StaticResets::Add(&RoadController::Instance, [] { RoadController::Instance.reset(); });
  engine::StaticResets::Add(&BackgroundController::Instance, [] { BackgroundController::Instance.reset(); });
}
