#pragma once
// Props that step into the follow camera's way fade out of it, as such games do: a gate's
// crossbar the camera passes under, the frame over a hammer between the camera and the rider.
// A prop opts in with FadesForCamera; the camera's CameraClearView fades every mesh under such a
// prop that lies across the line from the camera to the rider, or fills a good part of the
// picture, and brings it back once clear. Everything is worked out from where things are each
// frame, so nothing is kept in world positions between frames.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
class Transform;
}  // namespace engine

// Marks a prop whose meshes may fade for the camera.
class FadesForCamera : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder&) {}
  static const std::vector<FadesForCamera*>& all();
  // The meshes under it, as they were when it was enabled.
  const std::vector<engine::Ref<engine::MeshRenderer>>& renderers() const { return renderers_; }

  void OnEnable() override;
  void OnDisable() override;
  ~FadesForCamera() override;

 private:
  std::vector<engine::Ref<engine::MeshRenderer>> renderers_;
};

class CameraClearView : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> target;  // what must stay in sight: the rider
  float fadedAlpha = 0.2f;                // how much of a prop in the way is still drawn
  // From drawn to faded, and back (real time): out of the way at once, as the camera can be on
  // a prop within a few frames; back gently.
  float fadeSeconds = 0.05f;
  float recoverSeconds = 0.3f;
  float lineRadius = 0.8f;    // how thick the line of sight is, in units
  float screenShare = 0.15f;  // a prop that fills this much of the view fades too

  // True when `bounds`, grown by the line's radius, meets the segment from `eye` to `target`.
  bool AcrossTheLine(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& boundsMin,
                     const glm::vec3& boundsMax) const;
  // The share of the picture the box covers through a camera's view-projection (1 when it
  // reaches behind the lens).
  static float ShareOfView(const glm::mat4& viewProjection, const glm::vec3& boundsMin,
                           const glm::vec3& boundsMax);

  // After the camera moved for the frame (its follow runs in the physics step and the update).
  void OnLateUpdate() override;
};
