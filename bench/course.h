#pragma once
// The benchmark course: two winding road segments, 220 towers beside and under them, the rider,
// a sun and the main camera, optionally with the game's height fog on the camera. The render
// benchmark and the windowed course program draw the same scene.
namespace bench {

void BuildCourse(bool shadows, bool fog);

}  // namespace bench
