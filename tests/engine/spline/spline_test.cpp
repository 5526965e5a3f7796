// Splines: evaluation, projection onto a straight line and a circle arc, rebuilding, and meshes
// bent along them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/mesh_gen.h"
#include "engine/content/templates.h"
#include "engine/spline/spline_mesh.h"
#include "support/test_world.h"

namespace {

using engine::Spline;
using engine::SplineNode;

constexpr float kPi = 3.14159265358979323846f;

class SplineTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterSplineTypes();
  }
  Spline& MakeSpline(std::vector<SplineNode> nodes) {
    auto& o = engine::CreateObject("Road");
    auto& s = o.AddComponent<Spline>();
    s.SetNodes(std::move(nodes));
    return s;
  }
};

TEST_F(SplineTest, ProjectsOntoAStraightLine) {
  Spline& s = MakeSpline({{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 10}, {0, 0, 13}}});
  EXPECT_NEAR(s.length(), 10.0f, 1e-3f);
  const auto hit = s.Project({3, 1, 5});
  EXPECT_NEAR(hit.position.z, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.tangent.z, 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.tangent), 1.0f, 1e-5f);
  EXPECT_NEAR(hit.up.y, 1.0f, 1e-5f);
  // The rotation looks along the tangent with the up the nodes ask for.
  const glm::vec3 forward = hit.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(forward, hit.tangent), 1.0f, 1e-5f);
  // Beyond the ends it is the end.
  EXPECT_NEAR(s.Project({0, 0, -7}).percent, 0.0f, 1e-6f);
  EXPECT_NEAR(s.Project({0, 0, 70}).percent, 1.0f, 1e-6f);
}

TEST_F(SplineTest, ProjectsOntoACircleArc) {
  // A quarter circle of radius 10 from (10, 0, 0) to (0, 0, 10): Bezier handles of length r k.
  const float r = 10, k = 0.5522847f * r;
  Spline& s = MakeSpline({{{r, 0, 0}, {r, 0, k}}, {{0, 0, r}, {-k, 0, r}}});
  EXPECT_NEAR(s.length(), kPi * r / 2, 0.02f);
  for (float degrees : {10.0f, 45.0f, 80.0f}) {
    const float a = degrees * kPi / 180;
    const glm::vec3 radial(std::cos(a), 0, std::sin(a));
    const auto hit = s.Project(radial * 25.0f + glm::vec3(0, 3, 0));
    EXPECT_NEAR(glm::length(hit.position), r, 0.01f) << degrees;
    EXPECT_NEAR(glm::dot(glm::normalize(hit.position), radial), 1.0f, 1e-4f) << degrees;
    // The tangent runs round the circle the way the nodes go: from +x towards +z.
    EXPECT_NEAR(glm::dot(hit.tangent, glm::vec3(-std::sin(a), 0, std::cos(a))), 1.0f, 1e-4f) << degrees;
  }
  // Projecting from inside the circle finds the same points.
  EXPECT_NEAR(s.Project(glm::vec3(1, 0, 1)).percent, 0.5f, 1e-4f);
}

TEST_F(SplineTest, NodesWithoutDirectionPointsGetSmoothTangents) {
  Spline& s = MakeSpline({{{0, 0, 0}, {0, 0, 0}}, {{0, 5, 10}, {0, 5, 10}}, {{0, 0, 20}, {0, 0, 20}}});
  // The middle node is a crest: a level tangent there.
  EXPECT_NEAR(s.Evaluate(0.5f).tangent.y, 0.0f, 1e-5f);
  EXPECT_NEAR(s.Evaluate(0.5f).position.y, 5.0f, 1e-5f);
  EXPECT_GT(s.Evaluate(0.25f).tangent.y, 0.0f);
}

TEST_F(SplineTest, WorldProjectionFollowsTheSplinesObject) {
  Spline& s = MakeSpline({{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 10}, {0, 0, 13}}});
  s.transform().SetPosition({100, 20, 0});
  const auto hit = s.ProjectWorld({104, 20, 6});
  EXPECT_NEAR(hit.position.x, 100.0f, 1e-4f);
  EXPECT_NEAR(hit.position.z, 6.0f, 1e-3f);
}

