#pragma once
// A camera component: projection, what it draws (culling mask), how it clears, where it draws
// (the screen or a render texture) and in which order among other cameras.
//
// The world looks along +z; GL looks along -z. The view matrix flips z so a camera's forward axis
// becomes GL's viewing direction, and the projection is the usual GL one (depth -1..1).
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Bits of Camera::depthTextureMode.
enum DepthTextureMode : std::uint32_t {
  kDepthTextureNone = 0,
  kDepthTextureDepth = 1u << 0,
  kDepthTextureDepthNormals = 1u << 1,
  kDepthTextureMotionVectors = 1u << 2,
};

class Camera : public Component {
 public:
  static void Describe(TypeBuilder& t);

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  std::uint32_t depthTextureMode = kDepthTextureNone;
  RenderTexturePtr targetTexture;  // null = the screen
  float depth = 0.0f;              // lower draws first

  // Width / height of what it draws into.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // World to camera (GL view space: looking down -z).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 cameraToWorldMatrix() const;
  glm::mat4 projectionMatrix() const;
  // The projection as the back-end uses it. GL keeps depth in -1..1 and render textures bottom-up
  // like the screen, so no conversion is needed there; other back-ends would flip y or remap z.
  static glm::mat4 GetGPUProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture);

  // World point -> pixels (origin bottom-left, z = distance along the view).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // Pixels (z = distance from the camera) -> world point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

  // Renders this camera now (even when disabled), as a frame would.
  void Render();

  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();
  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
