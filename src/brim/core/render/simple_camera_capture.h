#pragma once
// One still picture of the scene into a new texture: a disabled camera on its own object,
// configured with chained setters, rendered on request.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/content/texture.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace Brim::Core {

class SimpleCameraCapture {
 public:
  SimpleCameraCapture();

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::SceneObject> container;  // "SimpleCameraCapture"
  int renderTextureSize = 1024;

  SimpleCameraCapture& SetBackgroundColor(const glm::vec4& color);
  SimpleCameraCapture& SetClearFlags(engine::CameraClearFlags flags);
  SimpleCameraCapture& SetPosition(const glm::vec3& position, bool local);
  SimpleCameraCapture& SetRotation(const glm::vec3& rotation, bool local);
  SimpleCameraCapture& SetParent(engine::SceneObject* parent);
  SimpleCameraCapture& SetCullingMask(const std::vector<std::string>& layers);
  SimpleCameraCapture& SetCameraRenderMode(bool orthographic, float orthographicSize);

  // Renders once and returns the picture (renderTextureSize square). Null once disposed.
  engine::TexturePtr Capture();
  void Dispose();
};

}  // namespace Brim::Core
