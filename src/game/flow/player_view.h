#pragma once
// The run states of the stage, the start of a run from a drag, the two-second hand-over to the
// stage view at the end of a run, the fall check and the brake and hit effects.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/core/routine.h"
#include "game/flow/game_states.h"

class RoadController;
class RoadLevel;
class CameraView;
class Unicycle;
class StageView;

class PlayerView : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Set when the player view is created.
  static inline engine::Ref<PlayerView> Instance;

  // Units below the current road's finish at which the rider counts as fallen.
  static constexpr float FALL_DEPTH = 50.0f;
  // Game seconds between the end of a run and the result.
  static constexpr float END_DELAY = 2.0f;

  PlayerState playerState = PlayerState::Stand;
  GameState gameState = GameState::Prepare;

  engine::Ref<RoadController> roadController;
  engine::Ref<CameraView> cameraView;
  engine::Ref<Unicycle> unicycle;
  engine::Ref<engine::ParticleSystem> psSmoke;    // brake smoke
  engine::Ref<engine::ParticleSystem> effectHit;  // hit sparks, moved to each contact point
  engine::Ref<StageView> stageView;               // set by the stage view

  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

  void StartRun();
  void WinGame();
  void LoseGame();
  void EndGame(bool isTrue);
  void FirstTouchStartGame();
  void CheckDie();
  void ShowBrakeEffect();
  void ShowEffectHitObstacle(const glm::vec3& v3);
  // What the fall check does: Revive state, then the unicycle's revive.
  void ReviveNow();

 private:
  engine::Routine EndRoutine(bool result);
  // When the next road replaces the segment he stands on, he is revived on the new one at once.
  void WatchRoadChange();
  void OnSegmentDestroyed(engine::SceneObject& segment);
  engine::Ref<RoadLevel> watchedRoad_;
  std::vector<engine::Disposable> roadWatches_;
};
