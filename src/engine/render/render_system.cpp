/*
 * Walks the frame: cameras by depth, each with its image effects and its own overlays, then the
 * overlays tied to no camera. The scene of a camera with effects is only noted as pending at
 * first; the first Blit or ReadPixels an effect makes settles it, either folded into that pass or
 * drawn into its texture. Without a GL renderer the same path runs and counts, and just the calls
 * through gl_ drop out. Textures between effects come from a pool that outlives the frame.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/content/material.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/overlay.h"

namespace engine {

namespace {
// Held weakly: a render texture freed while active reads as the screen, never as freed memory.
Ref<RenderTexture> activeTexture;
}  // namespace

RenderTexture* RenderTexture::active() { return activeTexture.get(); }
void RenderTexture::SetActive(RenderTexture* texture) { activeTexture = texture; }

RenderSystem::RenderSystem(RenderBackend backend) : backend_(backend) {
  if (backend_ == RenderBackend::OpenGL) {
    gl_ = std::make_unique<GlRenderer>(stats_);
    // A failed set-up becomes the null back-end, so the other methods need only test gl_, and
    // RebuildDevice will refuse to try again.
    if (!gl_->ok()) {
      Log::Error("Renderer: OpenGL set-up failed; drawing nothing");
      gl_.reset();
      backend_ = RenderBackend::Null;
    }
  }
}

// Defined here because the header only forward-declares GlRenderer, and unique_ptr needs the full
// type to delete it.
RenderSystem::~RenderSystem() = default;

int RenderSystem::CheckShaders(std::vector<std::string>& faults) {
  return gl_ ? gl_->CheckShaders(faults) : -1;
}

std::string RenderSystem::description() const { return gl_ ? gl_->description() : "null"; }

RenderSystem* RenderSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Shutdown() {
  temporaries_.clear();
  activeTexture.reset();
}

void RenderSystem::Render() {
  stats_ = {};
  if (gl_) gl_->BeginFrame();
  std::vector<Camera*> cameras;
  for (Camera* c : Camera::allCameras()) {
    if (c->isActiveAndEnabled()) cameras.push_back(c);
  }
  // Stable, so cameras of equal depth keep the order allCameras() gives them.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (gl_ && cameras.empty()) gl_->ClearScreen();
  // Effects and overlays run foreign code that may destroy or disable a camera further down the
  // list, hence weak references and a second check before each is drawn.
  std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
  for (auto& c : refs) {
    if (c && c->isActiveAndEnabled()) RenderCameraInternal(*c);
  }
  // The null camera matches the sources whose overlayCamera() is null; they go on top of all
  // cameras, straight to the screen.
  DrawOverlays(nullptr, nullptr, Screen::width(), Screen::height());
  if (gl_) gl_->EndFrame();
  // Textures of a size no longer drawn (the window was resized) are let go.
  for (auto& t : temporaries_) t.inUse = false;
  // frames_ still holds this frame's number here: a texture last lent in frame 10 survives the
  // sweeps of frames 11 and 12 and goes at the end of frame 13.
  std::erase_if(temporaries_, [this](const Temporary& t) { return frames_ - t.lastFrame > 2; });
  last_ = stats_;
  ++frames_;
}

bool RenderSystem::RebuildDevice() {
  if (backend_ != RenderBackend::OpenGL) return false;
  if (gl_) gl_->ForgetContext();
  gl_.reset();
  gl_ = std::make_unique<GlRenderer>(stats_);
  if (gl_->ok()) return true;
  // Unlike in the constructor, backend_ stays OpenGL, so a later call can try once more with
  // another context; until then gl_ is null and nothing is drawn.
  Log::Error("Renderer: the new OpenGL context cannot be drawn with; drawing nothing");
  gl_.reset();
  return false;
}

void RenderSystem::RenderCamera(Camera& camera) { RenderCameraInternal(camera); }

void RenderSystem::RenderCameraInternal(Camera& camera) {
  ++stats_.cameras;
  RenderTexture* target = camera.targetTexture.get();
  const int w = camera.pixelWidth();
  const int h = camera.pixelHeight();

  // Image effects are the camera object's behaviours that take OnRenderImage, in component order.
  std::vector<Ref<Behaviour>> effects;
  for (const auto& c : camera.sceneObject().components()) {
    if ((c->type().callbackMask & kCallbackRenderImage) == 0) continue;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && b->isActiveAndEnabled()) effects.emplace_back(b);
  }

  // Without effects the scene goes directly into the target and no temporary is needed.
  if (effects.empty()) {
    if (gl_) gl_->DrawScene(camera, target);
  } else {
    RenderTexture* source = GetTemporary(w, h, 24);
    // Nothing is drawn yet. Both fields must be set before the first effect runs, since Blit and
    // ReadPixels look at them to know that the source has no picture so far.
    pendingCamera_ = &camera;
    pendingSource_ = source;
    RenderTexture* current = source;
    for (std::size_t i = 0; i < effects.size(); ++i) {
      Behaviour* effect = effects[i].get();
      const bool last = i + 1 == effects.size();
      // Three effects run source to A, A to B, B to target. A is released once the second effect
      // has read it, so a fourth effect would make the third write into A again: the chain itself
      // needs no more than two of these, however long it is.
      RenderTexture* destination = last ? target : GetTemporary(w, h, 0);
      if (effect) {
        ++stats_.imageEffects;
        effect->OnRenderImage(current, destination);
      } else {
        // An effect destroyed by an earlier one is replaced by a plain copy, so the picture still
        // reaches the target.
        Blit(current, destination, nullptr);
      }
      // The scene's texture is kept until the loop ends: it may still be pending, and released it
      // could be lent out as something else's destination.
      if (current != source) ReleaseTemporary(current);
      current = destination;
    }
    pendingCamera_.reset();  // no effect looked at the scene
    pendingSource_ = nullptr;
    ReleaseTemporary(source);
    // The depth set for the effects belongs to a texture that has just gone back to the pool, so
    // it must not carry over to the next camera.
    if (gl_) gl_->SetCameraDepth(nullptr);
  }
  DrawOverlays(&camera, target, w, h);
}

void RenderSystem::DrawOverlays(const Camera* camera, RenderTexture* target, int width, int height) {
  std::vector<OverlayBatch> batches;
  for (OverlaySource* s : OverlaySources()) {
    if (s->overlayCamera() != camera) continue;
    s->CollectOverlay(width, height, batches);
  }
  if (batches.empty()) return;
  stats_.overlayBatches += static_cast<int>(batches.size());
  if (gl_) gl_->DrawOverlay(batches, target, width, height);
}

// Clears the pending state before anything else, even when there is nothing to draw with, so a
// scene is drawn at most once however many passes follow.
void RenderSystem::DrawPendingScene() {
  RenderTexture* source = pendingSource_;
  Ref<Camera> camera = std::move(pendingCamera_);
  pendingCamera_.reset();
  pendingSource_ = nullptr;
  if (!gl_ || !source || !camera) return;
  gl_->DrawScene(*camera, source);
  gl_->SetCameraDepth(source);
}

void RenderSystem::Blit(RenderTexture* source, RenderTexture* destination, const Material* material) {
  ++stats_.blits;
  if (!gl_) return;
  // Folding is tried only for a pass that reads the scene itself, through a material, into another
  // texture, while the camera still exists. If the renderer declines, the pending state is
  // untouched and the ordinary path below takes over.
  if (pendingSource_ && source == pendingSource_ && material && destination != source && pendingCamera_) {
    Ref<Camera> camera = pendingCamera_;
    if (gl_->DrawSceneFolded(*camera, destination, *material)) {
      pendingCamera_.reset();
      pendingSource_ = nullptr;
      // The textures RenderCameraInternal puts between effects have no depth bits, so this
      // concerns a target or a texture of the effect's own.
      if (destination && destination->depthBits() > 0) gl_->SetCameraDepth(destination);
      return;
    }
  }
  // Any other pass may read the scene (as its source or as a texture of its material).
  if (pendingSource_) DrawPendingScene();
  gl_->Blit(source, destination, material);
}

bool RenderSystem::ReadPixels(RenderTexture* source, Texture& out) {
  if (pendingSource_) DrawPendingScene();
  const int w = source ? source->width() : Screen::width();
  const int h = source ? source->height() : Screen::height();
  std::vector<std::uint8_t> pixels;
  if (gl_ && gl_->ReadPixels(source, w, h, pixels)) {
    out.SetPixels(w, h, std::move(pixels));
    return true;
  }
  out.SetPixels(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0));
  return false;
}

bool RenderSystem::ReadScreen(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  width = Screen::width();
  height = Screen::height();
  if (!gl_ || !gl_->ReadPixels(nullptr, width, height, rgba)) return false;
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Size and depth must match exactly. The pool keeps ownership: the returned pointer survives
// growth of temporaries_, as entries hold the texture by shared_ptr, but not the sweep in Render
// or Shutdown. A reused texture is not cleared here.
RenderTexture* RenderSystem::GetTemporary(int width, int height, int depthBits) {
  for (auto& t : temporaries_) {
    if (!t.inUse && t.texture->width() == width && t.texture->height() == height &&
        t.texture->depthBits() == depthBits) {
      t.inUse = true;
      t.lastFrame = frames_;
      return t.texture.get();
    }
  }
  temporaries_.push_back({std::make_shared<RenderTexture>(width, height, depthBits), true, frames_});
  temporaries_.back().texture->name = "temporary";
  return temporaries_.back().texture.get();
}

// A texture that is not from the pool, or null, matches no entry and is ignored.
void RenderSystem::ReleaseTemporary(RenderTexture* texture) {
  for (auto& t : temporaries_) {
    if (t.texture.get() == texture) t.inUse = false;
  }
}

void Graphics::Blit(RenderTexture* source, RenderTexture* destination, const Material* material) {
  if (auto* rs = RenderSystem::Current()) rs->Blit(source, destination, material);
}

bool Graphics::ReadPixels(Texture& out) {
  auto* rs = RenderSystem::Current();
  if (!rs) return false;
  return rs->ReadPixels(RenderTexture::active(), out);
}

}  // namespace engine
