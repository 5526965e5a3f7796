#pragma once
// The scene's light: one directional light (the sun) plus ambient and sky colours, which live in
// RenderSettings because they belong to the whole frame rather than to an object.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Light : public Component {
 public:
  static void Describe(TypeBuilder& t);

  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 0.75f;
  bool shadows = true;
  float shadowStrength = 0.55f;

  // Direction the light travels in world space (the object's forward axis).
  glm::vec3 direction() const;

  // The first enabled light, or null.
  static Light* main();

  ~Light() override;
  void OnEnable() override;
  void OnDisable() override;
};

struct RenderSettings {
  glm::vec4 ambientSky{0.62f, 0.70f, 0.82f, 1.0f};     // ambient from above
  glm::vec4 ambientGround{0.42f, 0.38f, 0.40f, 1.0f};  // ambient from below
  float ambientIntensity = 0.7f;
  glm::vec4 skyTop{0.33f, 0.58f, 0.90f, 1.0f};
  glm::vec4 skyHorizon{0.80f, 0.90f, 0.98f, 1.0f};
  glm::vec4 skyBottom{0.70f, 0.80f, 0.92f, 1.0f};
  // The shadow map covers a square this wide around the focus ahead of the camera (where the
  // rider is), at shadowMapSize texels across (shadowMapSizeOnSoftware on a software rasteriser,
  // where every texel of the map is drawn on the CPU).
  float shadowDistance = 40.0f;
  int shadowMapSize = 1024;
  int shadowMapSizeOnSoftware = 768;
  // Samples per pixel for the scene (0 or 1 = off). Software rasterisers draw without unless
  // antiAliasingOnSoftware is set; SKYWHEEL_ANTIALIASING=N (0 = off) overrides both.
  int antiAliasing = 4;
  bool antiAliasingOnSoftware = false;
  // The 3D scene drawn at this fraction of the screen's pixels and stretched onto it (the
  // interface is always drawn at full size); SKYWHEEL_RENDER_SCALE overrides both. Off by
  // default: at 0.8 a software rasteriser saves about a tenth of the frame for a softer picture.
  float renderScale = 1.0f;
  float renderScaleOnSoftware = 1.0f;

  static RenderSettings& Get();
  static void Reset();
};

}  // namespace engine
