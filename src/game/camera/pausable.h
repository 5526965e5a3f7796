#pragma once
// Freezes everything under one scene object without touching game time: moving bodies sleep with
// their velocities kept, scripts are switched off, animators stop and particle effects pause.
// Driven by the `pausing` flag, acted on in the component's next frame, so anyone can ask.
#include <vector>

#include "brim/core/helper/pause_switch.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "game/camera/rigidbody_velocity.h"

class Pausable : public engine::Behaviour, public Brim::Core::Helper::IPauseSwitch {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool pausing = false;
  // Bodies and scripts on these objects keep running.
  std::vector<engine::Ref<engine::SceneObject>> ignoreObjects;

  bool prevPausing = false;
  std::vector<engine::Ref<engine::RigidBody>> pausingRigidbodies;
  std::vector<RigidbodyVelocity> rigidbodyVelocities;
  std::vector<engine::Ref<engine::Behaviour>> pausingBehaviours;
  std::vector<engine::Ref<engine::Animator>> animators;
  std::vector<engine::Ref<engine::ParticleSystem>> particles;

  static void PauseAnimators(const std::vector<engine::Ref<engine::Animator>>* source, bool isPause);
  static void PauseParticles(const std::vector<engine::Ref<engine::ParticleSystem>>* source, bool isPause);

  void SetPausing(bool value) override { pausing = value; }
  bool IsPausing() const override { return pausing; }

  void OnUpdate() override;

 private:
  void Pause();
  void Resume();
  bool Ignored(const engine::SceneObject& object) const;
};
