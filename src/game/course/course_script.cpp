/*
 * Draws a random height profile in OnCreate and hands it to the spline; OnStart then restarts the
 * spline's object so the new nodes take effect. The nodes must be in place before that restart.
 */
#include "game/course/course_script.h"

#include "engine/core/random.h"
#include "engine/core/world.h"

void CourseScript::Describe(engine::TypeBuilder& t) {
  t.Field("spline", &CourseScript::spline);
  t.Field("boardTemplate", &CourseScript::boardTemplate);
  t.Field("interval", &CourseScript::interval);
  t.Field("steepness", &CourseScript::steepness);
}

void CourseScript::OnCreate() {
  if (boardTemplate) boardTemplate->SetActive(false);
  std::vector<engine::SplineNode> nodes;
  nodes.reserve(NODE_COUNT);
  float h = 0.0f;
  float previousZ = -1.0f;
  for (int k = 0; k < NODE_COUNT; ++k) {
    const float v = engine::Random::Value();
    // The first node sits at 0 and each later one follows by half to a full interval, 7.5 to 15
    // units by default, so z keeps rising.
    const float z = k == 0 ? 0.0f : previousZ + engine::Random::Range(interval / 2.0f, interval);
    // About one node in five keeps the height of the node before it.
    if (engine::Random::Value() >= 0.2f) h = engine::Random::Range(-steepness, steepness);
    // About one node in ten gets a board and is forced down to -steepness, replacing the height
    // just drawn. Without a template the dip remains.
    if (v < 0.1f && boardTemplate) {
      engine::SceneObject& board = engine::Instantiate(*boardTemplate, boardTemplate->parent());
      board.SetActive(true);
      board.transform().SetPosition({0.0f, 0.0f, z});
      h = -steepness;
    } else if (v < 0.1f) {
      h = -steepness;
    }
    const float d = engine::Random::Range(3.0f, 5.0f);
    engine::SplineNode node;
    node.position = {0.0f, h, z};
    // Given as a point, not an offset: 3 to 5 units ahead at the node's own height, which keeps
    // the handle level.
    node.direction = {0.0f, h, z + d};
    nodes.push_back(node);
    previousZ = z;
  }
  if (spline) spline->nodes = std::move(nodes);
}

void CourseScript::OnStart() {
  if (!spline) return;
  // Re-enabling the spline's object rebuilds the curve and the meshes bent along it.
  engine::SceneObject& o = spline->sceneObject();
  o.SetActive(false);
  o.SetActive(true);
}
