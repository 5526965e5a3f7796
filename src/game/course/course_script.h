#pragma once
// A random practice course: replaces a spline's nodes with 50 random ones (rising and falling),
// dropping boards along it. Stands apart from the road segments.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/spline/spline.h"

class CourseScript : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr int NODE_COUNT = 50;

  engine::Ref<engine::Spline> spline;
  engine::Ref<engine::SceneObject> boardTemplate;
  float interval = 15.0f;
  float steepness = 7.0f;

  void OnCreate() override;
  void OnStart() override;
};
