/*
 * Keeps the camera rig on the rider and the fog layer at its height. Each physics step places the
 * root above the follow point, turns the heading pivot towards the road's tangent and tilts the
 * pitch pivot. MoveCamera has to come before SetRotateX, which reads the yDistance it has just
 * smoothed. Once the player's state is Finish the step does nothing, so it no longer overwrites
 * the root's position.
 */
#include "game/camera/camera_view.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween.h"
#include "engine/core/time.h"
#include "engine/math/euler.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "game/course/road_controller.h"
#include "game/course/road_direction.h"
#include "game/course/road_level.h"
#include "game/flow/component_extensions.h"
#include "game/flow/player_view.h"
#include "game/rider/unicycle.h"

void CameraView::Describe(engine::TypeBuilder& t) {
  t.Field("cameraYAxis", &CameraView::cameraYAxis);
  t.Field("cameraXAxis", &CameraView::cameraXAxis);
  t.Field("goFollow", &CameraView::goFollow);
  t.Field("fog", &CameraView::fog);
  t.Method("SetRotateX", &CameraView::SetRotateX);
  t.Method("MoveToNextRoad", &CameraView::MoveToNextRoad);
  t.Method("ChangeYFog", &CameraView::ChangeYFog);
}

void CameraView::OnCreate() { Instance = this; }

void CameraView::OnStart() { SetYFogStart(); }

void CameraView::OnPhysicsStep() {
  PlayerView* player = PlayerView::Instance.get();
  if (!player || !goFollow || !goFollow->activeInHierarchy() || player->playerState == PlayerState::Finish) return;
  MoveCamera(goFollow->transform().position());
  RotateCam();
  SetRotateX();
}

// 25 degrees at zero, with negative values (rising) weighted by half as much again: 5 gives 35, -5
// gives 10.
float CameraView::PitchFor(float y) { return 2.0f * (y < 0.0f ? y * 1.5f : y) + 25.0f; }

void CameraView::SetRotateX() { ComponentExtensions::SetRotate(cameraXAxis.get(), {PitchFor(yDistance), 0, 0}, true); }

void CameraView::MoveCamera(const glm::vec3& v3) {
  glm::vec3 v(0.0f);
  if (Unicycle::Instance && Unicycle::Instance->wheelRigidBody) v = Unicycle::Instance->wheelRigidBody->velocity();
  // Standing still gives -1, a pitch of 22 degrees; falling at 12 gives 5, a pitch of 35.
  yDistanceTarget = std::clamp((-2.0f - v.y) * 0.5f, -30.0f, 30.0f);
  // A tenth of the gap, at most 0.2 per physics step: a gap of 1 moves 0.1, a gap of 5 moves 0.2.
  // It is not scaled by time, so the smoothing depends on the physics rate.
  const float step = std::min(std::abs(yDistanceTarget - yDistance) / 10.0f, 0.2f);
  if (v.z < 0.0f) yDistanceTarget = 0.0f;  // rolling backwards: level the view, at the speed-based step
  yDistance = engine::MoveTowards(yDistance, yDistanceTarget, step);
  transform().SetPosition({v3.x, v3.y + FOLLOW_HEIGHT, v3.z});
}

void CameraView::RotateCam() {
  if (!cameraYAxis || !PlayerView::Instance || !PlayerView::Instance->unicycle) return;
  const glm::vec3 p = PlayerView::Instance->unicycle->transform().position();
  engine::RaycastHit hit;
  // Starts one unit up, so a surface level with the unicycle's origin is still below the ray.
  // Whenever no road with a usable tangent is found, the heading stays as it was.
  if (!engine::Physics::Raycast(p + glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, -1.0f, 0.0f}, hit)) return;
  if (!hit.collider) return;
  engine::SceneObject& road = hit.collider->sceneObject();
  if (!road.CompareTag("Road")) return;
  RoadDirection* d = road.GetComponent<RoadDirection>();
  if (!d) return;
  const glm::vec3 tangent = d->GetTangent(p - d->GetWorldPos());
  if (glm::length(tangent) < 1e-6f) return;
  const glm::quat target = engine::LookRotation(glm::normalize(tangent), {0.0f, 1.0f, 0.0f});
  // Limits the turn per step: with a 0.02 s step it is 1 degree, so a sharp change of road
  // direction is spread over many steps.
  cameraYAxis->SetRotation(
      engine::RotateTowards(cameraYAxis->rotation(), target, TURN_SPEED * engine::Time::fixedDeltaTime()));
}

void CameraView::MoveToNextRoad() {
  if (!goFollow) return;
  // The same offset as MoveCamera, so the glide ends where following would place the root. The
  // point is read once; later movement of the rider does not alter the goal.
  const glm::vec3 to = goFollow->transform().position() + glm::vec3(0.0f, FOLLOW_HEIGHT, 0.0f);
  engine::Tweens::Move(transform(), to, NEXT_ROAD_GLIDE);
}

void CameraView::OnWorldShift(const glm::vec3& delta) {
  if (fog) fog->SetFloat("_FogHeight", fog->GetFloat("_FogHeight", -FOG_BELOW_ROAD) + delta.y);
}

void CameraView::SetYFogStart() {
  if (fog) fog->SetFloat("_FogHeight", -FOG_BELOW_ROAD);
}

void CameraView::ChangeYFog() {
  if (!fog || !RoadController::Instance || !RoadController::Instance->road1) return;
  // Measured from the current road's height: a road at -40 puts the fog at -160. SetYFogStart
  // gives the same result for a road at 0.
  fog->SetFloat("_FogHeight", RoadController::Instance->road1->transform().position().y - FOG_BELOW_ROAD);
}

void CameraView::StartGame() {}
