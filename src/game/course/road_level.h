#pragma once
// The root of every road segment template: the positions and the length the rest of the game
// measures against, all taken from the segment's finish module.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/spline/spline.h"

class RoadLevel : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr glm::vec3 START_OFFSET{0.0f, 2.0f, 5.0f};
  static constexpr glm::vec3 END_OFFSET{0.0f, 0.0f, 49.0f};
  static constexpr glm::vec3 FINISH_OFFSET{0.0f, 0.0f, 10.0f};
  static constexpr float LENGTH_PAST_FINISH = 50.0f;

  std::string title;  // the road's own name: "Sunny Loop", "Windy Ridge 42"
  engine::Ref<engine::SceneObject> RoadModuleFinish;
  std::vector<engine::Ref<engine::Spline>> roadSplines;

  // Collects the splines and gives every "Road"-tagged bent mesh its RoadDirection.
  void OnStart() override;

  glm::vec3 GetStartPos() const;
  // Where the following segment's root goes.
  glm::vec3 GetEndPos() const;
  glm::vec3 GetModuleFinishPos() const;
  float GetRoadLength() const;

  // What OnStart does; safe to call again (pieces that already have their direction keep it).
  void CollectRoadSplines();
};
