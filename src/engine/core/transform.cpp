/*
 * Keeps position, rotation and scale relative to the parent as the stored truth and derives world
 * values from them on demand. Local setters mark the whole subtree dirty and stamp it; the world
 * matrix is rebuilt at the next read. World-space setters convert into the parent's space and then
 * go through the local setters, so they mark the subtree too. The hierarchy itself belongs to the
 * scene objects, and parent and child lookups go through the owner.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/math/euler.h"

namespace engine {

namespace {
// Everything runs on the game-loop thread: a plain counter will do.
std::uint64_t NextStamp() {
  // One counter serves all transforms. The first stamp is 1, above the initial 0 of a transform
  // that has never changed.
  static std::uint64_t stamp = 0;
  return ++stamp;
}
}  // namespace

Transform* Transform::parent() const {
  return owner_->parent() ? &owner_->parent()->transform() : nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent()) t = t->parent();
  return t;
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children()[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = owner_->FindChild(path);
  return o ? &o->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

int Transform::GetSiblingIndex() const {
  const SceneObject* p = owner_->parent();
  // A root reports 0, the same as a first child.
  if (!p) return 0;
  const auto& c = p->children();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].get() == owner_) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject* p = owner_->parent();
  if (!p) return;
  auto& c = const_cast<std::vector<std::unique_ptr<SceneObject>>&>(p->children());
  const int from = GetSiblingIndex();
  if (index < 0) index = 0;
  // Clamped to the last slot, which after the erase below is also the end of the shortened list
  // and so still a valid place to insert.
  if (index >= static_cast<int>(c.size())) index = static_cast<int>(c.size()) - 1;
  auto item = std::move(c[static_cast<std::size_t>(from)]);
  c.erase(c.begin() + from);
  // The index is the final position: moving A to 2 in A B C D erases it to leave B C D, then gives
  // B C A D.
  c.insert(c.begin() + index, std::move(item));
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform itself, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::MarkSubtree(std::uint64_t stamp) {
  worldDirty_ = true;
  changeStamp_ = stamp;
  // Descends even into children already dirty, because they still need the new stamp.
  for (const auto& child : owner_->children()) child->transform().MarkSubtree(stamp);
}

void Transform::MarkChanged() { MarkSubtree(NextStamp()); }

void Transform::MarkSubtreeDirty() {
  worldDirty_ = true;
  for (const auto& child : owner_->children()) child->transform().MarkSubtreeDirty();
}

void Transform::ShiftWorldPosition(const glm::vec3& delta) {
  const Transform* p = parent();
  // With w = 0 the parent's translation drops out and only its rotation and scale are undone.
  // Under an unrotated parent of scale 2, a delta of 4 adds 2 to the local position.
  localPosition_ += p ? glm::vec3(p->worldToLocalMatrix() * glm::vec4(delta, 0.0f)) : delta;
  // Cached matrices must be rebuilt, but the stamp stays as it was, so this does not show up as a
  // move.
  MarkSubtreeDirty();
}

std::uint64_t Transform::changeStamp() const { return changeStamp_; }

glm::vec3 Transform::localEulerAngles() const { return ToEulerDegrees(localRotation_); }

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Kept at unit length so that repeated multiplication does not let rounding errors build up.
  localRotation_ = glm::normalize(q);
  MarkChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkChanged();
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Applied right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    // Reading the parent refreshes its cache first, so a clean transform has clean ancestors.
    // Marking whole subtrees preserves this.
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

// Inverted anew on each call, so keep the result when converting many points. An inverse exists
// only if no scale up the chain is zero.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  // Composed from quaternions rather than taken from the matrix, so scale cannot distort it.
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
  // child sits under an unevenly scaled parent.
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  const Transform* parentT = parent();
  // Here w = 1, so the parent's translation is undone as well.
  SetLocalPosition(parentT ? glm::vec3(parentT->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  const Transform* parentT = parent();
  // Solves parent * local = q for the local rotation.
  SetLocalRotation(parentT ? glm::inverse(parentT->rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerDegrees(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // Either order gives the same result, since each conversion depends only on the parent. The
  // subtree is marked twice.
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
void Transform::SetForward(const glm::vec3& direction) { SetRotation(LookRotation(direction)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
// Rotation only, so length is kept whatever the scale; TransformPoint applies scale and
// translation too.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const glm::vec3& delta, Space space) {
  // Self turns the delta by this rotation but does not scale it: (0,0,1) moves one world unit even
  // at scale 3.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat r = EulerDegrees(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 d = worldPoint - position();
  // Compares squared length, so a target closer than 1e-6 units gives no usable direction and the
  // rotation stays unchanged.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

}  // namespace engine
