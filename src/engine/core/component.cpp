/*
 * Passes a component's questions to the scene object that owns it, and a behaviour's routines and
 * delayed calls to the current engine's scheduler. Starting work needs a running engine; stopping,
 * cancelling and asking go through TryCurrent and do nothing without one.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (owner_) {
    owner_->SetComponentEnabled(*this, enabled);
  } else {
    // With no owner to go through, only the flag changes.
    enabled_ = enabled;
  }
}

// Tells whether OnEnable has run without its OnDisable, so it can differ from enabled() on an
// inactive object.
bool Component::isActiveAndEnabled() const { return enableNotified_; }

// --- Behaviour ---

Behaviour::~Behaviour() {
  // The engine's lists hold raw pointers, so the behaviour must leave them before its memory goes.
  if (Engine* e = Engine::TryCurrent()) {
    e->OnBehaviourDisabled(*this);
    e->scheduler().StopAll(*this);
    e->scheduler().CancelInvoke(*this, {});
  }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  // A disabled behaviour may still start routines while its object is live and active in the
  // hierarchy.
  if (!isActiveAndEnabled() && !(sceneObject().live() && sceneObject().activeInHierarchy())) {
    Log::Error("Routine couldn't be started on '" + name() + "': the object is inactive");
    return {};
  }
  return Engine::Current().scheduler().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::TryCurrent()) e->scheduler().Stop(handle);
}

void Behaviour::StopAllRoutines() {
  if (Engine* e = Engine::TryCurrent()) e->scheduler().StopAll(*this);
}

void Behaviour::Invoke(std::string_view method, double delaySeconds) {
  Engine::Current().scheduler().Invoke(*this, std::string(method), delaySeconds, -1);
}

void Behaviour::InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds) {
  Engine::Current().scheduler().Invoke(*this, std::string(method), delaySeconds, repeatSeconds);
}

void Behaviour::CancelInvoke(std::string_view method) {
  // An empty name is what the overload below hands the scheduler, so it is dropped here.
  if (method.empty()) return;
  if (Engine* e = Engine::TryCurrent()) e->scheduler().CancelInvoke(*this, method);
}

void Behaviour::CancelInvoke() {
  if (Engine* e = Engine::TryCurrent()) e->scheduler().CancelInvoke(*this, {});
}

bool Behaviour::IsInvoking(std::string_view method) const {
  Engine* e = Engine::TryCurrent();
  return e && e->scheduler().IsInvoking(*this, method);
}

}  // namespace engine
