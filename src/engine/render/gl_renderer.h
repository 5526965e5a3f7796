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
  // The GL context is gone (a browser lost it): lets every GL name go without deleting any, so
  // that this renderer can be destroyed and a new one built on the next context.
  void ForgetContext();
  std::string description() const;

  void BeginFrame();
  void EndFrame();
  void ClearScreen();
  // Clears `target` (null = the screen) as the camera says and draws what it sees.
  void DrawScene(Camera& camera, RenderTexture* target);
  // The same with the full-screen pass `pass` drawn by the scene's own shaders as they go (its
  // shader names the define they take in its .json, "foldsInto"). False, with nothing drawn, when
  // the pass cannot fold or a shader in view does not know it: then draw the scene and Blit.
  bool DrawSceneFolded(Camera& camera, RenderTexture* target, const Material& pass);
  // Samples per pixel the scene is drawn with on this device (0 = none).
  int sceneSamples() const;
  // The fraction of the screen's size the scene is drawn at on this device (1 = full).
  float sceneScale() const;
  // The depth the next Blits offer as "_CameraDepthTexture" (null = none).
  void SetCameraDepth(RenderTexture* source) { cameraDepth_ = source; }
  void Blit(RenderTexture* source, RenderTexture* destination, const Material* material);
  void DrawOverlay(const std::vector<OverlayBatch>& batches, RenderTexture* target, int width, int height);
  bool ReadPixels(RenderTexture* source, int width, int height, std::vector<std::uint8_t>& out);
  // Compiles and links every shader under Shaders/ and every variant of it the renderer can ask
  // for, the way drawing would; adds a fault for each that fails. Returns the programs built.
  int CheckShaders(std::vector<std::string>& faults);

  struct Program;
  struct GpuMesh;
  struct GpuTexture;
  struct GpuTarget;

 private:
  // A shader's texts and settings, read once; it is compiled only when first drawn with (Build),
  // since a program a software rasteriser compiles costs it about a megabyte for good.
  Program* GetProgram(const std::string& shader);
  // `base` with the defines of `flags` it uses (kTextured, kShadows, kFolded), built; `base` when
  // the variant does not compile.
  Program* Variant(Program* base, unsigned flags);
  Program* Describe(const std::string& shader, const std::string& defines);
  // Compiles and links on the first call; false when the program cannot be drawn with.
  bool Build(Program& program);
  void ApplyFold(Program& program);
  void PointInstances(GpuMesh& mesh, unsigned buffer);
  GpuMesh* GetMesh(const MeshPtr& mesh);
  unsigned GetTexture(const Texture* texture);
  GpuTarget* GetTarget(RenderTexture* texture);
  // Binds a texture's framebuffer (its size into width/height) or the screen's (sizes kept).
  void BindFramebufferOf(RenderTexture* target, int& width, int& height);
  void BindTarget(RenderTexture* target, int& width, int& height);
  bool BindMultisample(GpuTarget& target, int samples);
  // Binds the buffer the screen's scene is drawn into at `scale` (its size into width/height).
  bool BindScaled(float scale, int& width, int& height);
  // The scene drawn at a render scale (`width` x `height`) stretched over the whole screen.
  void StretchScaledOntoScreen(int width, int height);
  void DrawFullScreenTriangle();
  void DrawSceneInto(Camera& camera, RenderTexture* target, const glm::mat4& viewProjection);
  void ApplyMaterial(Program& program, const Material* material, int firstUnit);
  void Collect(Camera& camera, const glm::mat4& viewProjection);
  void DrawShadows(Camera& camera);
  void DrawInstances(bool shadowPass, const glm::mat4& viewProjection, Camera* camera);
  void DrawSky(Camera& camera);
  void DrawParticles(Camera& camera, const glm::mat4& viewProjection);
  void DrawTransparent(Camera& camera, const glm::mat4& viewProjection);
  void CollectGarbage();
  // Lets the shader compiler's working memory go (megabytes on a software rasteriser) once no
  // program has been built for a while; a later build brings it back.
  void ReleaseCompiler();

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
  int builtAt_ = -1;  // frame of the last program built since the compiler was let go (-1 = none)
  int maxSamples_ = 0;
  bool software_ = false;
  // The pass being folded into this scene (null = none) and the shader it came from.
  const Material* foldPass_ = nullptr;
  Program* foldProgram_ = nullptr;
  float foldTop_ = 0.0f;  // what lies wholly above this height is left out of the folded pass
  std::unique_ptr<GpuTarget> screenTwin_;    // multisampled buffer resolved into the screen
  std::unique_ptr<GpuTarget> scaledScreen_;  // the scene at a render scale, stretched onto the screen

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
    bool inShadowMap;  // within the shadow map's box: looks its shadow up
    float lowest;      // world height of its lowest point
    bool fogged;       // reached by the folded pass
    float nearest;     // distance from the camera to its bounding sphere, for front-to-back order
  };
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<Item> casters_;
  std::vector<Item> scratch_;
  std::vector<float> instanceData_;
  // Runs of items drawn by one instanced call.
  struct Batch {
    std::size_t begin, end;
    float nearest;
  };
  std::vector<Batch> batches_;
  // Each batch keeps its own instance buffer, uploaded only when its contents change.
  struct BatchKey {
    const void* mesh;
    const void* program;
    unsigned texture;
    bool shadowPass;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const;
  };
  struct InstanceCache {
    unsigned buffer = 0;
    std::vector<float> data;
    int lastFrame = 0;
  };
  std::unordered_map<BatchKey, InstanceCache, BatchKeyHash> instances_;
};

}  // namespace engine
