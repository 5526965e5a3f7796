#pragma once
// Builds, on demand, one interface canvas for screens loaded from templates, limited to a maximum
// aspect ratio (LimitedCanvas), and loads resources for screens. Missing content raises
// ToolkitError with the toolkit's fixed messages.
#include <glm/glm.hpp>
#include <string>

#include "brim/core/ui/limited_canvas.h"
#include "brim/core/ui/toolkit_error.h"
#include "engine/content/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Brim::Core::UI {

class ScreenLoader {
 public:
  static constexpr const char* kCanvasTemplate = "Brim/Canvas";
  static constexpr const char* kBackgroundTemplate = "Brim/Background";

  // Handed to the limited canvas when it is built.
  static float maxAspectRatio;
  static engine::Ref<LimitedCanvas> limitedCanvas;
  static engine::Ref<engine::SceneObject> background;
  static engine::Ref<engine::Camera> camera;

  // The resource at `path`: an object template (engine::SceneObject), a material or a JSON asset.
  template <class T>
  static auto Load(const std::string& path);
  // Builds the canvas if needed, instantiates the template at `path` into slot `slot` and returns
  // its component T (null when it has none).
  template <class T>
  static T* Load(const std::string& path, int slot) {
    engine::SceneObject& instance = InstantiateTemplate(path, path + " doesn't exist");
    limitedCanvas->Insert(instance, slot);
    return instance.GetComponent<T>();
  }
  // Builds the canvas if needed and instantiates the template at `path` off the canvas.
  template <class T>
  static T& LoadElement(const std::string& path) {
    engine::SceneObject& instance = InstantiateTemplate(path, path + " doesn't exist");
    T* component = instance.GetComponent<T>();
    if (!component) throw ToolkitError("Not found");
    return *component;
  }

  static void SetUpCanvas();
  static void Reset2D();
  static engine::Canvas* GetCanvas();
  static engine::Camera* GetCamera() { return camera.get(); }
  static void SetCameraBackgroundColor(const glm::vec4& color);
  static void SetMaxAspectRatio(float ratio) { maxAspectRatio = ratio; }
  static glm::vec2 CanvasRefRez();
  static glm::vec2 CanvasSize();
  static glm::vec3 CanvasScale();

  // Back to the start-up state (a fresh engine calls this).
  static void ResetStatics();

 private:
  static engine::SceneObject& InstantiateTemplate(const std::string& path, const std::string& missingMessage);
  static void RequireNonEmpty(const std::string& path) {
    if (path.empty()) throw ToolkitError("Path Not found " + path);
  }
};

template <class T>
auto ScreenLoader::Load(const std::string& path) {
  RequireNonEmpty(path);
  if constexpr (std::is_same_v<T, engine::SceneObject>) {
    const engine::SceneObject* prototype = engine::Resources::LoadTemplate(path);
    if (!prototype) throw ToolkitError("Path Not found " + path);
    return prototype;
  } else if constexpr (std::is_same_v<T, engine::Material>) {
    engine::MaterialPtr material = engine::Resources::LoadMaterial(path);
    if (!material) throw ToolkitError("Path Not found " + path);
    return material;
  } else {
    static_assert(std::is_same_v<T, nlohmann::json>, "ScreenLoader::Load reads templates, materials or JSON");
    auto json = engine::Resources::LoadJson(path);
    if (!json) throw ToolkitError("Path Not found " + path);
    return *json;
  }
}

}  // namespace Brim::Core::UI
