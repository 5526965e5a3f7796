#pragma once
// A digest of a run: the rider's state after every physics step and the player's record at the
// end, hashed bit for bit. Two runs with the same digest played the same.
//
// What is hashed each step comes from probes; the rider's is there from the start, and anything
// else a run should agree on is one AddProbe() away.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/replay_file.h"
#include "engine/core/engine.h"

namespace skywheel {

class RunDigest : public engine::System {
 public:
  using Probe = std::function<void(Fnv1a&)>;

  RunDigest();
  void AddProbe(Probe probe) { probes_.push_back(std::move(probe)); }

  // After the simulation step (the digest is added after the physics system).
  void PhysicsStep(float dt) override;

  // Hashes the final player record and returns the digest; call once, after the last frame.
  std::uint64_t Finish(const std::string& playerRecord);
  long long steps() const { return steps_; }

  // The rider's part: wheel body position, rotation, velocities and flags, and the run states.
  static void HashRider(Fnv1a& hash);

 private:
  std::vector<Probe> probes_;
  Fnv1a hash_;
  long long steps_ = 0;
};

std::string DigestText(std::uint64_t digest);

}  // namespace skywheel
