/*
 * Checks the road templates under the resource root and appends a line for each fault to the
 * caller's list. CheckRoads gathers the files, sends those with a RoadLevel on their root to
 * RoadChecker and those that name a controller to CheckRoadSetup. RoadChecker works in the segment
 * root's space: it finds the finish position, samples the road surfaces into ribbons, and then
 * tests seams, heights, pick-ups and obstacles against them. JsonPaths leads from a built object
 * back to its place in the JSON, so a message can say where the fault lies.
 */
#include "game/course/road_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "game/course/background_controller.h"
#include "game/course/background_stage.h"
#include "game/course/coin_view.h"
#include "game/course/cube_move.h"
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

std::string Num(float v) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(2);
  s << v;
  return s.str();
}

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

// One road surface piece as a wheel sees it: cross-sections along its part of the spline, in the
// segment root's space.
struct Ribbon {
  const SceneObject* object = nullptr;
  std::string path;
  float left = 0, right = 0;  // lateral extent of the top (profile x)
  float top = 0;              // profile height of the top
  float length = 0;
  struct Section {
    glm::vec3 centre;
    glm::vec3 right;
    glm::vec3 tangent;
  };
  // Holds at least two sections, in order of rising distance along the spline: front() is the
  // piece's start and back() its end. The seam checks depend on this order.
  std::vector<Section> sections;

  // The top is raised along the root's y, whatever the slope of the section, which agrees with
  // HeightUnder.
  glm::vec3 Edge(const Section& s, float lateral) const { return s.centre + s.right * lateral + glm::vec3(0, top, 0); }
  // Height of the top under a point, when the point lies over this piece.
  std::optional<float> HeightUnder(const glm::vec3& p, float margin, const Section** where = nullptr) const {
    float best = std::numeric_limits<float>::max();
    const Section* hit = nullptr;
    for (const auto& s : sections) {
      const glm::vec3 d = p - s.centre;
      // Distances are taken flat in x and z, so a slope does not shorten them. The tangent must
      // have some horizontal part, or there is nothing to normalise.
      const glm::vec3 along = glm::normalize(glm::vec3(s.tangent.x, 0, s.tangent.z));
      const float forward = std::abs(glm::dot(glm::vec3(d.x, 0, d.z), along));
      const float lateral = glm::dot(glm::vec3(d.x, 0, d.z), glm::normalize(glm::vec3(s.right.x, 0, s.right.z)));
      // AddRibbon puts sections at most 1 unit apart, so a point over the piece is within reach of
      // one of them. The margin widens the piece sideways only.
      if (forward > 1.0f || lateral < left - margin || lateral > right + margin) continue;
      const float dist = glm::length(glm::vec2(d.x, d.z));
      if (dist < best) {
        best = dist;
        hit = &s;
      }
    }
    if (!hit) return std::nullopt;
    if (where) *where = hit;
    // This is the height of the nearest sampled section, with no blending between neighbours.
    return hit->centre.y + top;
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

  // The order matters: finishPos_ and ribbons_ must be filled before CheckSeams and the checks
  // after it, which read them. Without a finish module finishPos_ stays at zero; CheckHeights is
  // then skipped, CheckSeams does not look for the next root, and CheckPickUps measures flag depth
  // from the root's height.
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
    CheckSplines();
    CollectSurfaces();
    // With no surface, every coin, flag and obstacle would be reported as off the road too, so the
    // run ends with this one fault.
    if (ribbons_.empty()) {
      Fault("/", "no \"Road\"-tagged bent mesh with a collider under a spline: nothing to ride on");
      return;
    }
    CheckSeams(finish != nullptr);
    if (finish) CheckHeights();
    CheckPickUps();
    CheckObstacles();
  }

 private:
  glm::vec3 Local(const glm::vec3& world) const { return glm::vec3(toRoot_ * glm::vec4(world, 1.0f)); }
  // A w of 0 leaves the translation out, so only rotation and scale apply; the callers normalise
  // the result.
  glm::vec3 LocalDir(const glm::vec3& world) const { return glm::vec3(toRoot_ * glm::vec4(world, 0.0f)); }

  void Fault(const std::string& path, const std::string& what) { faults_.push_back(file_ + ": " + path + ": " + what); }

