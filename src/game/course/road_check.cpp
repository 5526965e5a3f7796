#include "game/course/road_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "game/course/background_controller.h"
#include "game/course/background_stage.h"
#include "game/course/coin_view.h"
#include "game/course/cube_move.h"
#include "game/course/floating_object.h"
#include "game/course/goal_view.h"
#include "game/course/hammer13001.h"
#include "game/course/obstacle_hammer.h"
#include "game/course/obstacle_spikey.h"
#include "game/course/obstacle_spikey3000.h"
#include "game/course/obstacle_swing_mace.h"
#include "game/course/revive_point.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/course/swing_mace2003.h"

namespace course {

namespace {

using engine::SceneObject;
using nlohmann::json;

// Fixed notation keeps exponents out of the messages: (1.26, 0, 49) prints as "(1.3, 0.0, 49.0)".
std::string Vec(const glm::vec3& v) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

std::string Fixed(float v, int digits) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(digits);
  s << v;
  return s.str();
}
std::string Num(float v) { return Fixed(v, 2); }

// Shorter than this a spline, or a span between two of its nodes, has no direction to bend along.
constexpr float kMinSpan = 1e-3f;
// The line is probed this often along a spline, each figure measured over this span either side.
constexpr float kProbeStep = 0.25f;
constexpr float kProbeSpan = 1.0f;
// A piece's end and another's start this close are meant to meet (a gap in between is a fault).
constexpr float kNeighbourReach = 5.0f;
// Samples (about a unit apart) within which two findings of an overlap are the same place.
constexpr std::size_t kFoldMerge = 3;
// Places across a pick-up's volume from which the wheel may rise to it.
constexpr int kReachColumns = 5;

// JSON paths of the objects of a built template: "/children/3/children/0", and for objects that
// came from a nested template, the templated child's path and their names below it.
class JsonPaths {
 public:
  // The root's own path is the empty string, so that a child's reads "/children/0"; Of shows the
  // empty path as "/".
  JsonPaths(const SceneObject& root, const json& j) { Walk(root, &j, ""); }

  std::string Of(const SceneObject& o) const {
    auto it = paths_.find(&o);
    return it == paths_.end() ? std::string("/") : (it->second.empty() ? std::string("/") : it->second);
  }
  // The path of one component's entry, or of its object when the entry came from a nested template.
  std::string Of(const engine::Component& c) const {
    auto it = components_.find(&c);
    if (it != components_.end()) return it->second;
    return Of(c.sceneObject()) + " (" + c.type().name + ")";
  }

 private:
  // Below a nested template j is null, so fromJson stays 0 and all children there are labelled by
  // name, down to the leaves.
  void Walk(const SceneObject& o, const json* j, const std::string& path) {
    paths_[&o] = path;
    const auto& children = o.children();
    std::size_t fromJson = 0;
    if (j && j->is_object()) {
      if (auto c = j->find("children"); c != j->end() && c->is_array()) fromJson = c->size();
      if (auto cs = j->find("components"); cs != j->end() && cs->is_array()) {
        // Components listed in the file come after those a nested template brought.
        const auto& list = o.components();
        // With 5 built components and 2 in the file, first is 3 and the component at index 3
        // becomes "/components/0". If fewer were built than listed, counting starts at 0 rather
        // than wrapping below it.
        const std::size_t first = list.size() >= cs->size() ? list.size() - cs->size() : 0;
        for (std::size_t i = first; i < list.size(); ++i)
          components_[list[i].get()] = path + "/components/" + std::to_string(i - first);
      }
    }
    // Children split the same way, nested template first: of 5 children with 2 in the file,
    // indexes 0 to 2 go by name and index 3 becomes "/children/0".
    const std::size_t fromTemplate = children.size() >= fromJson ? children.size() - fromJson : 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (i < fromTemplate) {
        Walk(*children[i], nullptr, path + "/" + children[i]->name());
      } else {
        const std::size_t k = i - fromTemplate;
        // Reached only when fromJson is above 0, so j is set here and holds a children array with
        // an entry k.
        Walk(*children[i], &(*j)["children"][k], path + "/children/" + std::to_string(k));
      }
    }
  }

  // Both maps are keyed by address, so they hold good only while the built template stays alive
  // and unchanged.
  std::map<const SceneObject*, std::string> paths_;
  std::map<const engine::Component*, std::string> components_;
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Heading(const glm::vec3& t) { return std::atan2(t.x, t.z); }
float Pitch(const glm::vec3& t) { return std::atan2(t.y, std::hypot(t.x, t.z)); }
// The signed difference b - a of two angles in radians, within -pi..pi.
float AngleTo(float a, float b) { return std::remainder(b - a, 2.0f * glm::pi<float>()); }

// Distance between two segments in the ground plane (x, z); 0 when they cross.
float SegmentDistance2D(glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1) {
  const auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
  const glm::vec2 da = a1 - a0, db = b1 - b0;
  const float denom = cross(da, db);
  if (std::abs(denom) > 1e-9f) {
    const float t = cross(b0 - a0, db) / denom, u = cross(b0 - a0, da) / denom;
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0.0f;
  }
  const auto toSegment = [](glm::vec2 p, glm::vec2 q0, glm::vec2 q1) {
    const glm::vec2 d = q1 - q0;
    const float l2 = glm::dot(d, d);
    const float t = l2 > 0 ? std::clamp(glm::dot(p - q0, d) / l2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (q0 + d * t));
  };
  return std::min(
      {toSegment(a0, b0, b1), toSegment(a1, b0, b1), toSegment(b0, a0, a1), toSegment(b1, a0, a1)});
}

// One road surface piece as a wheel sees it: cross-sections along its part of the spline, in the
// segment root's space.
struct Ribbon {
  const SceneObject* object = nullptr;
  const engine::Spline* spline = nullptr;
  std::string path;
  float left = 0, right = 0;  // lateral extent of the top (profile x)
  float top = 0;              // profile height of the top
  float a = 0, b = 0;         // the part of the spline it covers, as distances along it
  float length = 0;
  struct Section {
    glm::vec3 centre;
    glm::vec3 right;
    glm::vec3 tangent;
  };
  std::vector<Section> sections;

  float HalfWidth() const { return std::max(std::abs(left), std::abs(right)); }
  glm::vec3 Edge(const Section& s, float lateral) const {
    return s.centre + s.right * lateral + glm::vec3(0, top, 0);
  }
  glm::vec3 Head() const { return sections.front().centre + glm::vec3(0, top, 0); }
  glm::vec3 Tail() const { return sections.back().centre + glm::vec3(0, top, 0); }
  // Height of the top under a point, when the point lies over this piece.
  std::optional<float> HeightUnder(const glm::vec3& p, float margin, const Section** where = nullptr) const {
    float best = std::numeric_limits<float>::max();
    const Section* hit = nullptr;
    for (const auto& s : sections) {
      const glm::vec3 d = p - s.centre;
      const glm::vec3 along = glm::normalize(glm::vec3(s.tangent.x, 0, s.tangent.z));
      const float forward = std::abs(glm::dot(glm::vec3(d.x, 0, d.z), along));
      const float lateral =
          glm::dot(glm::vec3(d.x, 0, d.z), glm::normalize(glm::vec3(s.right.x, 0, s.right.z)));
      if (forward > 1.0f || lateral < left - margin || lateral > right + margin) continue;
      const float dist = glm::length(glm::vec2(d.x, d.z));
      if (dist < best) {
        best = dist;
        hit = &s;
      }
    }
    if (!hit) return std::nullopt;
    if (where) *where = hit;
    return hit->centre.y + top;
  }
};

// A stretch of road over a limit, gathered while walking along a spline so that it is reported
// once, with its worst point.
struct Stretch {
  bool open = false;
  float from = 0, to = 0;
  float worst = 0, bound = 0;  // the worst value over the limit, and the limit there
  glm::vec3 where{0.0f};
  std::function<void(const Stretch&)> report;

