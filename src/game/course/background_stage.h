#pragma once
// A grid of randomly jittered, randomly sized towers 300 units below a road segment.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class BackgroundStage : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr int FIRST_COLUMN = -5;  // ten columns: -5..4
  static constexpr int LAST_COLUMN = 4;
  static constexpr float DEPTH = -300.0f;

  engine::Ref<engine::SceneObject> tower1;
  int distance = 50;

  void CreateBackgroundStage(float roadLength);
  void CreateTowers(int zLength);
  void CreateOneTower(int x, int z);
  // Rows of towers for a road length; 0 when the spacing is not positive.
  int RowsFor(float roadLength) const;
};
