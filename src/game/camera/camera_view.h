#pragma once
// The follow camera: a rig of nested pivots (root -> cameraYAxis (heading) -> cameraXAxis (pitch)
// -> camera) that every physics step sits 5 units above the rider's follow point, turns towards
// the road under him and tilts with his vertical speed.
#include <glm/glm.hpp>

#include "engine/content/material.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

class CameraView : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<CameraView> Instance;

  static constexpr float FOLLOW_HEIGHT = 5.0f;      // root above the follow point
  static constexpr float TURN_SPEED = 50.0f;        // heading, degrees per second at most
  static constexpr float FOG_BELOW_ROAD = 120.0f;   // fog layer under the current road
  static constexpr float NEXT_ROAD_GLIDE = 1.0f;    // seconds

  engine::Ref<engine::Transform> cameraYAxis;   // heading pivot
  engine::Ref<engine::Transform> cameraXAxis;   // pitch pivot under the heading pivot
  engine::Ref<engine::SceneObject> goFollow;    // follow point on the rider
  engine::MaterialPtr fog;                      // height-fog material ("_FogHeight")
  float yDistance = 0.0f;
  float yDistanceTarget = 0.0f;

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  // The fog layer is a world height: it goes with the world.
  void OnWorldShift(const glm::vec3& delta) override;

  void MoveCamera(const glm::vec3& v3);
  void RotateCam();
  void SetRotateX();
  void MoveToNextRoad();
  void SetYFogStart();
  void ChangeYFog();
  void StartGame();

  // Pitch in degrees for a smoothed vertical-speed value (looks down harder while falling).
  static float PitchFor(float yDistance);
};
