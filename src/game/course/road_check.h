#pragma once
// The road rules `skywheel assets check` enforces on every segment template (any template whose
// root carries a RoadLevel) and on every road controller in the shipped content. Each fault names
// the file and the JSON path, once: a broken spline is reported as such and its road is not
// measured further. Geometry is read from the templates' splines, as the game bends it.
//
// Every limit a road is held to lives here; the physical ones are worked out from the gameplay
// constants they stand for. assets/README.md lists them.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/physics/physics_types.h"
#include "game/flow/gameplay_constant.h"
#include "game/flow/player_view.h"
#include "game/rider/wheel.h"

namespace course {

// What the rules are measured against.
inline constexpr float kWheelRadius = Wheel::RADIUS;
inline constexpr float kSpeedCap = GameplayConstant::MAX_VELOCITY_XZ;
inline constexpr float kGravity = engine::kStandardGravity;
// The fall check measures from the finish height.
inline constexpr float kFallDepth = PlayerView::FALL_DEPTH;

// Widest gap and highest step between consecutive surface pieces a wheel rolls over unharmed.
inline constexpr float kMaxSeamGap = 0.3f;
inline constexpr float kMaxSeamStep = 0.12f;
// Where two splines meet, a kink in heading, or in grade into a climb, turns the wheel's travel at
// once: at the speed cap it meets the new surface at kSpeedCap x sin(kink), held to the speed a
// drop off the highest allowed step lands with (about 2.5 degrees).
inline const float kMaxJointKinkDegrees = static_cast<float>(
    std::asin(std::sqrt(2.0 * kGravity * kMaxSeamStep) / kSpeedCap) * 180.0 / 3.14159265358979);
// The physics keeps a wheel in touch with the road until the gap under it opens past 1 cm (its
// contacts' own hold): a hop no higher keeps its contact, and its grip, as on a smooth road.
inline constexpr float kContactHold = engine::kContactHold;
// Over a crest the same kink throws the wheel up instead, into a hop of (kSpeedCap x sin(kink))^2
// / 2g: kept within the contact's hold, a joint rides as the road it joins (about 0.73 degrees,
// 0.0127 of grade).
inline const float kMaxCrestKinkDegrees = static_cast<float>(
    std::asin(std::sqrt(2.0 * kGravity * kContactHold) / kSpeedCap) * 180.0 / 3.14159265358979);
// A wheel at the speed cap leaves a brow where speed^2 x the convex curvature of its path reaches
// gravity (the check takes the brow's own slope into account): convex vertical curvature per unit.
inline constexpr float kLiftOffCurvature = kGravity / (kSpeedCap * kSpeedCap);
// Where it leaves, its flight is worked out against the road ahead: it may rise no more than the
// wheel's own radius above the road, and must come down on the deck (across its width too) no
// further on than a hop that high takes over level road at the speed cap (about 25.9 units), so
// the rider is never long out of the steering or over a bend the flight does not follow.
inline constexpr float kMaxBrowHop = kWheelRadius;
inline const float kMaxBrowFlight =
    static_cast<float>(kSpeedCap * 2.0 * std::sqrt(2.0 * kMaxBrowHop / kGravity));
// Below half the deck's width a bend's inner edge folds over itself.
inline constexpr float kMinRadiusPerHalfWidth = 1.0f;
// Steepest climb or descent (rise per unit run).
inline constexpr float kMaxGrade = 0.25f;
// The road may pass over itself only this much higher: the rider stands about 2.6 tall and the
// deck's slab is 1.2 deep. Closer than a deck width and this, the decks overlap.
inline constexpr float kOverpassClearance = 4.0f;
// Knock-backs push towards world -z: their sections head no further than this from +z.
inline constexpr float kMaxKnockBackHeading = 25.0f;
// Fewer seams, fewer landing thuds: limits on the number and shortness of surface pieces.
inline constexpr int kMaxSurfacePieces = 8;
inline constexpr float kMinSurfacePiece = 20.0f;

// Every road template and road controller under the assets folder.
void CheckRoads(std::vector<std::string>& faults);
// One segment template by resource path ("Prefabs/Course/Roads/Road01"); `json` is its file.
void CheckRoadTemplate(const std::string& resourcePath, const nlohmann::json& json,
                       std::vector<std::string>& faults);
}  // namespace course
namespace engine {
class SceneObject;
}
namespace course {
// The same on a template already loaded: reads `proto` and nothing shared, so it may run off the
// game thread while nothing else touches that template.
void CheckRoadPrototype(const std::string& resourcePath, const engine::SceneObject& proto,
                        const nlohmann::json& json, std::vector<std::string>& faults);
// The road controllers and scenery controllers of one template or scene file.
void CheckRoadSetup(const std::string& resourcePath, const nlohmann::json& json,
                    std::vector<std::string>& faults);

}  // namespace course
