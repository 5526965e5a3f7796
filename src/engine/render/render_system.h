#pragma once
// The renderer as an engine system: every frame it draws each enabled camera in depth order, runs
// the camera's image effects (OnRenderImage) and draws the interface overlays.
//
// Two back-ends: OpenGL (a GL 3.3 core or ES 3.0 context must be current when it is made) and a
// null one for headless runs and tests, which walks the same steps — cameras, image effects,
// overlays — without drawing, so game logic that hangs off rendering behaves the same.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace engine {

class Material;
class Texture;
class GlRenderer;

enum class RenderBackend { Null, OpenGL };

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int cameras = 0;
  int imageEffects = 0;  // OnRenderImage calls
  int blits = 0;
  int overlayBatches = 0;
  int shadowPasses = 0;
};

class RenderSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Render;
  explicit RenderSystem(RenderBackend backend = RenderBackend::Null);
  ~RenderSystem() override;

  RenderBackend backend() const { return backend_; }
  // "null", or the GL version and renderer strings.
  std::string description() const;

  void Render() override;
  void Shutdown() override;

  // The GL context was lost and a new one is current (a browser restored it): every GPU resource
  // is made again from the CPU side (meshes, pictures re-read from their files, shaders) as it is
  // next drawn. False when the new context cannot be drawn with.
  bool RebuildDevice();

  // One camera now, into its target (used by Camera::Render).
  void RenderCamera(Camera& camera);
  // A full-screen pass: `source` into `destination` (null = the screen) through `material`
  // (null = a plain copy).
  void Blit(RenderTexture* source, RenderTexture* destination, const Material* material);
  // Reads `source` (null = the screen) into `out` as RGBA8, rows bottom-up. False without pixels
  // (the null back-end fills `out` with transparent black of the right size and returns false).
  bool ReadPixels(RenderTexture* source, Texture& out);
  // The screen as opaque RGBA8, rows bottom-up.
  bool ReadScreen(std::vector<std::uint8_t>& rgba, int& width, int& height);

  // Render textures lent for the length of a frame's image effects.
  RenderTexture* GetTemporary(int width, int height, int depthBits);
  void ReleaseTemporary(RenderTexture* texture);

  // Counts of the last whole frame (and of the frame being drawn, while drawing).
  const RenderStats& lastFrame() const { return last_; }
  const RenderStats& current() const { return stats_; }
  int framesRendered() const { return frames_; }

  // Every shader and variant compiled and linked through the GL back-end (see GlRenderer); the
  // programs built, or -1 when there is no GL back-end to build them with.
  int CheckShaders(std::vector<std::string>& faults);

  // The renderer of the running engine, or null.
  static RenderSystem* Current();

 private:
  void RenderCameraInternal(Camera& camera);
  // The scene of a camera with image effects is drawn when the first effect uses it: a pass that
  // the scene's shaders can draw themselves is then folded into the scene, with no texture between.
  void DrawPendingScene();
  void DrawOverlays(const Camera* camera, RenderTexture* target, int width, int height);

  RenderBackend backend_;
  std::unique_ptr<GlRenderer> gl_;
  RenderStats stats_;
  RenderStats last_;
  int frames_ = 0;
  struct Temporary {
    RenderTexturePtr texture;
    bool inUse = false;
    int lastFrame = 0;
  };
  std::vector<Temporary> temporaries_;
  Ref<Camera> pendingCamera_;
  RenderTexture* pendingSource_ = nullptr;
};

// The calls image effects and tools make on the running renderer.
class Graphics {
 public:
  static void Blit(RenderTexture* source, RenderTexture* destination, const Material* material = nullptr);
  // Copies the active render texture (RenderTexture::active(); null = the screen) into `out`.
  static bool ReadPixels(Texture& out);
};

}  // namespace engine
