/*
 * Runs the render system without a GPU and checks which calls it makes, in which order and with
 * which targets. RecordingEffect and FakeOverlay add a line to the journal when the renderer calls
 * them, so the order of the lines is the order of drawing. The fixture adds the render system
 * while the engine is configured and keeps a pointer to it for the frame counters. A test that
 * steps a second frame clears the journal first, so that it compares that frame alone.
 */
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "support/test_world.h"

namespace {

// Records what the renderer hands an image effect.
class RecordingEffect : public engine::Behaviour {
 public:
  // Borrowed from the fixture and used without a null check, so it must be set before the first
  // frame in which the effect is enabled.
  std::vector<std::string>* journal = nullptr;
  std::string label;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    journal->push_back(label + (source ? " from texture" : " from screen") +
                       (destination ? " to texture" : " to screen"));
    // An effect has to pass the picture on itself; without this copy its destination would not
    // receive the source.
    engine::Graphics::Blit(source, destination);
  }
};

// Registers itself as an overlay source for exactly its own lifetime. It owns neither the journal
// nor the camera, so both must outlive it.
class FakeOverlay : public engine::OverlaySource {
 public:
  FakeOverlay(int order, const engine::Camera* camera, std::vector<std::string>& journal, std::string label)
      : order_(order), camera_(camera), journal_(journal), label_(std::move(label)) {
    engine::AddOverlaySource(this);
  }
  ~FakeOverlay() override { engine::RemoveOverlaySource(this); }
  int overlayOrder() const override { return order_; }
  const engine::Camera* overlayCamera() const override { return camera_; }
  void CollectOverlay(int w, int h, std::vector<engine::OverlayBatch>& out) override {
    journal_.push_back(label_ + " " + std::to_string(w) + "x" + std::to_string(h));
    // One empty batch is enough to show up in the overlayBatches count.
    out.emplace_back();
  }

 private:
  int order_;
  const engine::Camera* camera_;
  std::vector<std::string>& journal_;
  std::string label_;
};

class NullRenderer : public testing_support::TestWorld {
 protected:
  void ConfigureEngine(engine::Engine& e) override { renderer_ = &e.AddSystem<engine::RenderSystem>(); }
  engine::Camera& MakeCamera(const std::string& name, float depth) {
    auto& o = engine::CreateObject(name);
    auto& c = o.AddComponent<engine::Camera>();
    c.depth = depth;
    return c;
  }
  engine::RenderSystem* renderer_ = nullptr;
  std::vector<std::string> journal_;
};

TEST_F(NullRenderer, ChainsImageEffectsThroughTexturesToTheCameraTarget) {
  auto& cam = MakeCamera("Camera", 0);
  for (const char* label : {"first", "second"}) {
    auto& e = cam.sceneObject().AddComponent<RecordingEffect>();
    e.journal = &journal_;
    e.label = label;
  }
  StepFrames(1);
  // Effects run in the order they were added. The first needs a texture as its destination so that
  // the second can read the result; the last writes to the camera's target, which is the screen
  // here.
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"first from texture to texture", "second from texture to screen"}));
  EXPECT_EQ(renderer_->lastFrame().imageEffects, 2);

  // A disabled effect is left out; the other then writes straight to the screen.
  journal_.clear();
  cam.sceneObject().GetComponents<RecordingEffect>()[1]->SetEnabled(false);
  StepFrames(1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"first from texture to screen"}));
}

TEST_F(NullRenderer, DrawsCamerasByDepthWithTheirOverlaysThenScreenOverlays) {
  auto& back = MakeCamera("Back", -1);
  auto& front = MakeCamera("Front", 5);
  front.targetTexture = std::make_shared<engine::RenderTexture>(64, 32);
  FakeOverlay screen(0, nullptr, journal_, "screen");
  FakeOverlay onFront(2, &front, journal_, "front");
  FakeOverlay onBack(1, &back, journal_, "back");
  StepFrames(1);
  // Camera depth decides the order, not the order of creation: Back at -1 comes before Front at 5,
  // and the overlay without a camera comes last. Each overlay is given the size of the target it
  // lands on, so Front's gets its 64x32 texture.
  EXPECT_EQ(journal_, (std::vector<std::string>{"back 540x960", "front 64x32", "screen 540x960"}));
  EXPECT_EQ(renderer_->lastFrame().cameras, 2);
  EXPECT_EQ(renderer_->lastFrame().overlayBatches, 3);

  // An overlay whose camera is off is not drawn anywhere.
  journal_.clear();
  back.SetEnabled(false);
  StepFrames(1);
  EXPECT_EQ(journal_, (std::vector<std::string>{"front 64x32", "screen 540x960"}));
}

TEST_F(NullRenderer, ReadPixelsGivesAPictureOfTheRightSizeWithoutAGpu) {
  engine::Texture out;
  auto rt = std::make_shared<engine::RenderTexture>(16, 8);
  // False says that no picture was read, yet the texture still gets its size: 16 * 8 pixels with
  // four values each, 512 in all.
  EXPECT_FALSE(renderer_->ReadPixels(rt.get(), out));
  EXPECT_EQ(out.width(), 16);
  EXPECT_EQ(out.height(), 8);
  EXPECT_EQ(out.pixels().size(), 16u * 8u * 4u);
  EXPECT_EQ(renderer_->description(), "null");
}

TEST_F(NullRenderer, TemporariesAreReusedOnceReleased) {
  engine::RenderTexture* a = renderer_->GetTemporary(32, 32, 0);
  engine::RenderTexture* b = renderer_->GetTemporary(32, 32, 0);
  EXPECT_NE(a, b);
  renderer_->ReleaseTemporary(a);
  // The first texture is free again and matches in size and depth, while the second is still in
  // use.
  EXPECT_EQ(renderer_->GetTemporary(32, 32, 0), a);
  EXPECT_NE(renderer_->GetTemporary(32, 32, 24), a) << "a different depth is a different texture";
}

}  // namespace

namespace {

TEST_F(NullRenderer, AFreedActiveRenderTextureReadsAsTheScreen) {
  auto rt = std::make_shared<engine::RenderTexture>(4, 4);
  engine::RenderTexture::SetActive(rt.get());
  EXPECT_EQ(engine::RenderTexture::active(), rt.get());
  // This was the only owner, so the texture is destroyed here. SetActive was given a raw pointer,
  // which would dangle if it were not cleared along with the texture.
  rt.reset();
  EXPECT_EQ(engine::RenderTexture::active(), nullptr);
}

}  // namespace
