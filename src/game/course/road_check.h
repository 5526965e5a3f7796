#pragma once
// The road rules `skywheel assets check` enforces on every segment template (any template whose
// root carries a RoadLevel) and on every road controller in the shipped content. Each fault names
// the file and the JSON path. Geometry is read from the templates' splines, as the game bends it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace course {

// The wheel the rules are measured against (radius of the rider's wheel).
inline constexpr float kWheelRadius = 0.67f;
// Widest gap and highest step between consecutive surface pieces a wheel rolls over unharmed.
inline constexpr float kMaxSeamGap = 0.3f;
inline constexpr float kMaxSeamStep = 0.12f;
// Knock-backs push towards world -z: their sections head no further than this from +z.
inline constexpr float kMaxKnockBackHeading = 25.0f;
// The fall check measures from the finish height.
inline constexpr float kFallDepth = 50.0f;
// Fewer seams, fewer landing thuds: limits on the number and shortness of surface pieces.
inline constexpr int kMaxSurfacePieces = 8;
inline constexpr float kMinSurfacePiece = 20.0f;

// Every road template and road controller under the assets folder.
void CheckRoads(std::vector<std::string>& faults);
// One segment template by resource path ("Prefabs/Course/Roads/Road01"); `json` is its file.
void CheckRoadTemplate(const std::string& resourcePath, const nlohmann::json& json,
                       std::vector<std::string>& faults);
// The road controllers and scenery controllers of one template or scene file.
void CheckRoadSetup(const std::string& resourcePath, const nlohmann::json& json, std::vector<std::string>& faults);

}  // namespace course
