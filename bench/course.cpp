/*
 * Builds the benchmark scene out of generated meshes, with no asset files for the geometry.
 * RoadPoint is the one source of the road's line: the slabs are swept along it, and the towers,
 * rider and camera are placed relative to it, so changing it moves the whole scene. Everything is
 * computed from loop indices rather than random numbers, so the layout is the same on each run and
 * timings stay comparable. The fog pass, when wanted, is added last because it needs the finished
 * camera.
 */
#include "course.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace bench {

namespace {

// The same full-screen pass the game's height fog makes (the game library is not linked here).
class FogPass : public engine::Behaviour {
 public:
  // Borrowed, not owned: BuildCourse points it at the camera on the same object, and it must be
  // set before the first frame is drawn.
  engine::Camera* camera = nullptr;
  engine::MaterialPtr material;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    // Projection times view takes world positions to clip space; its inverse lets the shader go
    // back from a screen point to the world. It is worked out on every call, so it follows a
    // moving camera.
    const glm::mat4 vp = engine::Camera::GetGPUProjectionMatrix(camera->projectionMatrix(), true) *
                         camera->worldToCameraMatrix();
    material->SetMatrix("_Matrix_Inv_VP", glm::inverse(vp));
    engine::Graphics::Blit(source, destination, material.get());
  }
};

engine::MeshPtr Share(engine::Mesh m) { return std::make_shared<engine::Mesh>(std::move(m)); }

engine::MaterialPtr Colour(const glm::vec4& c) {
  auto m = std::make_shared<engine::Material>("Lit");
  m->SetColor(c);
  return m;
}

// Needs a normal for each position. A normal's y above 0.7 means a face tilted less than about 45
// degrees from level, so the road surface and curb tops get the top colour and the walls and
// underside the side colour.
void Paint(engine::Mesh& m, const glm::vec4& top, const glm::vec4& side) {
  m.colors.resize(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) m.colors[i] = m.normals[i].y > 0.7f ? top : side;
}

// Sways up to 14 units sideways and 5 up or down, while z passes through unchanged, so callers can
// place things by distance along z.
glm::vec3 RoadPoint(float z) { return {14.0f * std::sin(z / 45.0f), 5.0f * std::sin(z / 80.0f), z}; }

}  // namespace

void BuildCourse(bool shadows, bool fog) {
  auto& sun = engine::CreateObject("Sun");
  sun.transform().SetEulerAngles({48, -35, 0});
  sun.AddComponent<engine::Light>().shadows = shadows;

  // Two road segments: a slab with low curbs, swept along a winding line.
  const std::vector<glm::vec2> profile = {{-4.6f, 0.7f}, {-4.0f, 0.7f}, {-4.0f, 0.0f}, {4.0f, 0.0f},
                                          {4.0f, 0.7f},  {4.6f, 0.7f},  {4.6f, -1.6f}, {-4.6f, -1.6f}};
  for (int s = 0; s < 2; ++s) {
    std::vector<glm::vec3> points;
    for (float z = s * 250.0f; z <= (s + 1) * 250.0f + 0.1f; z += 4.0f) points.push_back(RoadPoint(z));
    engine::Mesh road = engine::meshes::Sweep(profile, engine::meshes::FramesAlong(points), true);
    Paint(road, {0.93f, 0.90f, 0.84f, 1}, {0.55f, 0.60f, 0.78f, 1});
    auto& o = engine::CreateObject("Road" + std::to_string(s + 1));
    auto& r = o.AddComponent<engine::MeshRenderer>();
    // The move empties the local mesh, so painting has to come before this.
    r.mesh = Share(std::move(road));
    r.material = Colour({1, 1, 1, 1});
  }

  // 220 towers beside and under the road, three shapes, each its own colour.
  const engine::MeshPtr column = Share(engine::meshes::Cylinder(1.0f, 1.0f, 8));
  const engine::MeshPtr block = Share(engine::meshes::Box({1, 1, 1}));
  const engine::MeshPtr cap = Share(engine::meshes::Cylinder(1.0f, 1.0f, 6));
  const glm::vec4 palette[] = {{0.98f, 0.62f, 0.55f, 1},
                               {0.55f, 0.78f, 0.95f, 1},
                               {0.99f, 0.85f, 0.50f, 1},
                               {0.70f, 0.62f, 0.92f, 1},
                               {0.60f, 0.88f, 0.72f, 1}};
  for (int i = 0; i < 220; ++i) {
    // Spreads the towers evenly, about 2.27 units apart, from z 4 to about 502.
    const float z = 4.0f + static_cast<float>(i) * (500.0f / 220.0f);
    const glm::vec3 road = RoadPoint(z);
    // Even towers go to one side and odd ones to the other, 11 to 39 units from the road's centre
    // line. The remainders here and below stand in for random numbers: tower 1 gets side -(11 + 8)
    // = -19, top 6 + 7 = 13 below the road and width 2 + 2 = 4.
    const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (11.0f + static_cast<float>((i * 37) % 29));
    const float top = road.y - 6.0f - static_cast<float>((i * 53) % 23);
    const float width = 2.0f + static_cast<float>((i * 17) % 5);
    const float height = 170.0f;
    auto& t = engine::CreateObject("Tower" + std::to_string(i));
    // The position is the tower's middle, so it goes half the height below the wanted top.
    t.transform().SetPosition({road.x + side, top - height * 0.5f, z});
    t.transform().SetLocalScale({width, height, width});
    t.transform().SetEulerAngles({0, static_cast<float>((i * 23) % 90), 0});
    auto& r = t.AddComponent<engine::MeshRenderer>();
    r.mesh = i % 3 == 0 ? block : (i % 3 == 1 ? column : cap);
    // Each tower gets a material object of its own, even where the colour repeats.
    r.material = Colour(palette[i % 5]);
  }

  // The rider: a wheel and a body, so shadows have something to fall from.
  const glm::vec3 at = RoadPoint(30.0f);
  auto& wheel = engine::CreateObject("Wheel");
  wheel.transform().SetPosition(at + glm::vec3(0, 1.0f, 0));
  wheel.transform().SetEulerAngles({0, 0, 90});
  auto& wr = wheel.AddComponent<engine::MeshRenderer>();
  wr.mesh = Share(engine::meshes::Torus(0.8f, 0.22f, 16, 6));
  wr.material = Colour({0.2f, 0.22f, 0.28f, 1});
  auto& body = engine::CreateObject("Body");
  body.transform().SetPosition(at + glm::vec3(0, 2.8f, 0));
  auto& br = body.AddComponent<engine::MeshRenderer>();
  br.mesh = Share(engine::meshes::Capsule(0.5f, 2.0f, 10, 3));
  br.material = Colour({0.95f, 0.35f, 0.30f, 1});

  auto& cam = engine::CreateObject("Main Camera");
  // Behind and above the rider on the z axis, at z 18.
  cam.transform().SetPosition(at + glm::vec3(0, 7.0f, -12.0f));
  cam.transform().SetEulerAngles({22, 0, 0});
  auto& camera = cam.AddComponent<engine::Camera>();
  // Reaches past the last tower, some 484 units ahead.
  camera.farClipPlane = 600;
  if (!fog) return;
  auto& pass = cam.AddComponent<FogPass>();
  pass.camera = &camera;
  pass.material = std::make_shared<engine::Material>("HeightFog");
  // Lies between the tower tops, at -33 or higher, and their bases, at -171 or lower.
  pass.material->SetFloat("_FogHeight", -120.0f);
}

}  // namespace bench
