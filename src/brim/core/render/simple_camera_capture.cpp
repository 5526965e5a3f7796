/*
 * Takes still pictures of the scene with a camera of its own. The constructor makes the camera
 * switched off, the chainable setters aim and configure it, and Capture renders once into a
 * temporary target and copies the pixels into a new texture. Setters and Capture check that the
 * camera or its object still exists, and Dispose destroys that object.
 */
#include "brim/core/render/simple_camera_capture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/layer_mask.h"
#include "engine/render/render_system.h"

namespace Brim::Core {

SimpleCameraCapture::SimpleCameraCapture() {
  engine::SceneObject& o = engine::CreateObject("SimpleCameraCapture");
  auto& c = o.AddComponent<engine::Camera>();
  // Kept disabled outside Capture, so it does not draw along with the game's other cameras.
  c.SetEnabled(false);
  container = &o;
  camera = &c;
}

SimpleCameraCapture& SimpleCameraCapture::SetBackgroundColor(const glm::vec4& color) {
  // With the camera gone the call changes nothing but still returns the object, so a chain of
  // setters can go on.
  if (camera) camera->backgroundColor = color;
  return *this;
}

SimpleCameraCapture& SimpleCameraCapture::SetClearFlags(engine::CameraClearFlags flags) {
  if (camera) camera->clearFlags = flags;
  return *this;
}

SimpleCameraCapture& SimpleCameraCapture::SetPosition(const glm::vec3& position, bool local) {
  if (!container) return *this;
  if (local) {
    container->transform().SetLocalPosition(position);
  } else {
    container->transform().SetPosition(position);
  }
  return *this;
}

SimpleCameraCapture& SimpleCameraCapture::SetRotation(const glm::vec3& rotation, bool local) {
  if (!container) return *this;
  if (local) {
    container->transform().SetLocalEulerAngles(rotation);
  } else {
    container->transform().SetEulerAngles(rotation);
  }
  return *this;
}

SimpleCameraCapture& SimpleCameraCapture::SetParent(engine::SceneObject* parent) {
  if (container) container->SetParent(parent);
  return *this;
}

SimpleCameraCapture& SimpleCameraCapture::SetCullingMask(const std::vector<std::string>& layers) {
  if (!camera) return *this;
  // The mask is built from zero and replaces the old one: layers 3 and 5 give 8 + 32 = 40, and an
  // empty list gives 0.
  std::uint32_t mask = 0;
  for (const auto& name : layers) {
    const int layer = engine::LayerMask::NameToLayer(name);
    if (layer < 0) {
      engine::Log::Warning("SimpleCameraCapture: no layer named '" + name + "'");
      // Skipped because shifting by a negative number is undefined; the other names still count.
      continue;
    }
    mask |= 1u << layer;
  }
  camera->cullingMask = mask;
  return *this;
}

SimpleCameraCapture& SimpleCameraCapture::SetCameraRenderMode(bool orthographic, float orthographicSize) {
  if (camera) {
    camera->orthographic = orthographic;
    camera->orthographicSize = orthographicSize;
  }
  return *this;
}

engine::TexturePtr SimpleCameraCapture::Capture() {
  if (!camera) return nullptr;
  // A size of zero or less becomes 1, so neither texture is created without pixels.
  const int size = std::max(1, renderTextureSize);
  camera->SetEnabled(true);
  auto target = std::make_shared<engine::RenderTexture>(size, size, 24);
  camera->targetTexture = target;
  camera->Render();

  auto picture = std::make_shared<engine::Texture>(size, size);
  picture->name = "SimpleCameraCapture";
  // The active target is shared state, so it is remembered here and put back once the pixels are
  // read.
  engine::RenderTexture* previous = engine::RenderTexture::active();
  engine::RenderTexture::SetActive(target.get());
  if (!engine::Graphics::ReadPixels(*picture) && picture->pixels().empty()) {
    // No renderer at all: still a picture of the promised size.
    picture->SetPixels(size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0));
  }
  engine::RenderTexture::SetActive(previous);

  // The camera lets go of the target before it is released, and ends disabled as it began, so
  // Capture can be called again.
  camera->targetTexture = nullptr;
  camera->SetEnabled(false);
  target->Release();
  return picture;
}

void SimpleCameraCapture::Dispose() {
  // The camera is a component of this object and goes with it.
  if (container) engine::Destroy(container.get());
}

}  // namespace Brim::Core
