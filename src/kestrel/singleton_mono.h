#pragma once
// One instance per type for long-lived managers placed in the scene: the first one created wins,
// survives scene loads (when it is a root object), and removes the copies later scenes bring along.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/static_reset.h"
#include "engine/core/world.h"

namespace Kestrel::Internal {

template <class T>
class SingletonMono : public engine::Behaviour {
 public:
  // The registered instance; when there is none, the first active T found in the loaded scenes.
  static T* instance() {
    RegisterReset();
    if (!singleton) singleton = engine::FindObjectOfType<T>();
    return singleton.get();
  }

  // Registration when created. Derived types that extend it call this first.
  void OnCreate() override {
    RegisterReset();
    T* self = static_cast<T*>(this);
    if (!singleton || singleton.get() == self) {
      singleton = self;
      if (!sceneObject().parent()) engine::KeepAcrossSceneLoads(sceneObject());
    } else {
      engine::Destroy(&sceneObject());
    }
    engine::Ref<SingletonMono> me(this);
    levelLoaded_ = engine::Engine::Current().scenes().sceneLoaded().Subscribe(
        [me](engine::Scene& scn, engine::LoadSceneMode mode) {
          if (me) me->OnEventLevelWasLoaded(scn, mode);
        });
  }

  void OnDestroy() override { levelLoaded_.Dispose(); }

  // After a scene load: every other active T is destroyed at once, so the first one keeps serving.
  virtual void OnEventLevelWasLoaded(engine::Scene& /*scn*/, engine::LoadSceneMode /*mode*/) {
    for (T* other : engine::FindObjectsOfType<T>()) {
      if (other != singleton.get()) engine::DestroyImmediate(&other->sceneObject());
    }
  }

 protected:
  static inline engine::Ref<T> singleton;

 private:
  static void RegisterReset() {
    engine::StaticResets::Add(&singleton, [] { singleton.reset(); });
  }
  engine::Disposable levelLoaded_;
};

// A plain class with one instance, made with its default constructor on first use.
template <class T>
class Singleton {
 public:
  static T& instance() {
    static T singleton;
    return singleton;
  }
};

}  // namespace Kestrel::Internal
