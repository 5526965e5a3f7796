#pragma once
// A laid-out road as a segment template, the JSON the template loader reads: the spline (one per
// stretch between joints) with the ridden sheets ("Road"-tagged, with colliders) and the decks
// under them, railings drawn as bent strips and colliding as rows of boxes, the coins, flags,
// obstacles, props, the goal and the finish module. Every coordinate is rounded to 0.01, so the same design gives the same bytes.
#include <nlohmann/json.hpp>
#include <string>

#include "game/course/road_build.h"

namespace course {

// The slab under the ridden top (for the eye only) and the railings' height.
inline constexpr double kSlab = 1.2;
inline constexpr double kRailHeight = 0.9;

nlohmann::ordered_json WriteSegmentTemplate(const RoadBuild& road);
// The file's text: one space of indent, a line feed at the end.
std::string SegmentTemplateText(const RoadBuild& road);

}  // namespace course