  explicit Stretch(std::function<void(const Stretch&)> r) : report(std::move(r)) {}
  void See(bool over, float value, float limit, float d, const glm::vec3& p) {
    if (!over) return End();
    if (!open) open = true, from = d, worst = -std::numeric_limits<float>::max();
    to = d;
    if (value > worst) worst = value, bound = limit, where = p;
  }
  void End() {
    if (open) report(*this);
    open = false;
  }
  std::string Along() const { return "from " + Num(from) + " to " + Num(to) + " along"; }
};

// A solid the rider cannot pass through, in the segment root's space.
struct Solid {
  const engine::Collider* collider = nullptr;
  std::string path;
  glm::mat4 toRoot{1.0f};
  glm::mat4 fromRoot{1.0f};
  float grow = 1.0f;  // the largest scale of the shape's axes

  Solid(const engine::Collider* c, std::string at, const glm::mat4& m)
      : collider(c), path(std::move(at)), toRoot(m), fromRoot(glm::inverse(m)) {
    grow =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  }

  // How far `p` lies outside the shape (0 inside).
  float Distance(const glm::vec3& p) const {
    const glm::vec3 local = glm::vec3(fromRoot * glm::vec4(p, 1.0f));
    const auto back = [&](const glm::vec3& q) { return glm::vec3(toRoot * glm::vec4(q, 1.0f)); };
    const auto box = [&](const glm::vec3& centre, const glm::vec3& half) {
      return glm::length(p - back(glm::clamp(local, centre - half, centre + half)));
    };
    switch (collider->kind()) {
      case engine::ColliderKind::Box: {
        const auto* b = static_cast<const engine::BoxCollider*>(collider);
        return box(b->center, b->size * 0.5f);
      }
      case engine::ColliderKind::Sphere: {
        const auto* s = static_cast<const engine::SphereCollider*>(collider);
        return std::max(0.0f, glm::length(p - back(s->center)) - s->radius * grow);
      }
      case engine::ColliderKind::Capsule: {
        const auto* c = static_cast<const engine::CapsuleCollider*>(collider);
        glm::vec3 axis(0.0f);
        axis[std::clamp(c->direction, 0, 2)] = std::max(0.0f, c->height * 0.5f - c->radius);
        const glm::vec3 a = back(c->center - axis), b = back(c->center + axis);
        const glm::vec3 ab = b - a;
        const float l2 = glm::dot(ab, ab);
        const float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        return std::max(0.0f, glm::length(p - (a + ab * t)) - c->radius * grow);
      }
      case engine::ColliderKind::Mesh: {
        const auto* m = static_cast<const engine::MeshCollider*>(collider);
        const engine::Bounds bounds = m->sharedMesh->ComputeBounds();
        return box(bounds.center(), bounds.size() * 0.5f);
      }
    }
    return std::numeric_limits<float>::max();
  }
};

class RoadChecker {
 public:
  RoadChecker(const std::string& resourcePath, const SceneObject& root, const json& j,
              std::vector<std::string>& faults)
      : file_(resourcePath + ".json"), root_(root), paths_(root, j), faults_(faults) {
    // Positions are measured from the segment's root, so the results do not depend on where the
    // template's root itself is placed.
    toRoot_ = glm::inverse(root.transform().localToWorldMatrix());
  }

  void Run() {
    const RoadLevel* level = root_.GetComponent<RoadLevel>();
    if (!level) return;
    const SceneObject* finish = level->RoadModuleFinish.get();
    if (!finish) {
      Fault(paths_.Of(*level) + "/RoadModuleFinish", "a road needs its RoadModuleFinish");
    } else {
      finishPos_ = Local(finish->transform().position());
      if (finishPos_.z <= 0.0f)
        Fault(paths_.Of(*finish), "the finish module lies at local z " + Num(finishPos_.z) +
                                      "; a road runs from its root towards +z");
      if (std::abs(finishPos_.x) > 0.01f)
        Fault(paths_.Of(*finish), "the finish module lies at local x " + Num(finishPos_.x) +
                                      "; it must sit at x 0 so segments chain along world x 0");
    }
    // A broken spline has no line to measure: say so once and measure nothing that rides on it.
    const bool sound = CheckSplines();
    if (sound) CollectSurfaces();
    if (sound && ribbons_.empty()) {
      Fault("/", "no \"Road\"-tagged bent mesh with a collider under a spline: nothing to ride on");
      return;
    }
    if (sound) {
      CheckSeams(finish != nullptr);
      if (finish) CheckHeights();
      for (const auto& chain : Chains()) {
        const std::vector<LinePoint> line = LineOf(chain);
        CheckProfiles(line);
        CheckBrows(line);
      }
      CheckFolds();
      CollectSolids();
    }
    CheckPickUps(sound);
    CheckObstacles(sound);
  }

 private:
  glm::vec3 Local(const glm::vec3& world) const { return glm::vec3(toRoot_ * glm::vec4(world, 1.0f)); }
  // A w of 0 leaves the translation out, so only rotation and scale apply; the callers normalise
  // the result.
  glm::vec3 LocalDir(const glm::vec3& world) const { return glm::vec3(toRoot_ * glm::vec4(world, 0.0f)); }

  void Fault(const std::string& path, const std::string& what) {
    faults_.push_back(file_ + ": " + path + ": " + what);
  }

