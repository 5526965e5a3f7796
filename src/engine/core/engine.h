#pragma once
// The engine instance: clock, scenes, scheduler, systems, and the frame loop (docs/ARCHITECTURE.md, "One frame").
//
// One Engine is current at a time (tests make a fresh one per case). Subsystems such as physics,
// rendering, audio and tweens plug in as Systems that are called at fixed points of the frame.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/scheduler.h"

namespace engine {

class Behaviour;

// Where a system's hooks run within each phase of the frame, whatever order the systems were
// added in (headless, windowed and in tests alike). A system class names its rank in `kRank`;
// systems without one run after these, in the order they were added.
enum class SystemRank : int {
  Input = 100,        // platform events become this frame's touches first
  Interface = 200,    // the UI reads them before the game does
  Physics = 300,
  Tweens = 400,       // before audio, so a volume tween reaches the device in the same frame
  Animation = 500,
  Audio = 600,
  Render = 700,
  Preferences = 800,  // saves last, after everything that changed a preference
  Other = 1000,
};

// A part of the engine that takes part in the frame. Every hook is optional.
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame() {}                 // 1. platform events become this frame's input
  virtual void PhysicsStep(float /*dt*/) {}    // 3. after OnPhysicsStep: simulate, deliver contacts
  virtual void AfterUpdate() {}                // 5. after routines: tweens, animators, audio fades
  virtual void Render() {}                     // 7.
  virtual void EndFrame() {}                   // 8. after deferred destroys and scene loads
  virtual void ApplicationPause(bool /*paused*/) {}
  // After the behaviours' OnApplicationPause, so what they changed can still be saved.
  virtual void AfterApplicationPause(bool /*paused*/) {}
  // Before the scenes are torn down when the engine shuts down.
  virtual void Shutdown() {}
  // The world was moved by `delta` (Engine::ShiftWorld): move what the system keeps in world space.
  virtual void ShiftWorld(const glm::vec3& /*delta*/) {}
};

// Behaviours that take one per-frame callback; tolerant of changes while it is walked.
class BehaviourList {
 public:
  explicit BehaviourList(int kind) : kind_(kind) {}
  void Add(Behaviour& b);
  void Remove(Behaviour& b);
  template <class F>
  void ForEach(F&& f) {
    ++walking_;
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (Behaviour* b = items_[i]) f(*b);
    }
    --walking_;
    if (walking_ == 0 && holes_ > 0) Compact();
  }
  std::size_t size() const { return items_.size() - holes_; }

 private:
  void Compact();
  int kind_;
  std::vector<Behaviour*> items_;
  std::size_t holes_ = 0;
  int walking_ = 0;
};

