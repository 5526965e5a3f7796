#pragma once
// A spline of nodes: each node has a position, a direction point that shapes the curve's tangent
// there (the curve leaves towards it and arrives from its mirror image), and an up vector. The
// curve between two nodes is a cubic Bezier; a node whose direction point is its own position
// gets a smooth tangent from its neighbours. Everything is in the spline object's local space.
//
// The curve is kept as a table of samples, rebuilt when the nodes are replaced (SetNodes) or the
// spline's object is enabled again; Project() finds the sample nearest to a point and refines
// it between its neighbours.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

struct SplineNode {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f};
  glm::vec3 up{0, 1, 0};
};

struct SplineSample {
  float percent = 0;   // 0 at the first node, 1 at the last, uniform per segment
  float distance = 0;  // along the curve from the first node
  glm::vec3 position{0.0f};
  glm::vec3 tangent{0, 0, 1};  // normalised
  glm::vec3 up{0, 1, 0};
  glm::quat rotation{1, 0, 0, 0};  // forward along the tangent, up towards `up`
};

// The curve through `nodes` at `percent` (position, tangent, up; no distance), as a Spline with
// those nodes evaluates it: what a copy of the nodes needs to follow the spline exactly.
SplineSample EvaluateCurve(const std::vector<SplineNode>& nodes, float percent);

// The frame EvaluateCurve gives (position, right, up), with how fast each changes per unit of
// percent: what a surface swept along the curve needs to be followed exactly.
struct CurveFrame {
  glm::vec3 position{0.0f};
  glm::vec3 right{1, 0, 0};
  glm::vec3 up{0, 1, 0};
  glm::vec3 dPosition{0.0f}, dRight{0.0f}, dUp{0.0f};
};
CurveFrame EvaluateCurveFrame(const std::vector<SplineNode>& nodes, float percent);

class Spline : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  std::vector<SplineNode> nodes;
  int samplesPerSegment = 16;

  // Replaces the nodes and rebuilds at once.
  void SetNodes(std::vector<SplineNode> newNodes);
  // Rebuilds the sample table and tells the meshes bent along the spline.
  void Rebuild();

  SplineSample Evaluate(float percent) const;
  glm::vec3 EvaluatePosition(float percent) const;
  SplineSample EvaluateAtDistance(float distance) const;
  // The curve point nearest to `localPoint` (spline space).
  SplineSample Project(const glm::vec3& localPoint) const;
  // The same for a world point; the result is in world space.
  SplineSample ProjectWorld(const glm::vec3& worldPoint) const;
  float length() const;
  const std::vector<SplineSample>& samples() const;
  int segmentCount() const { return nodes.size() < 2 ? 0 : static_cast<int>(nodes.size()) - 1; }

  // Raised after every rebuild.
  Event<>& rebuilt() { return rebuilt_; }

  void OnEnable() override;

 private:
  void EnsureBuilt() const;
  void Segment(int i, glm::vec3 p[4]) const;
  SplineSample Make(float percent) const;
  // The curve point at `percent` and its first and second derivatives with respect to percent.
  void PointAndDerivatives(float percent, glm::vec3& point, glm::vec3& first, glm::vec3& second) const;

  mutable std::vector<SplineSample> samples_;
  // Sample positions side by side for the nearest-sample search.
  mutable std::vector<float> xs_, ys_, zs_;
  mutable bool built_ = false;
  Event<> rebuilt_;
};

}  // namespace engine
