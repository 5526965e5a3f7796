// Spheres and capsules meet a bent road deck on its true surface: resting on the crown of an arch
// whose flat facets sag well below it, they sit a radius above the arch itself, and they still
// meet the facets (as every other shape does) where the deck has no exact surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/spline/spline_mesh.h"
#include "support/test_world.h"

namespace {

class SurfaceContactTest : public testing_support::TestWorld {
 protected:
  void ConfigureEngine(engine::Engine& e) override {
    if (!e.GetSystem<engine::PhysicsSystem>()) e.AddSystem<engine::PhysicsSystem>();
  }
  // An arch 20 long rising 3 at its middle, swept in five cells: between two cross-
  // sections (one on each side of the crown) its facets sag about 0.08 below the curve.
  engine::SplineProfileMesh& Arch(bool closed = false) {
    auto& o = engine::CreateObject("Arch");
    o.SetTag("Road");
    o.AddComponent<engine::Spline>().SetNodes(
        {{{0, 0, 0}, {0, 4, 3.3f}, {0, 1, 0}}, {{0, 0, 20}, {0, -4, 23.3f}, {0, 1, 0}}});
    auto& deck = o.AddComponent<engine::SplineProfileMesh>();
    deck.profile = closed ? std::vector<glm::vec2>{{-4, 0}, {4, 0}, {4, -1}, {-4, -1}}
                          : std::vector<glm::vec2>{{-4, 0}, {0, 0}, {4, 0}};
    deck.closed = closed;
    deck.step = 4.5f;
    o.AddComponent<engine::MeshCollider>();
    deck.Rebuild();
    return deck;
  }
  // A body held to fall straight down onto the arch's crown, settled there.
  float RestingHeight(bool capsule) {
    auto& o = engine::CreateObject("Wheel");
    o.transform().SetPosition({0, 3, 10});
    if (capsule) {
      auto& c = o.AddComponent<engine::CapsuleCollider>();
      c.radius = 0.5f;
      c.height = 2.0f;
      c.direction = 0;
    } else {
      o.AddComponent<engine::SphereCollider>().radius = 0.5f;
    }
    auto& body = o.AddComponent<engine::RigidBody>();
    body.SetConstraints(engine::kFreezePositionX | engine::kFreezePositionZ | engine::kFreezeRotation);
    StepSeconds(3);
    const float y = o.transform().position().y;
    engine::DestroyImmediate(&o);
    return y;
  }
};

TEST_F(SurfaceContactTest, SpheresAndCapsulesRestOnTheTrueCrownNotOnItsFacets) {
  const engine::SplineProfileMesh& arch = Arch();
  const float crown = engine::EvaluateCurve(arch.FindSpline()->nodes, 0.5f).position.y;
  // The facets under the crown: the mesh's own highest point there is well below the curve.
  float facet = -1e9f;
  for (const glm::vec3& p : arch.mesh()->positions) {
    if (std::abs(p.z - 10) < 2.5f) facet = std::max(facet, p.y);
  }
  ASSERT_LT(facet, crown - 0.05f);
  for (const bool capsule : {false, true}) {
    SCOPED_TRACE(capsule ? "capsule" : "sphere");
    // A resting body sinks a few thousandths into what holds it, never a facet's sag.
    EXPECT_NEAR(RestingHeight(capsule), crown + 0.5f, 0.01f);
  }
}

TEST_F(SurfaceContactTest, ADeckWithoutAnExactSurfaceIsMetOnItsTriangles) {
  // A closed profile (a slab) has no single ridden side: its triangles hold the sphere.
  const engine::SplineProfileMesh& slab = Arch(true);
  ASSERT_EQ(slab.mesh()->surface, nullptr);
  float facet = -1e9f;
  for (const glm::vec3& p : slab.mesh()->positions) {
    if (std::abs(p.z - 10) < 2.5f) facet = std::max(facet, p.y);
  }
  const float y = RestingHeight(false);
  EXPECT_LT(y, facet + 0.5f + 0.01f);
  EXPECT_GT(y, facet + 0.5f - 0.1f);
}

}  // namespace
