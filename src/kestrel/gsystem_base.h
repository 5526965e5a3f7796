#pragma once
// The system object: a scene singleton that owns the finger input manager and survives loads.
#include "kestrel/singleton_mono.h"

namespace Kestrel {

class InputManager;

class GSystemBase : public Internal::SingletonMono<GSystemBase> {
 public:
  engine::Ref<InputManager> inputManager;

  static void Describe(engine::TypeBuilder& t) { t.Field("inputManager", &GSystemBase::inputManager); }

  // Registers as the singleton, then initialises the input manager.
  void OnCreate() override;
};

}  // namespace Kestrel

// The concrete system object placed in the scene.
class GSystem : public Kestrel::GSystemBase {
 public:
  // The registered system object as a GSystem; none when there is none or it is another kind.
  static GSystem* instance();
};