  // Placement of every spline, and its shape: false when one is zero-length or degenerate.
  bool CheckSplines() {
    bool sound = true;
    for (const engine::Spline* s : root_.GetComponentsInChildren<engine::Spline>(true)) {
      const engine::Transform& t = s->transform();
      const glm::quat relative = glm::quat_cast(glm::mat3(toRoot_)) * t.rotation();
      const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(relative.w))));
      const glm::vec3 scale = t.lossyScale() / root_.transform().lossyScale();
      if (angle > 0.01f || glm::length(scale - glm::vec3(1.0f)) > 1e-4f)
        Fault(paths_.Of(s->sceneObject()),
              "a spline's object must be neither rotated nor scaled (the road's "
              "tangent is read in the spline's own space)");
      if (!SplineShape(*s)) sound = false;
    }
    return sound;
  }

  bool SplineShape(const engine::Spline& s) {
    const std::string at = paths_.Of(s);
    const auto& nodes = s.nodes;
    if (nodes.size() < 2) {
      Fault(at + "/nodes", "a degenerate spline of " + std::to_string(nodes.size()) +
                               " node(s): a road's line needs two or more");
      return false;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (!Finite(nodes[i].position) || !Finite(nodes[i].direction) || !Finite(nodes[i].up)) {
        Fault(at + "/nodes/" + std::to_string(i), "a degenerate spline: this node is not a finite point");
        return false;
      }
    }
    if (s.length() < kMinSpan) {
      Fault(at, "a zero-length spline: all its nodes lie at " + Vec(nodes.front().position));
      return false;
    }
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      if (glm::distance(nodes[i].position, nodes[i - 1].position) < kMinSpan) {
        Fault(at + "/nodes/" + std::to_string(i), "a degenerate spline: this node lies on node " +
                                                      std::to_string(i - 1) + " (a span of zero length)");
        return false;
      }
    }
    // A cusp: the line reverses within a probe step, so no deck can be swept along it.
    glm::vec3 previous = s.EvaluateAtDistance(0.0f).tangent;
    for (float d = kProbeStep; d <= s.length(); d += kProbeStep) {
      const engine::SplineSample sample = s.EvaluateAtDistance(d);
      if (glm::dot(sample.tangent, previous) < 0.0f) {
        Fault(at, "a degenerate spline: it turns back on itself (a cusp) at " + Vec(sample.position));
        return false;
      }
      previous = sample.tangent;
    }
    return true;
  }

  void CollectSurfaces() {
    const_cast<SceneObject&>(root_).Visit([this](SceneObject& o) {  // Visit only reads here
      if (!o.CompareTag("Road")) return;
      const auto bent = o.GetComponents<engine::SplineMeshBase>();
      if (bent.empty()) {
        Fault(paths_.Of(o),
              "a \"Road\" surface must be a mesh bent along a spline (it gets the road's direction)");
        return;
      }
      if (!o.GetComponent<engine::Collider>()) {
        Fault(paths_.Of(o), "a \"Road\" surface needs its collider on the same object");
        return;
      }
      for (const engine::SplineMeshBase* m : bent) {
        const engine::Spline* s = m->FindSpline();
        if (!s) {
          Fault(paths_.Of(*m), "a \"Road\" bent mesh must sit under a spline of two nodes or more");
          continue;
        }
        AddRibbon(o, *m, *s);
      }
    });
    if (static_cast<int>(ribbons_.size()) > kMaxSurfacePieces)
      Fault("/", std::to_string(ribbons_.size()) + " road surface pieces; keep to " +
                     std::to_string(kMaxSurfacePieces) + " or fewer (every seam is a landing thud)");
  }

  void AddRibbon(const SceneObject& o, const engine::SplineMeshBase& m, const engine::Spline& s) {
    Ribbon r;
    r.object = &o;
    r.spline = &s;
    r.path = paths_.Of(o);
    if (const auto* profile = dynamic_cast<const engine::SplineProfileMesh*>(&m)) {
      std::vector<glm::vec2> shape = profile->profile;
      if (shape.size() < 2) shape = {{-profile->width * 0.5f, 0.0f}, {profile->width * 0.5f, 0.0f}};
      float top = -std::numeric_limits<float>::max();
      for (const auto& p : shape) top = std::max(top, p.y);
      r.top = top;
      r.left = std::numeric_limits<float>::max();
      r.right = -std::numeric_limits<float>::max();
      for (const auto& p : shape) {
        if (p.y >= top - 1e-4f) {
          r.left = std::min(r.left, p.x);
          r.right = std::max(r.right, p.x);
        }
      }
    } else if (const auto* copies = dynamic_cast<const engine::SplineBentMesh*>(&m)) {
      if (!copies->sourceMesh) return;
      const engine::Bounds b = copies->sourceMesh->ComputeBounds();
      r.left = b.min.x;
      r.right = b.max.x;
      r.top = b.max.y;
    } else {
      return;
    }
    const float total = s.length();
    r.a = std::clamp(std::min(m.from, m.to), 0.0f, 1.0f) * total;
    r.b = std::clamp(std::max(m.from, m.to), 0.0f, 1.0f) * total;
    r.length = r.b - r.a;
    if (r.length < kMinSurfacePiece)
      Fault(r.path, "a road surface piece of " + Num(r.length) + " units; pieces of " +
                        Num(kMinSurfacePiece) + " or more keep the seams few");
    const engine::Transform& t = s.transform();
    const int steps = std::max(1, static_cast<int>(std::ceil(r.length)));
    for (int k = 0; k <= steps; ++k) {
      const float d = r.a + (r.b - r.a) * static_cast<float>(k) / static_cast<float>(steps);
      const engine::SplineSample sample = s.EvaluateAtDistance(d);
      Ribbon::Section sec;
      sec.centre = Local(t.TransformPoint(sample.position));
      sec.tangent = glm::normalize(LocalDir(t.TransformDirection(sample.tangent)));
      sec.right = glm::normalize(LocalDir(t.TransformDirection(sample.rotation * glm::vec3(1, 0, 0))));
      r.sections.push_back(sec);
    }
    ribbons_.push_back(std::move(r));
  }

  // Every end of a piece meets the start of another (or the next segment's root); every start
  // meets an end (or this segment's root). Each joint is measured once, from the piece that ends.
  void CheckSeams(bool haveFinish) {
    const glm::vec3 nextRoot = finishPos_ + RoadLevel::END_OFFSET;
    bool startsAtRoot = false;
    bool reachesNext = false;
    for (const Ribbon& r : ribbons_) {
      const bool atRoot = glm::length(r.Head()) <= kMaxSeamGap;
      const bool atNext = haveFinish && glm::length(r.Tail() - nextRoot) <= kMaxSeamGap;
      startsAtRoot = startsAtRoot || atRoot;
      reachesNext = reachesNext || atNext;
      if (!atRoot && !Nearest(r, true))
        Fault(r.path, "starts at " + Vec(r.Head()) + " with no other road piece there: a wheel drops off");
      if (!atNext) MeetNext(r);
    }
    if (!startsAtRoot)
      Fault("/",
            "no road surface starts at the root (0, 0, 0), where the previous segment's finish module ends");
    if (haveFinish && !reachesNext)
      Fault("/", "no road surface reaches " + Vec(nextRoot) +
                     ", the next segment's root 49 beyond the finish module");
    // The joint to the neighbours is level and straight along +z, so any two segments chain.
    for (const Ribbon& r : ribbons_) {
      if (glm::length(r.Head()) <= kMaxSeamGap && !AlongZ(r.sections.front().tangent))
        Fault(r.path, "the road must leave the root level and heading +z");
      if (haveFinish && glm::length(r.Tail() - nextRoot) <= kMaxSeamGap && !AlongZ(r.sections.back().tangent))
        Fault(r.path, "the road must reach the next root level and heading +z");
    }
  }

  // Expects a unit tangent. A z above 0.999 allows about 2.6 degrees off the axis in all, and the
  // y limit allows a slope of about 1.1 degrees.
  static bool AlongZ(const glm::vec3& t) { return t.z > 0.999f && std::abs(t.y) < 0.02f; }

  // The piece whose end (when `toStart`: whose start) lies nearest to this piece's start (end),
  // when one is close enough to be meant as its neighbour.
  const Ribbon* Nearest(const Ribbon& self, bool toStart) const {
    const glm::vec3 p = toStart ? self.sections.front().centre : self.sections.back().centre;
    float best = kNeighbourReach;
    const Ribbon* other = nullptr;
    for (const Ribbon& r : ribbons_) {
      if (&r == &self) continue;
      const float d = glm::length((toStart ? r.sections.back() : r.sections.front()).centre - p);
      if (d < best) best = d, other = &r;
    }
    return other;
  }

  void MeetNext(const Ribbon& self) {
    const Ribbon* other = Nearest(self, false);
    const glm::vec3 p = self.Tail();
    if (!other) {
      Fault(self.path, "ends at " + Vec(p) + " with no other road piece there: a wheel drops off");
      return;
    }
    const Ribbon::Section& end = self.sections.back();
    const Ribbon::Section& at = other->sections.front();
    // Kinks only where two splines meet: one spline's pieces share its line.
    bool kinked = false;
    if (other->spline != self.spline) {
      const float heading = glm::degrees(std::abs(AngleTo(Heading(end.tangent), Heading(at.tangent))));
      // The later spline leaving lower than the earlier arrives makes a crest: it throws the wheel.
      const float rise = glm::degrees(Pitch(at.tangent) - Pitch(end.tangent));
      const std::string harder = ": at the speed cap " + Num(kSpeedCap) +
                                 " the wheel meets the new surface harder than off a step of " +
                                 Num(kMaxSeamStep) + ")";
      if (heading > kMaxJointKinkDegrees) {
        kinked = true;
        Fault(self.path, "meets " + other->path + " at " + Vec(p) + " with a heading kink of " +
                             Num(heading) + " degrees (keep within " + Num(kMaxJointKinkDegrees) + harder);
      }
      if (rise > kMaxJointKinkDegrees) {
        kinked = true;
        Fault(self.path, "meets " + other->path + " at " + Vec(p) + " with a grade kink of " + Num(rise) +
                             " degrees into a climb (keep within " + Num(kMaxJointKinkDegrees) + harder);
      } else if (-rise > kMaxCrestKinkDegrees) {
        kinked = true;
        Fault(self.path, "meets " + other->path + " at " + Vec(p) + " with a grade kink of " + Num(-rise) +
                             " degrees over a crest (keep within " + Num(kMaxCrestKinkDegrees) +
                             ": at the speed cap " + Num(kSpeedCap) + " it throws the wheel more than " +
                             Num(kContactHold) + " up)");
      }
    }
    // Compare the tops across the part of the width both pieces cover; across a kink only on the
    // centre line, where the kink is all there is.
    const float lo = std::max(self.left, other->left);
    const float hi = std::min(self.right, other->right);
    if (hi <= lo) {
      Fault(self.path, "meets " + other->path + " with no width in common");
      return;
    }
    float gap = 0, step = 0;
    const std::vector<float> laterals =
        kinked ? std::vector<float>{(lo + hi) * 0.5f} : std::vector<float>{lo, (lo + hi) * 0.5f, hi};
    for (float lateral : laterals) {
      const glm::vec3 a = self.Edge(end, lateral);
      const glm::vec3 b = other->Edge(at, lateral);
      gap = std::max(gap, glm::length(glm::vec2(a.x - b.x, a.z - b.z)));
      step = std::max(step, std::abs(a.y - b.y));
    }
    if (gap > kMaxSeamGap)
      Fault(self.path, "a gap of " + Num(gap) + " to " + other->path + " at " + Vec(p) +
                           " (a wheel of radius " + Num(kWheelRadius) + " drops into more than " +
                           Num(kMaxSeamGap) + ")");
    if (step > kMaxSeamStep)
      Fault(self.path, "a step of " + Num(step) + " to " + other->path + " at " + Vec(p));
  }

  void CheckHeights() {
    const float floor = finishPos_.y - kFallDepth;
    for (const Ribbon& r : ribbons_) {
      for (const auto& s : r.sections) {
        if (s.centre.y + r.top < floor) {
          Fault(r.path, "the road at " + Vec(s.centre) + " lies more than " + Num(kFallDepth) +
                            " below the finish height " + Num(finishPos_.y) +
                            ": the fall check would revive for ever");
          break;
        }
      }
    }
    const glm::vec3 start = RoadLevel::START_OFFSET;
    if (start.y < floor)
      Fault("/", "the start lies more than " + Num(kFallDepth) + " below the finish height");
    if (!SurfaceUnder(start, 0.0f)) Fault("/", "no road under the start " + Vec(start));
  }

  // The pieces in riding order: each chain follows a piece's line across its joints, from the
  // piece at the root first.
  std::vector<std::vector<const Ribbon*>> Chains() const {
    std::vector<std::vector<const Ribbon*>> chains;
    std::vector<const Ribbon*> left;
    for (const Ribbon& r : ribbons_) left.push_back(&r);
    while (!left.empty()) {
      auto first = std::find_if(left.begin(), left.end(),
                                [](const Ribbon* r) { return glm::length(r->Head()) <= kMaxSeamGap; });
      if (first == left.end()) first = left.begin();
      std::vector<const Ribbon*> chain;
      const Ribbon* r = *first;
      left.erase(first);
      while (r) {
        chain.push_back(r);
        const glm::vec3 tail = r->sections.back().centre;
        auto next = std::find_if(left.begin(), left.end(), [&](const Ribbon* o) {
          return glm::length(o->sections.front().centre - tail) <= kNeighbourReach;
        });
        r = nullptr;
        if (next != left.end()) r = *next, left.erase(next);
      }
      chains.push_back(std::move(chain));
    }
    return chains;
  }

  // The centre line may not come back over itself: wherever the distance from one place of a
  // chain to a later part of it has a local minimum closer than a deck width (and less than an
  // overpass's clearance apart in height) the decks overlap.
  void CheckFolds() {
    struct Point {
      glm::vec3 p;
      const Ribbon* ribbon;
    };
    for (const auto& chain : Chains()) {
      std::vector<Point> line;
      for (const Ribbon* r : chain) {
        for (std::size_t k = line.empty() ? 0 : 1; k < r->sections.size(); ++k)
          line.push_back({r->sections[k].centre, r});
      }
      FoldsOf(
          line.size(), [&](std::size_t i) { return line[i].p; },
          [&](std::size_t i) { return line[i].ribbon; });
    }
  }

  // The deck's top along a chain's centre line, every probe step, as a wheel rides it.
  struct LinePoint {
    glm::vec3 p;  // the top at the centre line
    glm::vec3 tangent, right, up;
    float s = 0;      // along the chain
    float along = 0;  // along its spline
    const Ribbon* ribbon = nullptr;
  };
  LinePoint PointOf(const Ribbon& r, float d) const {
    const engine::Transform& t = r.spline->transform();
    const engine::SplineSample x = r.spline->EvaluateAtDistance(d);
    LinePoint q;
    q.tangent = glm::normalize(LocalDir(t.TransformDirection(x.tangent)));
    q.right = glm::normalize(LocalDir(t.TransformDirection(x.rotation * glm::vec3(1, 0, 0))));
    q.up = glm::normalize(glm::cross(q.tangent, q.right));
    q.p = Local(t.TransformPoint(x.position)) + q.up * r.top;
    q.ribbon = &r;
    q.along = d;
    return q;
  }
  std::vector<LinePoint> LineOf(const std::vector<const Ribbon*>& chain) const {
    std::vector<LinePoint> line;
    for (const Ribbon* r : chain) {
      const int steps = std::max(1, static_cast<int>(std::ceil(r->length / kProbeStep)));
      for (int k = 0; k <= steps; ++k) {
        LinePoint q = PointOf(*r, r->a + r->length * static_cast<float>(k) / static_cast<float>(steps));
        if (!line.empty()) {
          const float step = glm::length(q.p - line.back().p);
          if (step < 1e-3f) continue;  // where a piece starts as the one before ends
          q.s = line.back().s + step;
        }
        line.push_back(q);
      }
    }
    return line;
  }
  // The road between two neighbouring points of a line, on its own curve where they share one.
  LinePoint Between(const LinePoint& a, const LinePoint& b, float w) const {
    if (a.ribbon->spline == b.ribbon->spline) {
      LinePoint q = PointOf(*a.ribbon, a.along + (b.along - a.along) * w);
      q.s = a.s + (b.s - a.s) * w;
      return q;
    }
    LinePoint q = w < 0.5f ? a : b;
    q.p = glm::mix(a.p, b.p, w);
    q.s = a.s + (b.s - a.s) * w;
    return q;
  }

  // The points of line[k]'s own spline within a probe span either side of it, as [lo, hi]; false
  // where the spline is too short there to measure over.
  static bool Window(const std::vector<LinePoint>& line, std::size_t k, std::size_t& lo, std::size_t& hi) {
    const engine::Spline* spline = line[k].ribbon->spline;
    lo = hi = k;
    while (lo > 0 && line[lo - 1].ribbon->spline == spline &&
           line[k].s - line[lo - 1].s <= kProbeSpan + 1e-3f)
      --lo;
    while (hi + 1 < line.size() && line[hi + 1].ribbon->spline == spline &&
           line[hi + 1].s - line[k].s <= kProbeSpan + 1e-3f)
      ++hi;
    return line[hi].s - line[lo].s >= kProbeSpan - 1e-3f;
  }

  // Whether a wheel at the speed cap leaves the road at line[k]: speed^2 x the convex curvature of
  // its centre's path reaches gravity. On a slope it presses with g cos(slope) and travels
  // 1 / cos(slope) faster than its capped horizontal speed. Measured on one spline: where two meet,
  // the kink is its own rule.
  static bool LiftsOff(const std::vector<LinePoint>& line, std::size_t k) {
    std::size_t lo = 0, hi = 0;
    if (!Window(line, k, lo, hi)) return false;
    const float crest = (Pitch(line[lo].tangent) - Pitch(line[hi].tangent)) / (line[hi].s - line[lo].s);
    if (crest <= 0) return false;
    const float path = crest / (1.0f + kWheelRadius * crest);  // the wheel centre's, a radius out
    const float cosine = std::cos(Pitch(line[k].tangent));
    return path >= kLiftOffCurvature * cosine * cosine * cosine;
  }

  // Grade and bend radius along each ridden spline, from its own curve.
  void CheckProfiles(const std::vector<LinePoint>& line) {
    std::string at;
    Stretch steep([&](const Stretch& x) {
      Fault(at, "a grade of " + Num(x.worst) + " at " + Vec(x.where) + " (" + x.Along() +
                    "): steeper than a road may be (keep the rise per unit run within " + Num(x.bound) + ")");
    });
    Stretch tight([&](const Stretch& x) {
      Fault(at, "a bend of radius " + Num(1.0f / x.worst) + " at " + Vec(x.where) + " (" + x.Along() +
                    "): below " + Num(1.0f / x.bound) +
                    ", half the deck's width, its inner edge folds over itself");
    });
    const engine::Spline* spline = nullptr;
    for (std::size_t k = 0; k < line.size(); ++k) {
      const LinePoint& q = line[k];
      std::size_t lo = 0, hi = 0;
      const bool measured = Window(line, k, lo, hi);
      if (!measured || q.ribbon->spline != spline) {
        steep.End();
        tight.End();
      }
      if (q.ribbon->spline != spline) spline = q.ribbon->spline, at = paths_.Of(spline->sceneObject());
      if (!measured) continue;
      const LinePoint &a = line[lo], &b = line[hi];
      const float run = std::max(glm::length(glm::vec2(b.p.x - a.p.x, b.p.z - a.p.z)), 1e-6f);
      const float bend = std::abs(AngleTo(Heading(a.tangent), Heading(b.tangent))) / run;  // 1 / radius
      const float grade = std::abs(std::tan(Pitch(q.tangent)));
      const float bendLimit = 1.0f / (q.ribbon->HalfWidth() * kMinRadiusPerHalfWidth);
      steep.See(grade > kMaxGrade, grade, kMaxGrade, q.along, q.p);
      tight.See(bend > bendLimit, bend, bendLimit, q.along, q.p);
    }
    steep.End();
    tight.End();
  }

  // A wheel at the speed cap thrown from line[k]: where it comes down again. It rises and falls
  // as gravity has it from the moment it leaves; its grip keeps turning it along the road as long
  // as its contact holds, and from the moment the gap opens past that it flies straight on.
  struct Flight {
    float hop = 0;      // highest above the road
    float length = 0;   // along the road to where it lands
    float lateral = 0;  // from the centre line where it lands
    bool flew = false;  // the contact let go: no grip, no steering
    bool offDeck = false;
    bool beyondEnd = false;
    std::size_t landed = 0;  // the line point it comes down before
  };
  Flight Fly(const std::vector<LinePoint>& line, std::size_t k) const {
    constexpr float kStep = 0.005f;  // seconds: under a fifth of a unit at the cap
    constexpr int kMostSteps = 4000;
    const auto flat = [](const glm::vec3& v) { return glm::vec2(v.x, v.z); };
    const LinePoint& from = line[k];
    const glm::vec3 start = from.p + from.up * kWheelRadius;
    const float climb = kSpeedCap * from.tangent.y / std::max(glm::length(flat(from.tangent)), 1e-3f);
    Flight f;
    std::size_t j = k;
    float w = 0;              // between line[j] and line[j + 1]
    glm::vec2 plan(0.0f);     // where it flies straight from, once free
    glm::vec2 heading(0.0f);  // and its horizontal velocity then
    float freeAt = 0;
    for (int n = 1; n <= kMostSteps; ++n) {
      const float t = kStep * static_cast<float>(n);
      const float y = start.y + climb * t - 0.5f * kGravity * t * t;
      glm::vec2 c;
      if (!f.flew) {
        // Held to the road: the wheel's centre, a radius out from it, moves on by a cap's worth
        // of horizontal travel.
        const auto centre = [&](const LinePoint& q) { return flat(q.p + q.up * kWheelRadius); };
        for (float travel = kSpeedCap * kStep; j + 1 < line.size();) {
          const float span = glm::length(centre(line[j + 1]) - centre(line[j]));
          if (span * (1.0f - w) >= travel) {
            w += span > 0 ? travel / span : 1.0f;
            break;
          }
          travel -= span * (1.0f - w);
          ++j, w = 0;
        }
        if (j + 1 >= line.size()) break;
        c = centre(Between(line[j], line[j + 1], w));
      } else {
        c = plan + heading * (t - freeAt);
        // The road beneath: the nearest stretch of line on from the last, in plan.
        const auto onto = [&](std::size_t i, float& at) {
          const glm::vec2 ab = flat(line[i + 1].p - line[i].p);
          at = std::clamp(glm::dot(c - flat(line[i].p), ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
          return glm::length(c - flat(line[i].p) - ab * at);
        };
        float next = 0;
        while (j + 2 < line.size() && onto(j + 1, next) <= onto(j, w)) ++j;
        onto(j, w);
        if (j + 2 >= line.size() && w >= 1.0f) break;  // past the end of the road
      }
      const LinePoint under = Between(line[j], line[j + 1], w);
      const float clearance = glm::dot(glm::vec3(c.x, y, c.y) - under.p, under.up) - kWheelRadius;
      f.hop = std::max(f.hop, clearance);
      f.length = under.s - from.s;
      f.landed = j + 1;
      if (clearance <= 0.0f) {
        f.lateral = glm::dot(c - flat(under.p), glm::normalize(flat(under.right)));
        f.offDeck = f.lateral < under.ribbon->left || f.lateral > under.ribbon->right;
        return f;
      }
      if (!f.flew && clearance > kContactHold) {
        f.flew = true;
        plan = c;
        heading = glm::normalize(flat(under.tangent)) * kSpeedCap;
        freeAt = t;
      }
    }
    f.beyondEnd = true;
    f.landed = line.size();
    return f;
  }

  // Where a wheel at the speed cap leaves a brow, it must come down soon, low and on the deck.
  // Each brow is one fault, with its worst flight.
  void CheckBrows(const std::vector<LinePoint>& line) {
    struct Bad {
      std::size_t to = 0;  // where its last flight lands
      std::size_t worstAt = 0;
      Flight worst;
    };
    std::optional<Bad> open;
    const auto report = [&] {
      if (!open) return;
      const Flight& f = open->worst;
      const LinePoint& at = line[open->worstAt];
      std::vector<std::string> why;
      if (f.hop > kMaxBrowHop)
        why.push_back("rises " + Num(f.hop) + " above the road (keep within " + Num(kMaxBrowHop) +
                      ", the wheel's radius)");
      if (f.beyondEnd) {
        why.push_back("does not come down before the road ends");
      } else {
        if (f.length > kMaxBrowFlight)
          why.push_back("comes down " + Num(f.length) + " further on (keep within " + Num(kMaxBrowFlight) +
                        ", as long as a hop of the wheel's radius stays up)");
        if (f.offDeck)
          why.push_back("comes down " + Num(std::abs(f.lateral)) + " " + (f.lateral < 0 ? "left" : "right") +
                        " of the centre line, off the deck (no grip in the air: it flies straight on where "
                        "the road bends)");
      }
      std::string all;
      for (std::size_t i = 0; i < why.size(); ++i)
        all += (i == 0 ? "" : (i + 1 == why.size() ? " and " : ", ")) + why[i];
      Fault(paths_.Of(at.ribbon->spline->sceneObject()),
            "a brow at " + Vec(at.p) + " throws a wheel at the speed cap " + Num(kSpeedCap) +
                " (speed^2 x curvature above gravity); its flight " + all);
      open.reset();
    };
    std::size_t k = 0;
    while (k < line.size()) {
      if (!LiftsOff(line, k)) {
        if (open && k > open->to) report();
        ++k;
        continue;
      }
      const Flight f = Fly(line, k);
      // A hop the contact holds through is no flight: the wheel keeps its grip.
      const bool bad =
          f.flew && (f.hop > kMaxBrowHop || f.length > kMaxBrowFlight || f.offDeck || f.beyondEnd);
      if (bad) {
        if (!open) open = Bad{f.landed, k, f};
        open->to = std::max(open->to, f.landed);
        if (f.hop > open->worst.hop) open->worstAt = k, open->worst = f;
      }
      k = std::max(k + 1, f.landed);
    }
    report();
  }

  template <class At, class RibbonAt>
  void FoldsOf(std::size_t n, At at, RibbonAt ribbonAt) {
    const auto flat = [](const glm::vec3& v) { return glm::vec2(v.x, v.z); };
    struct Found {
      std::size_t j, i;
      float distance;
    };
    std::vector<Found> found;
    for (std::size_t j = 0; j + 2 < n; ++j) {
      const glm::vec2 pj = flat(at(j));
      const float width = 2.0f * ribbonAt(j)->HalfWidth();
      float previous = 0.0f;
      for (std::size_t i = j + 1; i < n; ++i) {
        const float d = glm::length(flat(at(i)) - pj);
        const float following =
            i + 1 < n ? glm::length(flat(at(i + 1)) - pj) : std::numeric_limits<float>::max();
        const bool minimum = d <= previous && d <= following;
        previous = d;
        if (!minimum || d >= std::max(width, 2.0f * ribbonAt(i)->HalfWidth())) continue;
        if (std::abs(at(i).y - at(j).y) >= kOverpassClearance) continue;
        // Nearest approach of the two stretches of line around the samples.
        float closest = d;
        for (std::size_t a = j == 0 ? 0 : j - 1; a <= j && a + 1 < n; ++a)
          for (std::size_t b = i - 1; b <= i && b + 1 < n; ++b)
            closest = std::min(closest,
                               SegmentDistance2D(flat(at(a)), flat(at(a + 1)), flat(at(b)), flat(at(b + 1))));
        // One fault per place: a run of samples finding the same stretch is one overlap.
        auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) {
          return j - f.j <= kFoldMerge &&
                 (i > f.i ? i - f.i : f.i - i) <= kFoldMerge + static_cast<std::size_t>(width);
        });
        if (same == found.end()) {
          found.push_back({j, i, closest});
        } else {
          if (closest < same->distance) same->distance = closest;
          same->j = j;
          same->i = i;
        }
      }
    }
    for (const Found& f : found) {
      const glm::vec3 p = at(f.j), q = at(f.i);
      const std::string what =
          f.distance <= 0.0f ? "crosses itself" : "passes within " + Num(f.distance) + " of itself";
      Fault(paths_.Of(ribbonAt(f.j)->spline->sceneObject()),
            "the road " + what + " near " + Vec(p) + " and again near " + Vec(q) + ", " +
                Num(std::abs(q.y - p.y)) +
                " apart in height: its decks overlap (keep a deck width apart, or " +
                Num(kOverpassClearance) + " above)");
    }
  }

  // The height of the road top under a point (within `margin` of a piece's width).
  std::optional<float> SurfaceUnder(const glm::vec3& p, float margin,
                                    const Ribbon::Section** where = nullptr) const {
    std::optional<float> best;
    for (const Ribbon& r : ribbons_) {
      const Ribbon::Section* s = nullptr;
      if (auto h = r.HeightUnder(p, margin, &s); h && *h <= p.y + 0.05f && (!best || *h > *best)) {
        best = h;
        if (where) *where = s;
      }
    }
    return best;
  }

  // Static solids: colliders that are neither triggers nor the road, on nothing that moves.
  void CollectSolids() {
    const_cast<SceneObject&>(root_).Visit([this](SceneObject& o) {  // Visit only reads here
      if (o.CompareTag("Road")) return;
      for (const SceneObject* up = &o; up; up = up == &root_ ? nullptr : up->parent()) {
        if (up->GetComponent<engine::RigidBody>() || up->GetComponent<CubeMove>() ||
            up->GetComponent<FloatingObject>())
          return;
      }
      for (const engine::Collider* c : o.GetComponents<engine::Collider>()) {
        if (c->isTrigger) continue;
        if (const auto* m = dynamic_cast<const engine::MeshCollider*>(c); m && !m->sharedMesh) continue;
        solids_.emplace_back(c, paths_.Of(o), toRoot_ * o.transform().localToWorldMatrix());
      }
    });
  }

  // A pick-up the rider can touch: not inside a solid, and some place over the road across its
  // volume from which the wheel rises to its middle without meeting one.
  void Reachable(const engine::Component& c, const char* what) {
    const engine::Collider* volume = nullptr;
    for (const auto* col : c.sceneObject().GetComponents<engine::Collider>()) {
      if (col->isTrigger) volume = col;
    }
    if (!volume) return;  // said by NeedTrigger
    const engine::Transform& t = c.transform();
    const glm::vec3 middle = Local(t.TransformPoint(volume->center));
    for (const Solid& s : solids_) {
      if (s.Distance(middle) <= 0.0f) {
        Fault(paths_.Of(c.sceneObject()), std::string(what) + " at " + Vec(middle) +
                                              " is enclosed in the solid " + s.path +
                                              ": no wheel reaches it");
        return;
      }
    }
    // Across the volume: a box along its own x, a sphere along the road.
    glm::vec3 across(0.0f);
    float half = 0.0f;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(volume)) {
      across = LocalDir(t.TransformDirection(glm::vec3(1, 0, 0)));
      half = box->size.x * 0.5f * glm::length(across);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(volume)) {
      const Ribbon::Section* s = nullptr;
      if (SurfaceUnder(middle, 0.5f, &s)) across = s->right;
      half = sphere->radius;
    }
    across.y = 0.0f;
    if (glm::length(across) > 1e-6f) across = glm::normalize(across);
    const Solid* blocker = nullptr;
    bool anyColumn = false;
    for (int k = 0; k < kReachColumns; ++k) {
      const float f = kReachColumns == 1 ? 0.0f : -1.0f + 2.0f * static_cast<float>(k) / (kReachColumns - 1);
      const glm::vec3 q = middle + across * (half * f);
      const auto h = SurfaceUnder(q, 0.0f);
      if (!h) continue;
      anyColumn = true;
      const Solid* hit = nullptr;
      const float bottom = *h + kWheelRadius, topY = std::max(bottom, q.y);
      for (float y = bottom; y <= topY + 1e-4f && !hit; y += 0.1f) {
        for (const Solid& s : solids_) {
          if (s.Distance({q.x, y, q.z}) < kWheelRadius) {
            hit = &s;
            break;
          }
        }
      }
      if (!hit) return;
      if (!blocker) blocker = hit;
    }
    if (anyColumn && blocker)
      Fault(paths_.Of(c.sceneObject()), std::string(what) + " at " + Vec(middle) +
                                            " is blocked by the solid " + blocker->path +
                                            ": no wheel reaches it from the road");
  }

  void NeedTrigger(const engine::Component& c, const char* what) {
    bool trigger = false;
    for (const auto* col : c.sceneObject().GetComponents<engine::Collider>())
      trigger = trigger || col->isTrigger;
    if (!trigger)
      Fault(paths_.Of(c.sceneObject()), std::string(what) + " needs a trigger volume on its object");
  }

  bool OverRoad(const engine::Component& c, const char* what, float maxHeight) {
    const glm::vec3 p = Local(c.transform().position());
    const auto h = SurfaceUnder(p, 0.5f);
    if (!h || p.y - *h > maxHeight) {
      Fault(paths_.Of(c.sceneObject()),
            std::string(what) + " at " + Vec(p) + " is not above the road surface");
      return false;
    }
    return true;
  }

  void CheckPickUps(bool geometry) {
    for (const CoinView* c : root_.GetComponentsInChildren<CoinView>(true)) {
      NeedTrigger(*c, "a coin");
      if (geometry && OverRoad(*c, "a coin", 6.0f)) Reachable(*c, "a coin");
    }
    const float floor = finishPos_.y - kFallDepth;
    for (const RevivePoint* f : root_.GetComponentsInChildren<RevivePoint>(true)) {
      NeedTrigger(*f, "a revive flag");
      if (geometry && OverRoad(*f, "a revive flag", 1.0f)) Reachable(*f, "a revive flag");
      if (!f->unicycle) Fault(paths_.Of(*f) + "/unicycle", "a revive flag needs its flag object");
      if (Local(f->transform().position()).y < floor)
        Fault(paths_.Of(f->sceneObject()),
              "a revive flag more than " + Num(kFallDepth) + " below the finish height");
    }
    const auto goals = root_.GetComponentsInChildren<GoalView>(true);
    if (goals.empty()) Fault("/", "a road needs a goal gate (GoalView)");
    for (const GoalView* g : goals) {
      NeedTrigger(*g, "the goal");
      if (!geometry) continue;
      const glm::vec3 p = Local(g->transform().position());
      const Ribbon::Section* s = nullptr;
      if (!SurfaceUnder(p + glm::vec3(0, 0.5f, 0), 0.5f, &s)) {
        Fault(paths_.Of(g->sceneObject()), "the goal at " + Vec(p) + " is not on the road");
      } else if (std::abs(s->tangent.y) > 0.02f) {
        Fault(paths_.Of(g->sceneObject()), "the goal must stand on level ground");
      } else {
        Reachable(*g, "the goal");
      }
    }
  }

  void HeadsAlongZ(const engine::Component& c, const char* what) {
    const glm::vec3 p = Local(c.transform().position());
    const Ribbon::Section* s = nullptr;
    // Look down from above the obstacle's root for the road it stands on.
    if (!SurfaceUnder(p + glm::vec3(0, 1.0f, 0), 1.0f, &s)) {
      Fault(paths_.Of(c.sceneObject()), std::string(what) + " at " + Vec(p) + " does not stand on the road");
      return;
    }
    // The angle is 0 for a tangent along +z, 45 for equal x and z, and 180 for a road running
    // back. Slope plays no part, since y is not used.
    const float heading = glm::degrees(std::atan2(s->tangent.x, s->tangent.z));
    if (std::abs(heading) > kMaxKnockBackHeading)
      Fault(paths_.Of(c.sceneObject()), std::string(what) + " on a section heading " + Num(heading) +
                                            " degrees from +z (knock-backs push towards world -z)");
  }

  void CheckObstacles(bool geometry) {
    for (const auto* o : root_.GetComponentsInChildren<ObstacleHammer>(true)) {
      if (geometry) HeadsAlongZ(*o, "a hammer");
      if (!o->animator) Fault(paths_.Of(*o) + "/animator", "a hammer needs its animator");
    }
    for (const auto* o : root_.GetComponentsInChildren<ObstacleSpikey>(true)) {
      if (geometry) HeadsAlongZ(*o, "a spike trap");
      if (!o->animator) Fault(paths_.Of(*o) + "/animator", "a spike trap needs its animator");
    }
    for (const auto* o : root_.GetComponentsInChildren<ObstacleSwingMace>(true)) {
      if (geometry) HeadsAlongZ(*o, "a mace");
      if (!o->obstacle2001) Fault(paths_.Of(*o) + "/obstacle2001", "a mace needs its arm's pivot");
    }
    for (const auto* o : root_.GetComponentsInChildren<Hammer13001>(true)) NeedTrigger(*o, "a hammer head");
    for (const auto* o : root_.GetComponentsInChildren<ObstacleSpikey3000>(true))
      NeedTrigger(*o, "a spike row");
    for (const auto* o : root_.GetComponentsInChildren<SwingMace2003>(true)) NeedTrigger(*o, "a mace head");
    if (!geometry) return;
    for (const auto* b : root_.GetComponentsInChildren<CubeMove>(true)) {
      const glm::vec3 p = Local(b->transform().position());
      bool covered = true;
      for (float x : {CubeMove::NEAR_X, CubeMove::FAR_X}) {
        if (!SurfaceUnder({x, p.y, p.z}, 0.0f)) covered = false;
      }
      if (!covered)
        Fault(paths_.Of(b->sceneObject()),
              "a sliding block at " + Vec(p) + " needs road under world x 0 to 15 (it slides between them)");
    }
  }

  std::string file_;
  const SceneObject& root_;
  JsonPaths paths_;
  std::vector<std::string>& faults_;
  glm::mat4 toRoot_{1.0f};
  glm::vec3 finishPos_{0.0f};
  std::vector<Ribbon> ribbons_;
  std::vector<Solid> solids_;
};

