#pragma once
// The template cache: objects instantiated from templates under one root "Theater", which carries
// the pause component, so everything loaded here pauses together and goes away at once.
#include <string>

#include "brim/core/helper/pause_switch.h"
#include "brim/core/ui/toolkit_error.h"
#include "engine/core/scene_object.h"

namespace Brim::Core::Helper {

class Theater {
 public:
  static constexpr const char* kRootName = "Theater";

  // The component the root carries to pause what it holds: the game's own, handed in at start
  // (the toolkit knows only the switch it implements).
  template <class T>
  static void UsePauseComponent() {
    pauseMaker_ = [](engine::SceneObject& root) -> IPauseSwitch* { return &root.AddComponent<T>(); };
  }

  static engine::Ref<engine::SceneObject> theater;

  // Instantiates the template at `path` under the root and returns its component T.
  template <class T>
  static T& Load(const std::string& path) {
    engine::SceneObject& instance = InstantiateUnderRoot(path, "Prefab Not Found at: " + path);
    T* component = instance.GetComponent<T>();
    if (!component) throw ToolkitError("Not found");
    return *component;
  }
  static engine::SceneObject& LoadSceneObject(const std::string& path);
  static void AddToTheater(engine::SceneObject& go);
  static void Pause(bool pausing);
  static void ClearAll();
  static void ClearCache();

  // The root, made when first needed.
  static engine::SceneObject& SetUpTheater();
  static IPauseSwitch* pauseSwitch();

 private:
  using PauseMaker = IPauseSwitch* (*)(engine::SceneObject& root);
  static inline PauseMaker pauseMaker_ = nullptr;
  static engine::SceneObject& InstantiateUnderRoot(const std::string& path,
                                                   const std::string& missingMessage);
};

}  // namespace Brim::Core::Helper
