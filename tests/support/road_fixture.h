#pragma once
// Small road segments written as a designer would, for tests: a centre line drawn with straights,
// arcs and grade changes, cut into one or more splines (each with its ridden surface), with a
// goal and the finish module at its end. Header-only; builds the template's JSON.
#include <cmath>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

class RoadLine {
 public:
  struct Point {
    glm::vec3 p;
    glm::vec3 tangent;
    float s;
  };

  RoadLine() { points_.push_back({glm::vec3(0.0f), Tangent(), 0.0f}); }

  // Heading in degrees from +z towards +x (a right turn adds to it); grade is rise per unit run.
  RoadLine& Straight(float length) { return Walk(length, 0.0f, grade_); }
  RoadLine& Arc(float radius, float degrees) {
    return Walk(radius * glm::radians(std::abs(degrees)), degrees, grade_);
  }
  // Straight on while the grade changes evenly to `grade`.
  RoadLine& Ease(float length, float grade) { return Walk(length, 0.0f, grade); }
  // An S-bend that ends heading where it began, moved sideways by `lateral` over `forward`.
  RoadLine& Shift(float lateral, float forward) {
    if (std::abs(lateral) < 1e-5f) return Straight(forward);
    const float theta = 2.0f * std::atan(std::abs(lateral) / forward);
    const float radius = forward / (2.0f * std::sin(theta));
    const float side = lateral > 0 ? 1.0f : -1.0f;  // towards +x, seen heading +z
    Arc(radius, glm::degrees(theta) * side);
    return Arc(radius, -glm::degrees(theta) * side);
  }
  // Back on x 0 over `forward` (heading +z).
  RoadLine& BackToAxis(float forward) { return Shift(-points_.back().p.x, forward); }
  // Turns the heading at once (a kink), for a joint between two splines.
  RoadLine& Kink(float degrees, float grade) {
    heading_ += degrees;
    grade_ = grade;
    kinks_.push_back(points_.size() - 1);
    return *this;
  }

  float length() const { return points_.back().s; }
  glm::vec3 end() const { return points_.back().p; }
  glm::vec3 At(float s) const { return Sample(s).p; }

  // Spline nodes every `spacing` (or less) from s0 to s1, each leaving along the line.
  nlohmann::json Nodes(float s0, float s1, float spacing = 4.0f, bool kinkedStart = false) const {
    const int n = std::max(1, static_cast<int>(std::ceil((s1 - s0) / spacing)));
    const float step = (s1 - s0) / static_cast<float>(n);
    nlohmann::json nodes = nlohmann::json::array();
    for (int k = 0; k <= n; ++k) {
      const float s = s0 + step * static_cast<float>(k);
      Point q = Sample(s, k == 0 && kinkedStart);
      const glm::vec3 d = q.p + q.tangent * (step / 3.0f);
      nodes.push_back({{"position", {q.p.x, q.p.y, q.p.z}}, {"direction", {d.x, d.y, d.z}}});
    }
    return nodes;
  }
  // Where the kinks are along the line.
  std::vector<float> kinkPlaces() const {
    std::vector<float> out;
    for (auto i : kinks_) out.push_back(points_[i].s);
    return out;
  }

 private:
  glm::vec3 Tangent() const {
    const float h = glm::radians(heading_);
    return glm::normalize(glm::vec3(std::sin(h), grade_, std::cos(h)));
  }
  RoadLine& Walk(float length, float degrees, float toGrade) {
    const int n = std::max(1, static_cast<int>(std::ceil(length / 0.05f)));
    const float ds = length / static_cast<float>(n);
    const float g0 = grade_;
    const float h0 = heading_;
    for (int k = 1; k <= n; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(n);
      const float mid = (static_cast<float>(k) - 0.5f) / static_cast<float>(n);
      heading_ = h0 + degrees * mid;
      grade_ = g0 + (toGrade - g0) * mid;
      const float h = glm::radians(heading_);
      const glm::vec3 flat(std::sin(h), 0.0f, std::cos(h));
      Point q = points_.back();
      const float run = ds / std::sqrt(1.0f + grade_ * grade_);
      q.p += flat * run + glm::vec3(0.0f, grade_ * run, 0.0f);
      heading_ = h0 + degrees * f;
      grade_ = g0 + (toGrade - g0) * f;
      q.tangent = Tangent();
      q.s += ds;
      points_.push_back(q);
    }
    return *this;
  }
  Point Sample(float s, bool after = false) const {
    // The point at s; at a kink, `after` gives the tangent leaving it.
    std::size_t i = 0;
    while (i + 1 < points_.size() && points_[i + 1].s <= s + 1e-4f) ++i;
    if (after) {
      for (auto k : kinks_) {
        if (std::abs(points_[k].s - s) < 1e-3f && k + 1 < points_.size())
          return {points_[k].p, points_[k + 1].tangent, s};
      }
    }
    return points_[i];
  }

  std::vector<Point> points_;
  std::vector<std::size_t> kinks_;
  float heading_ = 0.0f;
  float grade_ = 0.0f;
};

// A segment template: the line cut into splines at `cuts` (distances along it), each spline with
// a ridden surface `width` wide, a goal `goalBefore` units before the line's end (on the level
// run there) and the finish module at the end. Extra children (coins, props) go in `extra`.
inline nlohmann::json RoadTemplate(const std::string& name, const RoadLine& line,
                                   std::vector<float> cuts = {},
                                   nlohmann::json extra = nlohmann::json::array(), float width = 8.0f,
                                   float goalBefore = 20.0f) {
  using nlohmann::json;
  json children = json::array();
  std::vector<float> bounds{0.0f};
  for (float c : cuts) bounds.push_back(c);
  bounds.push_back(line.length());
  const auto kinks = line.kinkPlaces();
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    bool kinked = false;
    for (float k : kinks) kinked = kinked || std::abs(k - bounds[i]) < 1e-3f;
    json surface = {{"name", "Surface"},
                    {"tag", "Road"},
                    {"components",
                     {{{"type", "SplineProfileMesh"},
                       {"step", 1.5},
                       {"profile", {{-width / 2, 0}, {0, 0}, {width / 2, 0}}}},
                      {{"type", "MeshCollider"}}}}};
    children.push_back({{"name", "Track" + std::to_string(i + 1)},
                        {"components",
                         {{{"type", "Spline"},
                           {"samplesPerSegment", 8},
                           {"nodes", line.Nodes(bounds[i], bounds[i + 1], 4.0f, kinked)}}}},
                        {"children", {surface}}});
  }
  for (auto& e : extra) children.push_back(e);
  const glm::vec3 end = line.end();
  const glm::vec3 goal = line.At(line.length() - goalBefore);
  children.push_back({{"template", "Prefabs/Course/Goal"},
                      {"name", "Goal"},
                      {"transform", {{"position", {goal.x, goal.y, goal.z}}}}});
  children.push_back({{"template", "Prefabs/Course/FinishModule"},
                      {"name", "RoadModuleFinish"},
                      {"transform", {{"position", {end.x, end.y, end.z}}}}});
  return {{"name", name},
          {"components", {{{"type", "RoadLevel"}, {"RoadModuleFinish", "RoadModuleFinish"}}}},
          {"children", children}};
}

}  // namespace testing_support