// Reads the raw JSON and looks at the root's own component list only, so a type on a child or
// inside a nested template does not count.
bool RootHas(const json& j, const char* type) {
  if (!j.is_object()) return false;
  auto cs = j.find("components");
  if (cs == j.end() || !cs->is_array()) return false;
  for (const auto& c : *cs) {
    if (c.is_object() && c.value("type", "") == type) return true;
  }
  return false;
}

}  // namespace

void CheckRoadTemplate(const std::string& resourcePath, const json& j, std::vector<std::string>& faults) {
  const SceneObject* proto = engine::Resources::LoadTemplate(resourcePath);
  if (!proto) return;  // the template check has said why
  CheckRoadPrototype(resourcePath, *proto, j, faults);
}

void CheckRoadPrototype(const std::string& resourcePath, const SceneObject& proto, const json& j,
                        std::vector<std::string>& faults) {
  RoadChecker(resourcePath, proto, j, faults).Run();
}

void CheckRoadSetup(const std::string& resourcePath, const json& j, std::vector<std::string>& faults) {
  const SceneObject* proto = engine::Resources::LoadTemplate(resourcePath);
  if (!proto) return;
  const std::string file = resourcePath + ".json";
  JsonPaths paths(*proto, j);
  for (const RoadController* rc : proto->GetComponentsInChildren<RoadController>(true)) {
    const std::string at = paths.Of(*rc);
    if (rc->listRoadLevels.empty())
      faults.push_back(file + ": " + at + "/listRoadLevels: the road list is empty");
    for (std::size_t i = 0; i < rc->listRoadLevels.size(); ++i) {
      if (!rc->listRoadLevels[i])
        faults.push_back(file + ": " + at + "/listRoadLevels/" + std::to_string(i) + ": no road template");
    }
    if (rc->TEST_ROAD_LEVEL != 0)
      faults.push_back(file + ": " + at +
                       "/TEST_ROAD_LEVEL: must be 0 in shipped content (it overwrites the "
                       "player's saved stage)");
  }
  for (const BackgroundController* bc : proto->GetComponentsInChildren<BackgroundController>(true)) {
    const std::string at = paths.Of(*bc);
    if (!bc->backgroundStage) {
      faults.push_back(file + ": " + at + "/backgroundStage: no background-stage template");
    } else {
      if (bc->backgroundStage->distance == 0)
        faults.push_back(file + ": " + at + "/backgroundStage: its tower spacing (distance) is 0");
      if (!bc->backgroundStage->tower1)
        faults.push_back(file + ": " + at + "/backgroundStage: it has no tower1");
    }
    if (!bc->crane) faults.push_back(file + ": " + at + "/crane: no crane template");
  }
}

