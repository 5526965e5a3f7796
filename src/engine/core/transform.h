#pragma once
// Position, rotation and scale of a scene object, local to its parent.
//
// Conventions: the world runs along +z; forward = rotation * (0,0,1), up = (0,1,0), right = (1,0,0).
// Euler angles are degrees, applied z first, then x, then y, and read back in 0..360.
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform : public Object {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& sceneObject() const { return *owner_; }
  Transform* parent() const;
  Transform* root();
  int childCount() const;
  Transform* GetChild(int index) const;
  // A descendant by a path of names separated by '/', e.g. "Body/Hat". Null when absent.
  Transform* Find(std::string_view path) const;
  // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& other) const;

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const;
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const;
  glm::vec3 up() const;
  glm::vec3 right() const;
  void SetForward(const glm::vec3& direction);

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

  // Grows whenever this transform or one of its ancestors moved; systems that mirror transforms
  // (physics bodies, renderers) compare it with the value they last saw.
  std::uint64_t changeStamp() const;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  // Moves by `delta` (in world space) without counting as a move: the systems that mirror
  // transforms are told of a world shift as such, and keep what they built.
  void ShiftWorldPosition(const glm::vec3& delta);
  void MarkSubtreeDirty();
  void MarkChanged();
  void MarkSubtree(std::uint64_t stamp);
  SceneObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  std::uint64_t changeStamp_ = 0;
};

}  // namespace engine
