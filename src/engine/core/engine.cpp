/*
 * Runs the frame loop: it advances the clock, then takes systems and behaviours through input,
 * starts, fixed physics steps, update, scheduler, late update, render and end-of-frame work in a
 * set order. Systems are walked by rank, while enabled behaviours sit in lists for the update
 * callbacks they override. Both kinds of list tolerate changes during a walk: new systems are held
 * back, and removed behaviours leave null holes. Starts and destroys are queued through Refs and
 * checked again when their turn comes.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/static_reset.h"
#include "engine/core/world_shift.h"

namespace engine {

namespace {
Engine* current = nullptr;
}

// previous_ takes the old current engine before the body replaces it, so engines nest like a stack
// and must be destroyed in reverse order of creation.
Engine::Engine(EngineOptions options)
    : options_(options),
      random_(options.seed),
      scheduler_(std::make_unique<Scheduler>()),
      scenes_(),
      previous_(current) {
  // Set before the resets and Scenes run, so Current() already gives this engine to whatever they
  // call; scenes() is usable only after the last line.
  current = this;
  // A new engine is a new launch: statics of the game and toolkit start clean.
  StaticResets::RunAll();
  Screen::Reset();
  scenes_ = std::make_unique<Scenes>();
}

Engine::~Engine() {
  // Shutdown runs while scenes are still loaded, and current is restored last, so teardown code
  // can still reach this engine.
  ForEachSystem("Shutdown", [&](System& s) { s.Shutdown(); });
  scenes_->UnloadAll();
  scenes_.reset();
  pendingDestroy_.clear();
  pendingStart_.clear();
  // Systems go in reverse order of creation: later ones may use earlier ones.
  systems_.clear();
  arrivedSystems_.clear();
  derivedLookups_.clear();
  while (!ownedSystems_.empty()) ownedSystems_.pop_back();
  scheduler_.reset();
  current = previous_;
}

Engine& Engine::Current() {
  assert(current && "no engine is running");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

// Systems may add systems from inside a hook (a lazily made one): walk by index, and a system
// added during the walk takes part from the next hook on.
template <class F>
void Engine::ForEachSystem(const char* hook, F&& f) {
  ++walkingSystems_;
  if (hookJournal_) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
      hookJournal_(*systems_[i].system, hook);
      f(*systems_[i].system);
    }
  } else {
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
  }
  // Only the outermost walk places arrivals. Inserting a lower rank mid-walk would shift entries
  // up and call the system at the current index twice.
  if (--walkingSystems_ == 0 && !arrivedSystems_.empty()) [[unlikely]] {
    auto arrived = std::move(arrivedSystems_);
    arrivedSystems_.clear();
    for (const SystemEntry& e : arrived) Place(e);
  }
}

void Engine::Insert(std::unique_ptr<System> system, const void* tag, int rank) {
  const SystemEntry entry{tag, rank, system.get()};
  ownedSystems_.push_back(std::move(system));
  // A failed lookup is remembered as null, which the new system may now satisfy.
  derivedLookups_.clear();
  // Added from inside a hook (a system made on first use): it takes part from the next hook on,
  // and the list being walked stays as it is.
  if (walkingSystems_ > 0) {
    arrivedSystems_.push_back(entry);
  } else {
    Place(entry);
  }
}

// With ranks 100, 300, 300, 1000, a new 300 goes to index 3.
void Engine::Place(const SystemEntry& entry) {
  // After every system of the same or a lower rank: equals keep the order they came in.
  auto at = std::upper_bound(systems_.begin(), systems_.end(), entry.rank,
                             [](int r, const SystemEntry& e) { return r < e.rank; });
  systems_.insert(at, entry);
}

std::vector<System*> Engine::systems() const {
  std::vector<System*> out;
  for (const auto& e : systems_) out.push_back(e.system);
  // Held-back systems come last here whatever their rank, until they are placed.
  for (const auto& e : arrivedSystems_) out.push_back(e.system);
  return out;
}

// --- behaviour lists ---

void BehaviourList::Add(Behaviour& b) {
  // A slot of 0 or more means already listed. Appending during a walk is fine: ForEach fixed its
  // count beforehand, so the newcomer is first called in the next walk.
  if (b.listSlot_[kind_] >= 0) return;
  b.listSlot_[kind_] = static_cast<int>(items_.size());
  items_.push_back(&b);
}

void BehaviourList::Remove(Behaviour& b) {
  const int slot = b.listSlot_[kind_];
  if (slot < 0) return;
  // Erasing would move later items under a running walk. Removing B from A, B, C leaves A, null,
  // C, and compaction later gives C slot 1.
  items_[static_cast<std::size_t>(slot)] = nullptr;
  b.listSlot_[kind_] = -1;
  ++holes_;
  if (walking_ == 0) Compact();
}

void BehaviourList::Compact() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (Behaviour* b = items_[i]) {
      b->listSlot_[kind_] = static_cast<int>(out);
      // out never passes i, so no unread item is overwritten, and order is kept.
      items_[out++] = b;
    }
  }
  items_.resize(out);
  holes_ = 0;
}

void Engine::OnBehaviourEnabled(Behaviour& b) {
  const std::uint32_t mask = b.type().callbackMask;
  if (mask & kCallbackUpdate) update_.Add(b);
  if (mask & kCallbackLateUpdate) lateUpdate_.Add(b);
  if (mask & kCallbackPhysicsStep) physicsStep_.Add(b);
  // The flag keeps a behaviour that is toggled before its start from being queued twice.
  if (!b.started_ && !b.pendingStart_) {
    b.pendingStart_ = true;
    pendingStart_.emplace_back(&b);
  }
}

void Engine::OnBehaviourDisabled(Behaviour& b) {
  update_.Remove(b);
  lateUpdate_.Remove(b);
  physicsStep_.Remove(b);
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  // Behaviours enabled by an OnStart go into the fresh list and start next frame; until then the
  // started_ checks in Frame skip them.
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& ref : pending) {
    Behaviour* b = ref.get();
    if (!b) continue;
    b->pendingStart_ = false;
    if (b->started_) continue;
    if (!b->isActiveAndEnabled()) continue;  // starts when it is next enabled
    // Set before the call, so an OnStart that disables and re-enables its own behaviour does not
    // queue it again.
    b->started_ = true;
    b->OnStart();
  }
}

// --- the frame ---

void Engine::Frame(double realDeltaSeconds) {
  const double realDt = realDeltaSeconds < 0 ? options_.frameStep : realDeltaSeconds;
  TimeState& t = time_;
  ++t.frameCount;
  // With a maximum of 0.1, a 0.5 s stall moves unscaledTime by 0.1 but realtimeSinceStartup by
  // 0.5.
  const double clamped = std::min(realDt, static_cast<double>(t.maximumDeltaTime));
  t.unscaledDeltaTime = static_cast<float>(clamped);
  // A paused frame keeps the game where it is: the time it took is real time only.
  t.deltaTime = applicationPaused() ? 0.0f : static_cast<float>(clamped * t.timeScale);
  t.unscaledTime += clamped;
  t.realtimeSinceStartup += realDt;
  t.time += t.deltaTime;

  // 1. input
  ForEachSystem("BeginFrame", [&](System& s) { s.BeginFrame(); });
  // 2. starts
  RunStarts();
  // 3. physics at a fixed step
  t.physicsAccumulator += t.deltaTime;
  const double step = t.fixedDeltaTime;
  // The remainder carries over: at a step of 0.02, frames of 1/60 s run 0, 1, 1 steps, leaving
  // 0.01. The 1e-9 absorbs rounding, and step > 0 prevents an endless loop.
  while (t.physicsAccumulator + 1e-9 >= step && step > 0) {
    t.physicsAccumulator -= step;
    t.fixedTime += step;
    t.inPhysicsStep = true;
    physicsStep_.ForEach([](Behaviour& b) {
      if (b.started_) b.OnPhysicsStep();
    });
    ForEachSystem("PhysicsStep", [&](System& s) { s.PhysicsStep(static_cast<float>(step)); });
    t.inPhysicsStep = false;
  }
  // 4. update
  update_.ForEach([](Behaviour& b) {
    if (b.started_) b.OnUpdate();
  });
  // 5. routines, delayed calls, tweens
  scheduler_->Run(t);
  ForEachSystem("AfterUpdate", [&](System& s) { s.AfterUpdate(); });
  // 6. late update
  lateUpdate_.ForEach([](Behaviour& b) {
    if (b.started_) b.OnLateUpdate();
  });
  // 7. render
  ForEachSystem("Render", [&](System& s) { s.Render(); });
  // 8. end of frame
  RunPendingDestroys();
  scenes_->ProcessPendingLoad();
  ForEachSystem("EndFrame", [&](System& s) { s.EndFrame(); });
  frameEnded_.Raise();
}

void Engine::StepFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Frame();
}

void Engine::StepSeconds(double seconds) {
  // Counts game time, so while paused or at zero time scale only a resume or a quit ends the loop.
  const double end = time_.time + seconds - 1e-9;
  while (time_.time < end && !quitRequested_) Frame();
}

void Engine::ShiftWorld(const glm::vec3& delta) {
  if (delta == glm::vec3(0.0f)) return;
  for (Transform* t : WorldShiftTargets(*scenes_)) t->ShiftWorldPosition(delta);
  ForEachSystem("ShiftWorld", [&](System& s) { s.ShiftWorld(delta); });
  // Collected first, because a handler may destroy objects or change component lists. The cast
  // holds since only types derived from Behaviour get this mask bit.
  std::vector<Ref<Behaviour>> told;
  scenes_->VisitObjects(
      [&](SceneObject& o) {
        for (const auto& c : o.components()) {
          if (c->type().callbackMask & kCallbackWorldShift)
            told.emplace_back(static_cast<Behaviour*>(c.get()));
        }
      },
      true);
  for (auto& ref : told) {
    if (Behaviour* b = ref.get()) b->OnWorldShift(delta);
  }
  worldOffset_ += glm::dvec3(delta);
}

void Engine::QueueDestroy(Object& object, double delaySeconds) {
  // Due in game time, so a pause also holds up delayed destroys; negative delays count as zero.
  pendingDestroy_.push_back({Ref<Object>(&object), time_.time + std::max(0.0, delaySeconds)});
}

void Engine::RunPendingDestroys() {
  if (pendingDestroy_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : pendingDestroy_) {
    (p.dueTime <= time_.time + 1e-9 ? due : later).push_back(std::move(p));
  }
  // Put back before destroying, so destroys queued by an OnDestroy are kept for the next pass.
  pendingDestroy_ = std::move(later);
  for (auto& p : due) {
    Object* o = p.object.get();
    if (!o) continue;
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
      SceneObject::DestroyNow(*so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      SceneObject::DestroyComponentNow(*c);
    }
  }
}

void Engine::DispatchApplicationEvent(bool pause, bool quit) {
  // Refs let a handler destroy another listed behaviour, which is then skipped.
  std::vector<Ref<Behaviour>> all;
  scenes_->VisitObjects([&](SceneObject& o) {
    for (auto& c : o.components()) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) all.emplace_back(b);
    }
  });
  for (auto& r : all) {
    if (!r) continue;
    if (quit) {
      r->OnApplicationQuit();
    } else {
      r->OnApplicationPause(pause);
    }
  }
}

void Engine::SetApplicationPaused(bool paused) {
  const bool was = applicationPaused();
  platformPaused_ = paused;
  ApplyPause(was);
}

void Engine::SetPlayerPaused(bool paused) {
  // If the platform already paused, was and the new state are both true, so ApplyPause raises
  // nothing.
  const bool was = applicationPaused();
  playerPaused_ = paused;
  ApplyPause(was);
}

void Engine::ApplyPause(bool wasPaused) {
  const bool paused = applicationPaused();
  if (paused == wasPaused) return;
  ForEachSystem("ApplicationPause", [&](System& s) { s.ApplicationPause(paused); });
  DispatchApplicationEvent(paused, false);
  ForEachSystem("AfterApplicationPause", [&](System& s) { s.AfterApplicationPause(paused); });
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Set first, so a Quit from within a quit handler returns at once. The current frame still runs
  // to its end.
  quitRequested_ = true;
  DispatchApplicationEvent(false, true);
  quitting_.Raise();
}

}  // namespace engine