void CheckRoads(std::vector<std::string>& faults) {
  namespace fs = std::filesystem;
  const fs::path base = engine::Resources::Root();
  std::error_code ec;
  std::vector<std::string> files;
  for (const char* folder : {"Prefabs", "Scenes"}) {
    const fs::path dir = base / folder;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".json")
        files.push_back(fs::relative(it->path(), base, ec).replace_extension().generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  constexpr const char* kStageTemplate = "Prefabs/Game/Stage/StageView";
  for (const std::string& path : files) {
    auto j = engine::Resources::LoadJson(path);
    if (!j) continue;
    if (path.rfind("Scenes/", 0) == 0) continue;  // scenes are checked through the templates they use
    if (RootHas(*j, "RoadLevel")) CheckRoadTemplate(path, *j, faults);
    // Only files that name a controller (as a type or a template path) can hold one.
    const std::string text = j->dump();
    if (text.find("RoadController") != std::string::npos ||
        text.find("BackgroundController") != std::string::npos)
      CheckRoadSetup(path, *j, faults);
  }
  // The shipped stage must lay roads at all.
  if (engine::Resources::Locate(kStageTemplate, {".json"})) {
    const SceneObject* proto = engine::Resources::LoadTemplate(kStageTemplate);
    if (proto && !proto->GetComponentInChildren<RoadController>(true))
      faults.push_back(std::string(kStageTemplate) +
                       ".json: /: the stage has no RoadController (no road is laid)");
    if (proto && !proto->GetComponentInChildren<BackgroundController>(true))
      faults.push_back(std::string(kStageTemplate) +
                       ".json: /: the stage has no BackgroundController (no scenery)");
    // The road rules are measured against the wheel the rider rides.
    const auto stage = engine::Resources::LoadJson(kStageTemplate);
    if (proto && stage) {
      JsonPaths paths(*proto, *stage);
      for (const Wheel* w : proto->GetComponentsInChildren<Wheel>(true)) {
        float radius = w->radius;
        for (const auto* c : w->sceneObject().GetComponents<engine::SphereCollider>())
          if (!c->isTrigger && std::abs(c->radius - Wheel::RADIUS) > std::abs(radius - Wheel::RADIUS))
            radius = c->radius;
        if (std::abs(radius - Wheel::RADIUS) > 1e-4f)
          faults.push_back(std::string(kStageTemplate) + ".json: " + paths.Of(w->sceneObject()) +
                           ": the rider's wheel has radius " + Num(radius) +
                           "; the road rules are measured against a wheel of " + Num(Wheel::RADIUS));
      }
    }
  }
}

}  // namespace course
