/*
 * Folds the state of a run into one running hash. PhysicsStep() passes the hash to each probe in
 * the order they were added, HashRider() first, and Finish() then adds the step count and the
 * player's record. Since the order of the bytes decides the result, moving a field or a probe
 * changes the digest of the same run.
 */
#include "app/run_digest.h"

#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "game/flow/player_view.h"
#include "game/rider/unicycle.h"

namespace skywheel {

namespace {
void AddVec(Fnv1a& h, const glm::vec3& v) {
  h.AddValue(v.x);
  h.AddValue(v.y);
  h.AddValue(v.z);
}
}  // namespace

RunDigest::RunDigest() { AddProbe(&RunDigest::HashRider); }

void RunDigest::HashRider(Fnv1a& h) {
  // Hashed even when there is no rider, so a step without one still leaves its mark.
  const std::uint8_t present = Unicycle::Instance ? 1 : 0;
  h.AddValue(present);
  if (Unicycle* u = Unicycle::Instance.get()) {
    AddVec(h, u->transform().position());
    const glm::quat q = u->transform().rotation();
    h.AddValue(q.w);
    h.AddValue(q.x);
    h.AddValue(q.y);
    h.AddValue(q.z);
    if (engine::RigidBody* body = u->wheelRigidBody.get()) {
      AddVec(h, body->velocity());
      AddVec(h, body->angularVelocity());
      const std::uint8_t kinematic = body->isKinematic() ? 1 : 0;
      h.AddValue(kinematic);
    }
  }
  if (PlayerView* p = PlayerView::Instance.get()) {
    h.AddValue(static_cast<std::int32_t>(p->playerState));
    h.AddValue(static_cast<std::int32_t>(p->gameState));
  }
}

void RunDigest::PhysicsStep(float) {
  ++steps_;
  for (const auto& probe : probes_) probe(hash_);
}

std::uint64_t RunDigest::Finish(const std::string& playerRecord) {
  hash_.AddValue(steps_);
  hash_.Add(playerRecord.data(), playerRecord.size());
  return hash_.value;
}

std::string DigestText(std::uint64_t digest) {
  // Room for sixteen hex digits, padded with zeros, and the terminating zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

}  // namespace skywheel
