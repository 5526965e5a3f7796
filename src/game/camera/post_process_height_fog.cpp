/*
 * Passes each frame through the fog material, after handing it the matrix that leads from clip
 * space back to the world. OnStart must first find a camera, taken from the same object if none is
 * assigned, and ask it for a depth texture.
 */
#include "game/camera/post_process_height_fog.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"

void PostProcessHeightFog::Describe(engine::TypeBuilder& t) {
  t.Field("camera", &PostProcessHeightFog::camera);
  t.Field("material", &PostProcessHeightFog::material);
}

void PostProcessHeightFog::OnStart() {
  if (!camera) camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Warning("PostProcessHeightFog on '" + name() + "' has no camera");
    return;
  }
  // The flag is added with OR, so depth modes already requested on this camera are kept.
  camera->depthTextureMode |= engine::kDepthTextureDepth;
}

glm::mat4 PostProcessHeightFog::InverseViewProjection(const engine::Camera& camera) {
  const glm::mat4 view = camera.worldToCameraMatrix();
  const glm::mat4 projection = engine::Camera::GetGPUProjectionMatrix(camera.projectionMatrix(), true);
  // Projection times view takes world to clip space, so the inverse goes the other way.
  return glm::inverse(projection * view);
}

void PostProcessHeightFog::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  // Without a camera or material the frame still has to reach its destination.
  if (!camera || !material) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // Set anew for every image, before the blit that uses it, because the camera moves between
  // frames.
  material->SetMatrix("_Matrix_Inv_VP", InverseViewProjection(*camera));
  engine::Graphics::Blit(source, destination, material.get());
}
