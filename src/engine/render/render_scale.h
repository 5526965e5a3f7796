#pragma once
// The 3D scene may be drawn into a smaller buffer and stretched onto the screen: on a software
// rasteriser every pixel is paid for on the CPU, so there a modest scale buys much of the frame
// back, while the interface is still drawn at the screen's own size and stays crisp.
#include <glm/glm.hpp>

namespace engine {

// `onGpu` and `onSoftware` are RenderSettings::renderScale and renderScaleOnSoftware; `override` is
// the SKYWHEEL_RENDER_SCALE environment value (null when unset), a number that wins over both.
// The result is 1 (the screen's own size) or a scale in [0.5, 1).
float SceneScale(float onGpu, float onSoftware, bool software, const char* override);

// `scale` lowered so that the scaled buffer of a `screen` holds no more than `budget` pixels (a
// phone at three device pixels per page pixel then costs what one at two does), with the same
// bounds as SceneScale. `budget` is the SKYWHEEL_PIXEL_BUDGET environment value (null or not a
// positive number: no budget).
float BudgetedScale(float scale, glm::ivec2 screen, const char* budget);

// The pixel size of the scaled buffer for a screen of `screen` pixels (at least 1 x 1).
glm::ivec2 ScaledSize(glm::ivec2 screen, float scale);

}  // namespace engine
