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

// The pixel size of the scaled buffer for a screen of `screen` pixels (at least 1 x 1).
glm::ivec2 ScaledSize(glm::ivec2 screen, float scale);

}  // namespace engine
