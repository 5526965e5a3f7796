/*
 * Gathers a segment's splines and measures its start, end and length. OnStart runs
 * CollectRoadSplines, which rebuilds the spline list and hands RoadDirection components to tagged
 * bent meshes. The end positions are fixed offsets from the finish module, or from this object
 * while none is set, and don't depend on that pass.
 */
#include "game/course/road_level.h"

#include "engine/spline/spline_mesh.h"
#include "game/course/road_direction.h"

void RoadLevel::Describe(engine::TypeBuilder& t) {
  t.Field("title", &RoadLevel::title);
  t.Field("RoadModuleFinish", &RoadLevel::RoadModuleFinish);
  t.Field("roadSplines", &RoadLevel::roadSplines);
}

void RoadLevel::OnStart() { CollectRoadSplines(); }

void RoadLevel::CollectRoadSplines() {
  roadSplines.clear();
  for (engine::Spline* s : sceneObject().GetComponentsInChildren<engine::Spline>()) {
    roadSplines.emplace_back(s);
    for (engine::SplineMeshBase* bent : s->sceneObject().GetComponentsInChildren<engine::SplineMeshBase>()) {
      engine::SceneObject& piece = bent->sceneObject();
      if (!piece.CompareTag("Road")) continue;
      // A bent mesh under a nested spline belongs to that one, which visits it itself.
      if (bent->FindSpline() != s) continue;
      // One direction per bending component; a second pass must not add more.
      std::size_t have = piece.GetComponents<RoadDirection>().size();
      std::size_t want = 0;
      for (auto* m : piece.GetComponents<engine::SplineMeshBase>()) {
        if (m->FindSpline() == s) ++want;
      }
      // A piece with two meshes bent by this spline is visited twice and gains one direction per
      // visit; a second pass finds 2 against 2 and adds none.
      if (have >= want) continue;
      piece.AddComponent<RoadDirection>().spline = s;
    }
  }
}

glm::vec3 RoadLevel::GetStartPos() const { return transform().position() + START_OFFSET; }

glm::vec3 RoadLevel::GetEndPos() const {
  if (!RoadModuleFinish) return transform().position() + END_OFFSET;
  return RoadModuleFinish->transform().position() + END_OFFSET;
}

glm::vec3 RoadLevel::GetModuleFinishPos() const {
  if (!RoadModuleFinish) return transform().position() + FINISH_OFFSET;
  return RoadModuleFinish->transform().position() + FINISH_OFFSET;
}

float RoadLevel::GetRoadLength() const {
  if (!RoadModuleFinish) return LENGTH_PAST_FINISH;
  // Local z, so the length ignores where the segment itself is placed: a finish at 90 gives 140.
  return RoadModuleFinish->transform().localPosition().z + LENGTH_PAST_FINISH;
}
