#pragma once
// The OpenGL back-end of the renderer (GL 3.3 core or GL ES 3.0: shaders keep to the common subset
// and get their version line when loaded). Internal to the render library.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/material.h"
#include "engine/content/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/render_texture.h"

namespace engine {

class Camera;
struct RenderStats;

class GlRenderer {
 public:
  explicit GlRenderer(RenderStats& stats);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return ok_; }
  std::string description() const;

  void BeginFrame();
  void EndFrame();
  void ClearScreen();
  // Clears `target` (null = the screen) as the camera says and draws what it sees.
  void DrawScene(Camera& camera, RenderTexture* target);
  // The depth the next Blits offer as "_CameraDepthTexture" (null = none).
  void SetCameraDepth(RenderTexture* source) { cameraDepth_ = source; }
  void Blit(RenderTexture* source, RenderTexture* destination, const Material* material);
  void DrawOverlay(const std::vector<OverlayBatch>& batches, RenderTexture* target, int width, int height);
  bool ReadPixels(RenderTexture* source, int width, int height, std::vector<std::uint8_t>& out);

  struct Program;
  struct GpuMesh;
  struct GpuTexture;
  struct GpuTarget;

 private:
  Program* GetProgram(const std::string& shader);
  GpuMesh* GetMesh(const MeshPtr& mesh);
  unsigned GetTexture(const Texture* texture);
  GpuTarget* GetTarget(RenderTexture* texture);
  // Binds a texture's framebuffer (its size into width/height) or the screen's (sizes kept).
  void BindFramebufferOf(RenderTexture* target, int& width, int& height);
  void BindTarget(RenderTexture* target, int& width, int& height);
  bool BindMultisample(GpuTarget& target, int samples);
  void ApplyMaterial(Program& program, const Material* material, int firstUnit);
  void Collect(Camera& camera, const glm::mat4& viewProjection);
  void DrawShadows(Camera& camera);
  void DrawInstances(bool shadowPass, const glm::mat4& viewProjection, Camera* camera);
  void DrawSky(Camera& camera);
  void DrawParticles(Camera& camera, const glm::mat4& viewProjection);
  void DrawTransparent(Camera& camera, const glm::mat4& viewProjection);
  void CollectGarbage();

  RenderStats& stats_;
  bool ok_ = false;
  bool es_ = false;
  std::string version_;
  unsigned emptyVao_ = 0;
  unsigned instanceBuffer_ = 0;
  unsigned streamVao_ = 0;
  unsigned streamBuffer_ = 0;
  unsigned streamIndexBuffer_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned shadowFbo_ = 0;
  unsigned shadowTexture_ = 0;
  int shadowSize_ = 0;
  bool shadowValid_ = false;
  glm::mat4 shadowViewProjection_{1.0f};
  float shadowStrength_ = 0.0f;
  RenderTexture* cameraDepth_ = nullptr;
  int frame_ = 0;
  int maxSamples_ = 0;

  std::unordered_map<std::string, std::unique_ptr<Program>> programs_;
  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
  std::unordered_map<const RenderTexture*, std::unique_ptr<GpuTarget>> targets_;

  struct Item {
    GpuMesh* mesh;
    Program* program;
    unsigned texture;
    const Material* material;
    glm::mat4 model;
    glm::vec4 color;
    float distance;
    bool castShadows;
  };
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<Item> casters_;
  std::vector<float> instanceData_;
};

}  // namespace engine