struct MeshWatcher : engine::Component {
  static void Describe(engine::TypeBuilder& t) {
    t.Name("TestMeshWatcher");
    t.Field("mesh", &MeshWatcher::mesh);
  }
  engine::MeshPtr mesh;
};

TEST_F(SplineTest, BentMeshesRebuildWithTheirSplineAndShareTheResult) {
  Spline& s = MakeSpline({{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 10}, {0, 0, 13}}});
  auto& piece = s.sceneObject().CreateChild("Surface");
  auto& watcher = piece.AddComponent<MeshWatcher>();
  auto& road = piece.AddComponent<engine::SplineProfileMesh>();
  road.width = 6;
  road.step = 1;
  road.Rebuild();
  ASSERT_NE(road.mesh(), nullptr);
  EXPECT_EQ(watcher.mesh, road.mesh());  // the sibling's "mesh" field gets the same triangles
  EXPECT_EQ(road.mesh()->triangleCount(), 20u);
  const auto bounds = road.mesh()->ComputeBounds();
  EXPECT_NEAR(bounds.size().x, 6.0f, 1e-4f);
  EXPECT_NEAR(bounds.size().z, 10.0f, 1e-3f);
  for (const auto& n : road.mesh()->normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);

  // New nodes: rebuilt at once.
  int rebuilds = 0;
  auto sub = road.rebuilt().Subscribe([&] { ++rebuilds; });
  s.SetNodes({{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 20}, {0, 0, 23}}});
  EXPECT_EQ(rebuilds, 1);
  EXPECT_NEAR(watcher.mesh->ComputeBounds().size().z, 20.0f, 1e-3f);
  // Nodes changed behind its back: switching the object off and on rebuilds too.
  s.nodes = {{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 5}, {0, 0, 8}}};
  s.sceneObject().SetActive(false);
  s.sceneObject().SetActive(true);
  EXPECT_GE(rebuilds, 2);
  EXPECT_NEAR(s.length(), 5.0f, 1e-3f);
  EXPECT_NEAR(watcher.mesh->ComputeBounds().size().z, 5.0f, 1e-3f);
}

TEST_F(SplineTest, ASourceMeshIsRepeatedAndBentAlongTheCurve) {
  const float r = 10, k = 0.5522847f * r;
  Spline& s = MakeSpline({{{r, 0, 0}, {r, 0, k}}, {{0, 0, r}, {-k, 0, r}}});
  auto& rail = s.sceneObject().AddComponent<engine::SplineBentMesh>();
  rail.sourceMesh = std::make_shared<engine::Mesh>(engine::meshes::Box({0.2f, 1, 2}));
  rail.Rebuild();
  const auto& m = *rail.mesh();
  const int copies = static_cast<int>(std::floor(s.length() / 2));
  EXPECT_EQ(m.triangleCount(), static_cast<std::size_t>(12 * copies));
  // Every vertex stays within the box's half width of the circle.
  for (const auto& p : m.positions) EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), r, 0.11f);
}

TEST_F(SplineTest, NodesComeFromContent) {
  std::vector<std::string> errors;
  auto root = engine::TemplateLoader::Build(nlohmann::json::parse(R"({"name": "Road", "components": [
      {"type": "Spline", "nodes": [{"position": [0, 0, 0], "direction": [0, 0, 2]}, {"position": [0, 0, 8]}]}],
      "children": [{"name": "Surface", "tag": "Road", "components": [{"type": "SplineProfileMesh", "width": 5}]}]})"),
                                            "Road.json", errors);
  ASSERT_NE(root, nullptr) << testing::PrintToString(errors);
  auto& road = engine::Instantiate(*root);
  auto* spline = road.GetComponent<Spline>();
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->nodes[1].direction, spline->nodes[1].position);
  auto* surface = road.FindChild("Surface")->GetComponent<engine::SplineProfileMesh>();
  EXPECT_EQ(surface->FindSpline(), spline);
  ASSERT_NE(surface->mesh(), nullptr);
  EXPECT_NEAR(surface->mesh()->ComputeBounds().size().x, 5.0f, 1e-4f);

  engine::TemplateLoader::Build(
      nlohmann::json::parse(R"({"components": [{"type": "Spline", "nodes": [{"direction": [0, 0, 1]}]}]})"),
      "Bad.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Bad.json: /components/0/nodes/0/position: missing");
}

}  // namespace