  void CheckSplines() {
    for (const engine::Spline* s : root_.GetComponentsInChildren<engine::Spline>()) {
      const engine::Transform& t = s->transform();
      const glm::quat relative = glm::quat_cast(glm::mat3(toRoot_)) * t.rotation();
      // A rotation's angle is 2 * acos(|w|). The abs is there because q and -q are the same
      // rotation, and the min because rounding can push w just above 1, where acos gives NaN.
      const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(relative.w))));
      // Measured relative to the root, so a uniformly scaled root alone is not held against its
      // splines.
      const glm::vec3 scale = t.lossyScale() / root_.transform().lossyScale();
      if (angle > 0.01f || glm::length(scale - glm::vec3(1.0f)) > 1e-4f)
        Fault(paths_.Of(s->sceneObject()), "a spline's object must be neither rotated nor scaled (the road's "
                                           "tangent is read in the spline's own space)");
    }
  }

  // A return inside the lambda ends work on that object only, and the visit goes on. An object
  // with several bent meshes can give a ribbon for each of them.
  void CollectSurfaces() {
    const_cast<SceneObject&>(root_).Visit([this](SceneObject& o) {  // Visit only reads here
      if (!o.CompareTag("Road")) return;
      const auto bent = o.GetComponents<engine::SplineMeshBase>();
      if (bent.empty()) {
        Fault(paths_.Of(o), "a \"Road\" surface must be a mesh bent along a spline (it gets the road's direction)");
        return;
      }
      if (!o.GetComponent<engine::Collider>()) {
        Fault(paths_.Of(o), "a \"Road\" surface needs its collider on the same object");
        return;
      }
      for (const engine::SplineMeshBase* m : bent) {
        const engine::Spline* s = m->FindSpline();
        if (!s || s->nodes.size() < 2) {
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

  // Finds the top's height and width from the mesh, then samples the piece's stretch of the
  // spline. A bent mesh of neither known kind, or one without its source mesh, adds no ribbon.
  void AddRibbon(const SceneObject& o, const engine::SplineMeshBase& m, const engine::Spline& s) {
    Ribbon r;
    r.object = &o;
    r.path = paths_.Of(o);
    if (const auto* profile = dynamic_cast<const engine::SplineProfileMesh*>(&m)) {
      std::vector<glm::vec2> shape = profile->profile;
      // Fewer than two profile points stand for a flat strip: a width of 6 gives points at x -3
      // and 3, both at height 0.
      if (shape.size() < 2) shape = {{-profile->width * 0.5f, 0.0f}, {profile->width * 0.5f, 0.0f}};
      // The search for a maximum starts from the negated max, because min() for a float is the
      // smallest positive value and would hide heights below zero.
      float top = -std::numeric_limits<float>::max();
      for (const auto& p : shape) top = std::max(top, p.y);
      r.top = top;
      r.left = std::numeric_limits<float>::max();
      r.right = -std::numeric_limits<float>::max();
      for (const auto& p : shape) {
        // Only points level with the highest one bound the riding surface. The profile (-4, -1),
        // (-3, 0), (3, 0), (4, -1) gives top 0, left -3 and right 3, leaving out the sloping
        // sides.
        if (p.y >= top - 1e-4f) {
          r.left = std::min(r.left, p.x);
          r.right = std::max(r.right, p.x);
        }
      }
    } else if (const auto* copies = dynamic_cast<const engine::SplineBentMesh*>(&m)) {
      if (!copies->sourceMesh) return;
      // The bounding box stands in for the shape here, so its full x extent counts as the width of
      // the top.
      const engine::Bounds b = copies->sourceMesh->ComputeBounds();
      r.left = b.min.x;
      r.right = b.max.x;
      r.top = b.max.y;
    } else {
      return;
    }
    const float total = s.length();
    // The fractions from and to may come in either order and are clamped to the spline: on 40
    // units, 0.75 and 0.25 give a = 10 and b = 30. Sections therefore always run towards the
    // spline's end.
    const float a = std::clamp(std::min(m.from, m.to), 0.0f, 1.0f) * total;
    const float b = std::clamp(std::max(m.from, m.to), 0.0f, 1.0f) * total;
    r.length = b - a;
    // A short piece is reported but still becomes a ribbon, so the seams around it are checked as
    // well.
    if (r.length < kMinSurfacePiece)
      Fault(r.path, "a road surface piece of " + Num(r.length) + " units; pieces of " + Num(kMinSurfacePiece) +
                        " or more keep the seams few");
    const engine::Transform& t = s.transform();
    // A length of 10.4 gives 11 steps and 12 sections about 0.95 apart. The minimum of 1 keeps a
    // piece of zero length from dividing by zero and still gives it a front and a back.
    const int steps = std::max(1, static_cast<int>(std::ceil(r.length)));
    for (int k = 0; k <= steps; ++k) {
      const float d = a + (b - a) * static_cast<float>(k) / static_cast<float>(steps);
      const engine::SplineSample sample = s.EvaluateAtDistance(d);
      Ribbon::Section sec;
      sec.centre = Local(t.TransformPoint(sample.position));
      sec.tangent = glm::normalize(LocalDir(t.TransformDirection(sample.tangent)));
      // The sample's rotation turns the x axis into the section's sideways direction in spline
      // space; it then goes through world space into the root's.
      sec.right = glm::normalize(LocalDir(t.TransformDirection(sample.rotation * glm::vec3(1, 0, 0))));
      r.sections.push_back(sec);
    }
    ribbons_.push_back(std::move(r));
  }

  // Every end of a piece meets the start of another (or the next segment's root); every start
  // meets an end (or this segment's root). Measured at both edges and the middle of the top.
  void CheckSeams(bool haveFinish) {
    const glm::vec3 nextRoot = finishPos_ + RoadLevel::END_OFFSET;
    bool startsAtRoot = false;
    bool reachesNext = false;
    for (const Ribbon& r : ribbons_) {
      const auto& first = r.sections.front();
      const auto& last = r.sections.back();
      const glm::vec3 head = first.centre + glm::vec3(0, r.top, 0);
      const glm::vec3 tail = last.centre + glm::vec3(0, r.top, 0);
      if (glm::length(head) <= kMaxSeamGap) startsAtRoot = true;
      if (haveFinish && glm::length(tail - nextRoot) <= kMaxSeamGap) reachesNext = true;
      // A start at the root is joined by the previous segment, which is not at hand here, so only
      // other starts look for a partner. The next line treats ends and the next root alike;
      // without a finish module, each end has to meet another piece.
      if (glm::length(head) > kMaxSeamGap) MeetOther(r, first, true);
      if (!haveFinish || glm::length(tail - nextRoot) > kMaxSeamGap) MeetOther(r, last, false);
    }
    if (!startsAtRoot)
      Fault("/", "no road surface starts at the root (0, 0, 0), where the previous segment's finish module ends");
    if (haveFinish && !reachesNext)
      Fault("/", "no road surface reaches " + Vec(nextRoot) +
                     ", the next segment's root 49 beyond the finish module");
    // The joint to the neighbours is level and straight along +z, so any two segments chain.
    for (const Ribbon& r : ribbons_) {
      const auto& first = r.sections.front();
      if (glm::length(first.centre + glm::vec3(0, r.top, 0)) <= kMaxSeamGap && !AlongZ(first.tangent))
        Fault(r.path, "the road must leave the root level and heading +z");
      const auto& last = r.sections.back();
      if (haveFinish && glm::length(last.centre + glm::vec3(0, r.top, 0) - nextRoot) <= kMaxSeamGap &&
          !AlongZ(last.tangent))
        Fault(r.path, "the road must reach the next root level and heading +z");
    }
  }

  // Expects a unit tangent. A z above 0.999 allows about 2.6 degrees off the axis in all, and the
  // y limit allows a slope of about 1.1 degrees.
  static bool AlongZ(const glm::vec3& t) { return t.z > 0.999f && std::abs(t.y) < 0.02f; }

  // Finds the partner for one end of a piece, then measures how well the two tops join. It reports
  // at most one of "no partner" and "no width in common"; past those, gap and step are judged
  // separately.
  void MeetOther(const Ribbon& self, const Ribbon::Section& end, bool isStart) {
    // The other piece's end section nearest to this one.
    float best = std::numeric_limits<float>::max();
    const Ribbon* other = nullptr;
    const Ribbon::Section* at = nullptr;
    for (const Ribbon& r : ribbons_) {
      if (&r == &self) continue;
      // A start is matched with the other pieces' ends, and an end with their starts. This relies
      // on the pieces running in the same direction along the road.
      const auto& s = isStart ? r.sections.back() : r.sections.front();
      const float d = glm::length(s.centre - end.centre);
      if (d < best) {
        best = d;
        other = &r;
        at = &s;
      }
    }
    const glm::vec3 p = end.centre + glm::vec3(0, self.top, 0);
    // Centres more than 5 units apart count as no partner at all; anything nearer goes on to be
    // measured as a gap or a step.
    if (!other || best > 5.0f) {
      Fault(self.path, std::string(isStart ? "starts" : "ends") + " at " + Vec(p) +
                           " with no other road piece there: a wheel drops off");
      return;
    }
    // Compare the tops across the part of the width both pieces cover.
    const float lo = std::max(self.left, other->left);
    const float hi = std::min(self.right, other->right);
    if (hi <= lo) {
      Fault(self.path, "meets " + other->path + " with no width in common");
      return;
    }
    float gap = 0, step = 0;
    // Two pieces that meet at an angle can touch in the middle and still stand open at an edge, so
    // the worst of the three places counts.
    for (float lateral : {lo, (lo + hi) * 0.5f, hi}) {
      const glm::vec3 a = self.Edge(end, lateral);
      const glm::vec3 b = other->Edge(*at, lateral);
      gap = std::max(gap, glm::length(glm::vec2(a.x - b.x, a.z - b.z)));
      step = std::max(step, std::abs(a.y - b.y));
    }
    if (gap > kMaxSeamGap)
      Fault(self.path, "a gap of " + Num(gap) + " to " + other->path + " at " + Vec(p) +
                           " (a wheel of radius " + Num(kWheelRadius) + " drops into more than " + Num(kMaxSeamGap) + ")");
    if (step > kMaxSeamStep)
      Fault(self.path, "a step of " + Num(step) + " to " + other->path + " at " + Vec(p));
  }

  void CheckHeights() {
    const float floor = finishPos_.y - kFallDepth;
    for (const Ribbon& r : ribbons_) {
      for (const auto& s : r.sections) {
        // The break limits this to one fault for each piece, however many of its sections lie too
        // low.
        if (s.centre.y + r.top < floor) {
          Fault(r.path, "the road at " + Vec(s.centre) + " lies more than " + Num(kFallDepth) +
                            " below the finish height " + Num(finishPos_.y) + ": the fall check would revive for ever");
          break;
        }
      }
    }
    const glm::vec3 start = RoadLevel::START_OFFSET;
    if (start.y < floor) Fault("/", "the start lies more than 50 below the finish height");
    // No side margin is given here, so the start has to lie within the width of a piece's top.
    if (!SurfaceUnder(start, 0.0f)) Fault("/", "no road under the start " + Vec(start));
  }

  // The height of the road top under a point (within `margin` of a piece's width).
  std::optional<float> SurfaceUnder(const glm::vec3& p, float margin, const Ribbon::Section** where = nullptr) const {
    std::optional<float> best;
    for (const Ribbon& r : ribbons_) {
      const Ribbon::Section* s = nullptr;
      // Tops above the point are passed over, with 0.05 of slack for a point resting on the road,
      // and the highest remaining one wins. With roads at heights 0 and 8, a point at y 5 gets 0
      // and one at y 9 gets 8. When nothing is found `where` is left untouched, so callers read it
      // only after a result.
      if (auto h = r.HeightUnder(p, margin, &s); h && *h <= p.y + 0.05f && (!best || *h > *best)) {
        best = h;
        if (where) *where = s;
      }
    }
    return best;
  }

  void NeedTrigger(const engine::Component& c, const char* what) {
    bool trigger = false;
    // One trigger among the object's colliders is enough; solid ones may sit beside it.
    for (const auto* col : c.sceneObject().GetComponents<engine::Collider>()) trigger = trigger || col->isTrigger;
    if (!trigger) Fault(paths_.Of(c.sceneObject()), std::string(what) + " needs a trigger volume on its object");
  }

  void OverRoad(const engine::Component& c, const char* what, float maxHeight) {
    const glm::vec3 p = Local(c.transform().position());
    // Allows half a unit beyond the road's edge. A thing sunk more than 0.05 into the road fails
    // as well, because SurfaceUnder ignores tops above it. At 3 units up, a coin passes its limit
    // of 6 while a flag fails its limit of 1.
    const auto h = SurfaceUnder(p, 0.5f);
    if (!h || p.y - *h > maxHeight)
      Fault(paths_.Of(c.sceneObject()), std::string(what) + " at " + Vec(p) + " is not above the road surface");
  }

  void CheckPickUps() {
    for (const CoinView* c : root_.GetComponentsInChildren<CoinView>(true)) {
      NeedTrigger(*c, "a coin");
      OverRoad(*c, "a coin", 6.0f);
    }
    const float floor = finishPos_.y - kFallDepth;
    for (const RevivePoint* f : root_.GetComponentsInChildren<RevivePoint>(true)) {
      NeedTrigger(*f, "a revive flag");
      OverRoad(*f, "a revive flag", 1.0f);
      if (!f->unicycle) Fault(paths_.Of(*f) + "/unicycle", "a revive flag needs its flag object");
      // A rider put back at such a flag would already be below the depth that CheckHeights keeps
      // the road above.
      if (Local(f->transform().position()).y < floor)
        Fault(paths_.Of(f->sceneObject()), "a revive flag more than 50 below the finish height");
    }
    const auto goals = root_.GetComponentsInChildren<GoalView>(true);
    if (goals.empty()) Fault("/", "a road needs a goal gate (GoalView)");
    for (const GoalView* g : goals) {
      NeedTrigger(*g, "the goal");
      const glm::vec3 p = Local(g->transform().position());
      const Ribbon::Section* s = nullptr;
      // The point is lifted by 0.5, so a gate whose origin sits up to 0.55 below the surface still
      // finds its road. Once a height is returned s is set, which the slope test below relies on.
      if (!SurfaceUnder(p + glm::vec3(0, 0.5f, 0), 0.5f, &s)) {
        Fault(paths_.Of(g->sceneObject()), "the goal at " + Vec(p) + " is not on the road");
      } else if (std::abs(s->tangent.y) > 0.02f) {
        Fault(paths_.Of(g->sceneObject()), "the goal must stand on level ground");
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

  // DelayedClipStart passes over a missing animator without a word, leaving its delay without
  // effect, and a mace without its pivot never swings. The references are checked here so that
  // such slips show up in the content check.
  void CheckObstacles() {
    for (const auto* o : root_.GetComponentsInChildren<ObstacleHammer>(true)) {
      HeadsAlongZ(*o, "a hammer");
      if (!o->animator) Fault(paths_.Of(*o) + "/animator", "a hammer needs its animator");
    }
    for (const auto* o : root_.GetComponentsInChildren<ObstacleSpikey>(true)) {
      HeadsAlongZ(*o, "a spike trap");
      if (!o->animator) Fault(paths_.Of(*o) + "/animator", "a spike trap needs its animator");
    }
    for (const auto* o : root_.GetComponentsInChildren<ObstacleSwingMace>(true)) {
      HeadsAlongZ(*o, "a mace");
      if (!o->obstacle2001) Fault(paths_.Of(*o) + "/obstacle2001", "a mace needs its arm's pivot");
    }
    // The hit volumes are components apart from the moving obstacle. Hammer13001 and
    // ObstacleSpikey3000 do their work in OnTriggerEnter, hence the need for a trigger.
    for (const auto* o : root_.GetComponentsInChildren<Hammer13001>(true)) NeedTrigger(*o, "a hammer head");
    for (const auto* o : root_.GetComponentsInChildren<ObstacleSpikey3000>(true)) NeedTrigger(*o, "a spike row");
    for (const auto* o : root_.GetComponentsInChildren<SwingMace2003>(true)) NeedTrigger(*o, "a mace head");
    for (const auto* b : root_.GetComponentsInChildren<CubeMove>(true)) {
      const glm::vec3 p = Local(b->transform().position());
      bool covered = true;
      for (float x : {CubeMove::NEAR_X, CubeMove::FAR_X}) {
        // Tests both ends of the slide at the block's own height and z. CubeMove moves in world x
        // while this point is in root space; the two agree because segments chain along world x 0,
        // which Run checks on the finish module.
        if (!SurfaceUnder({x, p.y, p.z}, 0.0f)) covered = false;
      }
      if (!covered)
        Fault(paths_.Of(b->sceneObject()), "a sliding block at " + Vec(p) +
                                               " needs road under world x 0 to 15 (it slides between them)");
    }
  }

  std::string file_;
  // The checker refers to the template and the fault list without owning them, so it must not
  // outlive either; CheckRoadTemplate uses it as a temporary.
  const SceneObject& root_;
  JsonPaths paths_;
  std::vector<std::string>& faults_;
  glm::mat4 toRoot_{1.0f};
  glm::vec3 finishPos_{0.0f};
  std::vector<Ribbon> ribbons_;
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
  RoadChecker(resourcePath, *proto, j, faults).Run();
}

void CheckRoadSetup(const std::string& resourcePath, const json& j, std::vector<std::string>& faults) {
  const SceneObject* proto = engine::Resources::LoadTemplate(resourcePath);
  if (!proto) return;
  const std::string file = resourcePath + ".json";
  JsonPaths paths(*proto, j);
  // A file that mentions a controller's name without holding one gives empty loops and adds no
  // faults.
  for (const RoadController* rc : proto->GetComponentsInChildren<RoadController>(true)) {
    const std::string at = paths.Of(*rc);
    if (rc->listRoadLevels.empty()) faults.push_back(file + ": " + at + "/listRoadLevels: the road list is empty");
    for (std::size_t i = 0; i < rc->listRoadLevels.size(); ++i) {
      if (!rc->listRoadLevels[i])
        faults.push_back(file + ": " + at + "/listRoadLevels/" + std::to_string(i) + ": no road template");
    }
    if (rc->TEST_ROAD_LEVEL != 0)
      faults.push_back(file + ": " + at + "/TEST_ROAD_LEVEL: must be 0 in shipped content (it overwrites the "
                                          "player's saved stage)");
  }
  for (const BackgroundController* bc : proto->GetComponentsInChildren<BackgroundController>(true)) {
    const std::string at = paths.Of(*bc);
    if (!bc->backgroundStage) {
      faults.push_back(file + ": " + at + "/backgroundStage: no background-stage template");
    } else {
      if (bc->backgroundStage->distance == 0)
        faults.push_back(file + ": " + at + "/backgroundStage: its tower spacing (distance) is 0");
      if (!bc->backgroundStage->tower1) faults.push_back(file + ": " + at + "/backgroundStage: it has no tower1");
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
    // The error_code overloads report through ec instead of throwing, so a missing folder is
    // skipped and a failed step ends the walk of that folder alone.
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      // A file Prefabs/Game/Road1.json becomes "Prefabs/Game/Road1", the form the loaders take.
      // generic_string writes forward slashes on every platform, which the "Scenes/" test below
      // needs.
      if (it->is_regular_file(ec) && it->path().extension() == ".json")
        files.push_back(fs::relative(it->path(), base, ec).replace_extension().generic_string());
    }
  }
  // Directory iteration has no defined order; sorting keeps the order of the faults the same from
  // run to run.
  std::sort(files.begin(), files.end());
  constexpr const char* kStageTemplate = "Prefabs/Game/Stage/StageView";
  for (const std::string& path : files) {
    auto j = engine::Resources::LoadJson(path);
    if (!j) continue;
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    if (path.rfind("Scenes/", 0) == 0) continue;  // scenes are checked through the templates they use
    if (RootHas(*j, "RoadLevel")) CheckRoadTemplate(path, *j, faults);
    // Only files that name a controller (as a type or a template path) can hold one.
    const std::string text = j->dump();
    // A plain text search also catches a controller brought in by a nested template's path. A file
    // may go through both this check and the road check.
    if (text.find("RoadController") != std::string::npos || text.find("BackgroundController") != std::string::npos)
      CheckRoadSetup(path, *j, faults);
  }
  // The shipped stage must lay roads at all.
  if (engine::Resources::Locate(kStageTemplate, {".json"})) {
    const SceneObject* proto = engine::Resources::LoadTemplate(kStageTemplate);
    // A stage template that fails to load gives a null proto, and both tests are then skipped.
    if (proto && !proto->GetComponentInChildren<RoadController>(true))
      faults.push_back(std::string(kStageTemplate) + ".json: /: the stage has no RoadController (no road is laid)");
    if (proto && !proto->GetComponentInChildren<BackgroundController>(true))
      faults.push_back(std::string(kStageTemplate) + ".json: /: the stage has no BackgroundController (no scenery)");
  }
}

}  // namespace course
