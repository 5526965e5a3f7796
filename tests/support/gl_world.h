#pragma once
// Tests that draw (header-only: only test programs that link the platform include it): an offscreen GL window
// shared by the suite, a GL renderer in each fresh engine, and small scene builders. Pixels are checked
// loosely (colour regions, not bytes). Set SKYWHEEL_SAVE_PICTURES=DIR to keep every captured frame as a PNG
// there.
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/content/material.h"
#include "engine/content/mesh.h"
#include "engine/content/mesh_gen.h"
#include "engine/core/screen.h"
#include "engine/platform/gl_window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

namespace render_testing {

class GlWorld : public testing_support::TestWorld {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void ConfigureEngine(engine::Engine& e) override;

  engine::RenderSystem& renderer() { return *renderer_; }
  // Draws one frame and reads the screen back.
  void DrawFrame(const std::string& pictureName = {});
  glm::vec3 Pixel(int x, int y) const;  // 0..1 colour of the last frame
  // Mean colour of a box of pixels (x0, y0 inclusive, x1, y1 exclusive).
  glm::vec3 Mean(int x0, int y0, int x1, int y1) const;

  engine::SceneObject& AddBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                              const glm::vec4& color, const std::string& shader = "Lit");
  engine::Camera& AddCamera(const glm::vec3& position, const glm::vec3& lookAt);
  engine::SceneObject& AddSun(const glm::vec3& eulerDegrees = {50.0f, -30.0f, 0.0f});

  static std::unique_ptr<engine::platform::GlWindow>& window();
  engine::RenderSystem* renderer_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

// A shared box mesh per size is what instancing batches on; tests reuse one when they can.
engine::MeshPtr BoxMesh(const glm::vec3& size);

inline std::unique_ptr<engine::platform::GlWindow>& GlWorld::window() {
  static std::unique_ptr<engine::platform::GlWindow> w;
  return w;
}

inline void GlWorld::SetUpTestSuite() {
  engine::platform::WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.offscreen = true;
  o.vsync = false;
  std::string error;
#ifdef __SANITIZE_ADDRESS__
  // Mesa keeps allocations of its context and compiled shaders for the life of the process (the
  // known leak of PLATFORM-NOTES): leak checks are off while a GL suite runs, the other checks on.
  __lsan_disable();
#endif
  window() = engine::platform::GlWindow::Open(o, &error);
  if (!window()) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
}

inline void GlWorld::TearDownTestSuite() {
  window().reset();
#ifdef __SANITIZE_ADDRESS__
  __lsan_enable();
#endif
}

inline void GlWorld::SetUp() {
  if (!window()) GTEST_SKIP() << "no offscreen OpenGL context on this machine";
  TestWorld::SetUp();
}

inline void GlWorld::ConfigureEngine(engine::Engine& e) {
  engine::Screen::SetSize(kWidth, kHeight);
  renderer_ = &e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
  engine::RegisterRenderComponents();
}

inline void GlWorld::DrawFrame(const std::string& pictureName) {
  engine_->Frame();
  ASSERT_TRUE(renderer_->ReadScreen(pixels_, width_, height_));
  if (const char* dir = std::getenv("SKYWHEEL_SAVE_PICTURES"); dir && !pictureName.empty()) {
    engine::WritePng(std::string(dir) + "/" + pictureName + ".png", width_, height_, pixels_);
  }
}

inline glm::vec3 GlWorld::Pixel(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return glm::vec3(pixels_[i], pixels_[i + 1], pixels_[i + 2]) / 255.0f;
}

inline glm::vec3 GlWorld::Mean(int x0, int y0, int x1, int y1) const {
  glm::vec3 sum(0.0f);
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      sum += Pixel(x, y);
      ++n;
    }
  }
  return n ? sum / static_cast<float>(n) : sum;
}

inline engine::MeshPtr BoxMesh(const glm::vec3& size) {
  static std::map<std::tuple<float, float, float>, engine::MeshPtr> cache;
  auto& m = cache[{size.x, size.y, size.z}];
  if (!m) m = std::make_shared<engine::Mesh>(engine::meshes::Box(size));
  return m;
}

inline engine::SceneObject& GlWorld::AddBox(const std::string& name, const glm::vec3& position,
                                            const glm::vec3& size, const glm::vec4& color,
                                            const std::string& shader) {
  auto& o = engine::CreateObject(name);
  o.transform().SetPosition(position);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.mesh = BoxMesh(size);
  r.material = std::make_shared<engine::Material>(shader);
  r.material->SetColor(color);
  return o;
}

inline engine::Camera& GlWorld::AddCamera(const glm::vec3& position, const glm::vec3& lookAt) {
  auto& o = engine::CreateObject("Camera");
  o.transform().SetPosition(position);
  o.transform().LookAt(lookAt);
  return o.AddComponent<engine::Camera>();
}

inline engine::SceneObject& GlWorld::AddSun(const glm::vec3& eulerDegrees) {
  auto& o = engine::CreateObject("Sun");
  o.transform().SetEulerAngles(eulerDegrees);
  o.AddComponent<engine::Light>();
  return o;
}

}  // namespace render_testing
