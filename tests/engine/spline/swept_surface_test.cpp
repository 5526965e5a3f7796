// The exact surface of a swept profile: the point of it nearest a point, against a brute-force
// search of the sweep, at its ends and sides, and seen from a mesh placed apart from its spline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/spline/spline_mesh.h"
#include "support/test_world.h"

namespace {

using engine::Spline;
using engine::SplineNode;
using engine::SplineProfileMesh;
using engine::SurfacePoint;

class SweptSurfaceTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterSplineTypes();
  }
  // A deck 8 wide swept along `nodes`, on the spline's own object.
  SplineProfileMesh& Deck(std::vector<SplineNode> nodes, float step = 1.5f) {
    auto& o = engine::CreateObject("Road");
    auto& s = o.AddComponent<Spline>();
    s.SetNodes(std::move(nodes));
    auto& m = o.AddComponent<SplineProfileMesh>();
    m.profile = {{-4, 0}, {0, 0}, {4, 0}};
    m.step = step;
    m.Rebuild();
    return m;
  }
};

// The deck's surface point at (percent, lateral), as the sweep places it.
glm::vec3 SweepPoint(const std::vector<SplineNode>& nodes, float percent, float lateral) {
  const engine::SplineSample s = engine::EvaluateCurve(nodes, percent);
  return s.position + glm::normalize(glm::cross(s.up, s.tangent)) * lateral;
}

// The nearest distance from `p` to the deck, by a search over a grid refined around its best.
float BruteDistance(const std::vector<SplineNode>& nodes, const glm::vec3& p) {
  float bestU = 0.5f, bestX = 0.0f, spanU = 0.5f, spanX = 4.0f;
  float best = std::numeric_limits<float>::max();
  for (int level = 0; level < 8; ++level) {
    const float u0 = bestU, x0 = bestX;
    for (int i = -20; i <= 20; ++i) {
      for (int j = -20; j <= 20; ++j) {
        const float u = std::clamp(u0 + spanU * static_cast<float>(i) / 20.0f, 0.0f, 1.0f);
        const float x = std::clamp(x0 + spanX * static_cast<float>(j) / 20.0f, -4.0f, 4.0f);
        const float d = glm::length(p - SweepPoint(nodes, u, x));
        if (d < best) best = d, bestU = u, bestX = x;
      }
    }
    spanU *= 0.15f;
    spanX *= 0.15f;
  }
  return best;
}

TEST_F(SweptSurfaceTest, NearestPointOfAClimbingHairpinIsTheSweepsOwn) {
  // A half turn of radius 8 climbing at about 0.15, on nodes a quarter turn apart.
  std::vector<SplineNode> nodes;
  const float k = 4.0f / 3.0f * std::tan(3.14159265f / 8.0f) * 8.0f;  // handle of a quarter arc
  for (int i = 0; i <= 2; ++i) {
    const float a = 3.14159265f / 2.0f * static_cast<float>(i);
    const glm::vec3 at(8.0f - 8.0f * std::cos(a), 1.9f * static_cast<float>(i), 8.0f * std::sin(a));
    const glm::vec3 along(std::sin(a), 0.15f, std::cos(a));
    nodes.push_back({at, at + along * k, {0, 1, 0}});
  }
  const SplineProfileMesh& deck = Deck(nodes);
  ASSERT_TRUE(deck.mesh() && deck.mesh()->surface);
  const engine::ExactSurface& surface = *deck.mesh()->surface;
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int n = 0; n < 40; ++n) {
    const float u = 0.05f + 0.9f * next(), x = -3.5f + 7.0f * next(), lift = 0.05f + 0.9f * next();
    const engine::SplineSample s = engine::EvaluateCurve(nodes, u);
    const glm::vec3 p = SweepPoint(nodes, u, x) + s.up * lift;
    SCOPED_TRACE("point " + std::to_string(n));
    SurfacePoint hit;
    ASSERT_TRUE(surface.Nearest(p, 2.0f, hit));
    const float brute = BruteDistance(nodes, p);
    EXPECT_NEAR(hit.distance, brute, 1e-3f);
    EXPECT_NEAR(glm::length(p - hit.point), brute, 1e-3f);
    // The normal runs from the point found to the point asked about.
    EXPECT_GT(glm::dot(hit.normal, glm::normalize(p - hit.point)), 0.9999f);
  }
}

TEST_F(SweptSurfaceTest, TheDeckHoldsWhatIsOverItAndPushesFromItsSides) {
  const std::vector<SplineNode> straight = {{{0, 0, 0}, {0, 0, 3}, {0, 1, 0}},
                                            {{0, 0, 10}, {0, 0, 13}, {0, 1, 0}}};
  const engine::ExactSurface& surface = *Deck(straight).mesh()->surface;
  struct Case {
    const char* what;
    glm::vec3 p;
    bool found;
    glm::vec3 point, normal;
    float distance;
  };
  const std::vector<Case> cases = {
      {"on the deck", {1, 0.5f, 5}, true, {1, 0, 5}, {0, 1, 0}, 0.5f},
      {"just under it", {1, -0.2f, 5}, true, {1, 0, 5}, {0, 1, 0}, -0.2f},
      {"over its end", {1, 0.5f, 10}, true, {1, 0, 10}, {0, 1, 0}, 0.5f},
      // Past an end the next piece holds the wheel, not this one's edge.
      {"past the far end", {0, 0.6f, 10.3f}, false, {}, {}, 0},
      {"before the start", {0, 0.6f, -0.3f}, false, {}, {}, 0},
      // Beside the deck its side edge is nearest, and pushes away from it.
      {"beside it", {5, 0.5f, 5}, true, {4, 0, 5}, glm::normalize(glm::vec3(1, 0.5f, 0)), std::sqrt(1.25f)},
      {"out of reach above", {0, 2.5f, 5}, false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurfacePoint hit;
    ASSERT_EQ(surface.Nearest(c.p, 2.0f, hit), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  }
}

TEST_F(SweptSurfaceTest, AMeshPlacedApartFromItsSplineSeesTheSurfaceWhereItsTrianglesAre) {
  const std::vector<SplineNode> straight = {{{0, 0, 0}, {0, 0, 3}, {0, 1, 0}},
                                            {{0, 0, 10}, {0, 0, 13}, {0, 1, 0}}};
  auto& road = engine::CreateObject("Road");
  road.AddComponent<Spline>().SetNodes(straight);
  auto& piece = engine::CreateObject("Piece");
  piece.SetParent(&road, false);
  piece.transform().SetLocalPosition({3, 1, 2});
  piece.transform().SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  auto& deck = piece.AddComponent<SplineProfileMesh>();
  deck.Rebuild();
  ASSERT_TRUE(deck.mesh() && deck.mesh()->surface);
  // A point above the deck's middle, in the piece's space: the surface is right below it.
  const glm::vec3 world(0.5f, 0.8f, 6);
  const glm::vec3 local = piece.transform().InverseTransformPoint(world);
  SurfacePoint hit;
  ASSERT_TRUE(deck.mesh()->surface->Nearest(local, 2.0f, hit));
  EXPECT_NEAR(glm::length(piece.transform().TransformPoint(hit.point) - glm::vec3(0.5f, 0, 6)), 0.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 0.8f, 1e-4f);
  // Scaled, nearest points would not be kept: the triangles alone serve.
  piece.transform().SetLocalScale({2, 1, 1});
  deck.Rebuild();
  EXPECT_EQ(deck.mesh()->surface, nullptr);
  EXPECT_FALSE(deck.mesh()->positions.empty());
}

}  // namespace
