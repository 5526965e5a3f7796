#pragma once
// A headless engine stepped at 60 frames/s (physics at its fixed 0.02 s) with makers for the
// things physics tests put in it: static boxes, balls, mesh roads and a straight slab.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "support/test_world.h"

namespace testing_support {

class PhysicsTest : public TestWorld {
 protected:
  engine::SceneObject& StaticBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
    engine::SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
  }
  engine::SceneObject& Ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    engine::SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<engine::SphereCollider>().radius = radius;
    o.AddComponent<engine::RigidBody>();
    return o;
  }
  engine::SceneObject& MeshRoad(const std::string& name, engine::Mesh mesh, glm::vec3 position = {},
                                glm::vec3 euler = {}) {
    engine::SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    o.SetTag("Road");
    auto& mc = o.AddComponent<engine::MeshCollider>();
    mc.sharedMesh = std::make_shared<engine::Mesh>(std::move(mesh));
    return o;
  }
  // A straight road of `length` along +z, `width` wide and `thickness` thick, top at y = 0.
  static engine::Mesh Slab(float length, float width, float thickness) {
    std::vector<glm::vec3> path;
    for (int i = 0; i <= 100; ++i) path.emplace_back(0.0f, 0.0f, length * static_cast<float>(i) / 100.0f);
    const float w = width / 2;
    return engine::meshes::Sweep({{-w, -thickness}, {-w, 0}, {w, 0}, {w, -thickness}},
                                 engine::meshes::FramesAlong(path), true);
  }
};

}  // namespace testing_support
