#pragma once
// Height fog as an image effect on the rendering camera: the frame is drawn again through a fog
// material that rebuilds each pixel's world position from the depth and "_Matrix_Inv_VP" and
// fogs it by height against "_FogHeight" (which the follow camera keeps 120 below the road).
#include "engine/content/material.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"

class PostProcessHeightFog : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Camera> camera;  // the camera it is attached to
  engine::MaterialPtr material;        // the height-fog material

  void OnStart() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

  // Inverse of (GPU projection x view) of `camera`, as the fog shader takes it.
  static glm::mat4 InverseViewProjection(const engine::Camera& camera);
};