struct EngineOptions {
  double frameStep = 1.0 / 60.0;  // game and real seconds per frame when no real time is given
  std::uint32_t seed = 0;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  TimeState& time() { return time_; }
  Scenes& scenes() { return *scenes_; }
  Scheduler& scheduler() { return *scheduler_; }
  RandomState& random() { return random_; }
  const EngineOptions& options() const { return options_; }

  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto system = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *system;
    Insert(std::move(system), &kTypeTag<S>, RankOf<S>());
    return ref;
  }
  // The system of type S (or derived from it), or null. A pointer compare per system for the
  // exact type; other lookups are remembered until the next system is added.
  template <class S>
  S* GetSystem() const {
    for (const auto& entry : systems_) {
      if (entry.tag == &kTypeTag<S>) return static_cast<S*>(entry.system);
    }
    for (const auto& entry : arrivedSystems_) {
      if (entry.tag == &kTypeTag<S>) return static_cast<S*>(entry.system);
    }
    for (const auto& [tag, found] : derivedLookups_) {
      if (tag == &kTypeTag<S>) return static_cast<S*>(found);
    }
    S* found = nullptr;
    for (const auto& entry : systems_) {
      if ((found = dynamic_cast<S*>(entry.system))) break;
    }
    for (const auto& entry : arrivedSystems_) {
      if (found) break;
      found = dynamic_cast<S*>(entry.system);
    }
    derivedLookups_.emplace_back(&kTypeTag<S>, found);
    return found;
  }
  // The systems in the order their hooks run.
  std::vector<System*> systems() const;
  // Told of every system hook just before it runs (the hook's name: "BeginFrame", "Render"...);
  // for tests that record what a frame does.
  void SetHookJournal(std::function<void(const System&, const char* hook)> journal) {
    hookJournal_ = std::move(journal);
  }

  // One frame; `realDeltaSeconds` < 0 uses the fixed frame step (headless, tests).
  void Frame(double realDeltaSeconds = -1);
  void StepFrames(int frames);
  // Runs whole frames until at least `seconds` of game time passed.
  void StepSeconds(double seconds);

  // The platform's pause (focus lost, sent to the background) and the player's own (a pause
  // menu) take one path: while either holds, frames still run (input, interface, rendering) but
  // game time stands still, so no physics step, timed routine or game-time tween moves on; the
  // first to start raises ApplicationPause(true), the last to end ApplicationPause(false).
  void SetApplicationPaused(bool paused);
  void SetPlayerPaused(bool paused);
  bool applicationPaused() const { return platformPaused_ || playerPaused_; }
  bool playerPaused() const { return playerPaused_; }
  // Asks the platform loop to stop after this frame; raises quitting once.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  Event<>& quitting() { return quitting_; }
  // Raised at the very end of every frame.
  Event<>& frameEnded() { return frameEnded_; }

  // Moves the whole world by `delta` at once, so that it can be kept near the origin where floats
  // are fine-grained (world_shift.h says what moves). Nothing in it moves relative to anything
  // else: no contact begins or ends, no picture changes. Done at a fixed moment of a run (between
  // physics steps), a run stays the same run.
  void ShiftWorld(const glm::vec3& delta);
  // Where the world's first origin is now: the sum of every shift.
  const glm::dvec3& worldOffset() const { return worldOffset_; }

  // Destroy at the end of the frame (or after `delaySeconds`). Idempotent.
  void QueueDestroy(Object& object, double delaySeconds = 0);
  void RunPendingDestroys();

  // --- used by components ---
  void OnBehaviourEnabled(Behaviour& b);
  void OnBehaviourDisabled(Behaviour& b);
  BehaviourList& updateList() { return update_; }

 private:
  template <class S>
  static inline const char kTypeTag = 0;  // one address per system type
  template <class S>
  static constexpr int RankOf() {
    if constexpr (requires { S::kRank; }) {
      return static_cast<int>(S::kRank);
    } else {
      return static_cast<int>(SystemRank::Other);
    }
  }
  void Insert(std::unique_ptr<System> system, const void* tag, int rank);
  struct SystemEntry;
  void Place(const SystemEntry& entry);
  void RunStarts();
  template <class F>
  void ForEachSystem(const char* hook, F&& f);
  void DispatchApplicationEvent(bool pause, bool quit);

  EngineOptions options_;
  TimeState time_;
  RandomState random_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Scenes> scenes_;
  struct SystemEntry {
    const void* tag;
    int rank;
    System* system;
  };
  std::vector<SystemEntry> systems_;               // by rank, then by arrival
  std::vector<SystemEntry> arrivedSystems_;        // added during a hook, placed after it
  int walkingSystems_ = 0;
  std::vector<std::unique_ptr<System>> ownedSystems_;  // in order of creation
  mutable std::vector<std::pair<const void*, System*>> derivedLookups_;
  std::function<void(const System&, const char*)> hookJournal_;
  BehaviourList update_{0};
  BehaviourList lateUpdate_{1};
  BehaviourList physicsStep_{2};
  std::vector<Ref<Behaviour>> pendingStart_;
  struct PendingDestroy {
    Ref<Object> object;
    double dueTime;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  glm::dvec3 worldOffset_{0.0};
  void ApplyPause(bool wasPaused);
  bool platformPaused_ = false;
  bool playerPaused_ = false;
  bool quitRequested_ = false;
  Event<> quitting_;
  Event<> frameEnded_;
  Engine* previous_ = nullptr;
};

}  // namespace engine
