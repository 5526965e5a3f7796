#include "game/camera/pausable.h"

#include <algorithm>

#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"

namespace {
// Content that only builds something once its inputs change, not game logic: switched off and on
// it would rebuild the whole road, so a pause leaves it alone.
bool IsContent(const engine::Behaviour& b) {
  return dynamic_cast<const engine::Spline*>(&b) || dynamic_cast<const engine::SplineMeshBase*>(&b);
}
}  // namespace

void Pausable::Describe(engine::TypeBuilder& t) {
  t.Field("pausing", &Pausable::pausing);
  t.Field("ignoreObjects", &Pausable::ignoreObjects);
}

bool Pausable::Ignored(const engine::SceneObject& object) const {
  return std::any_of(ignoreObjects.begin(), ignoreObjects.end(),
                     [&](const engine::Ref<engine::SceneObject>& o) { return o.get() == &object; });
}

void Pausable::OnUpdate() {
  // Only the values seen at two successive updates count: a flag set and cleared again between
  // them triggers neither Pause nor Resume.
  if (pausing != prevPausing) {
    if (pausing) {
      Pause();
    } else {
      Resume();
    }
  }
  prevPausing = pausing;
}

void Pausable::Pause() {
  pausingRigidbodies.clear();
  rigidbodyVelocities.clear();
  for (auto* body : sceneObject().GetComponentsInChildren<engine::RigidBody>()) {
    if (body->IsSleeping() || Ignored(body->sceneObject())) continue;
    pausingRigidbodies.emplace_back(body);
  }
  rigidbodyVelocities.resize(pausingRigidbodies.size());
  for (std::size_t i = 0; i < pausingRigidbodies.size(); ++i) {
    engine::RigidBody& body = *pausingRigidbodies[i];
    rigidbodyVelocities[i] = RigidbodyVelocity(body);
    body.Sleep();
  }

  // Animators and particle effects are behaviours here too, but they have their own steps below:
  // an effect switched off would lose its particles instead of holding them. Content (splines,
  // bent meshes) is no script either (IsContent).
  pausingBehaviours.clear();
  for (auto* b : sceneObject().GetComponentsInChildren<engine::Behaviour>()) {
    if (b == this || !b->enabled() || IsContent(*b) || Ignored(b->sceneObject())) continue;
    if (dynamic_cast<engine::Animator*>(b) || dynamic_cast<engine::ParticleSystem*>(b)) continue;
    pausingBehaviours.emplace_back(b);
  }
  for (auto& b : pausingBehaviours) {
    if (b) b->SetEnabled(false);
  }

  animators.clear();
  for (auto* a : sceneObject().GetComponentsInChildren<engine::Animator>()) animators.emplace_back(a);
  PauseAnimators(&animators, true);

  particles.clear();
  for (auto* p : sceneObject().GetComponentsInChildren<engine::ParticleSystem>()) particles.emplace_back(p);
  PauseParticles(&particles, true);
}

void Pausable::Resume() {
  // Whatever was destroyed during the pause is simply skipped.
  for (std::size_t i = 0; i < pausingRigidbodies.size() && i < rigidbodyVelocities.size(); ++i) {
    engine::RigidBody* body = pausingRigidbodies[i].get();
    if (!body) continue;
    // The body is woken first, so its velocities are set while it is awake.
    body->WakeUp();
    rigidbodyVelocities[i].ApplyTo(*body);
  }
  for (auto& b : pausingBehaviours) {
    if (b) b->SetEnabled(true);
  }
  PauseAnimators(&animators, false);
  PauseParticles(&particles, false);
}

// A null list is accepted and does nothing; entries whose animator is gone are skipped.
void Pausable::PauseAnimators(const std::vector<engine::Ref<engine::Animator>>* source, bool isPause) {
  if (!source) return;
  for (const auto& a : *source) {
    if (a) a->SetEnabled(!isPause);
  }
}

void Pausable::PauseParticles(const std::vector<engine::Ref<engine::ParticleSystem>>* source, bool isPause) {
  if (!source) return;
  for (const auto& p : *source) {
    if (!p) continue;
    if (isPause) {
      p->Pause(true);
    } else {
      p->Play(true);
    }
  }
}
