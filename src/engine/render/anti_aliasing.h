#pragma once
// How many samples per pixel the scene is drawn with. Multisampling is next to free on a phone's
// GPU but multiplies the whole frame's cost on a software rasteriser, where every sample is paid
// for on the CPU, so there it is off unless asked for. The renderer string tells them apart.
#include <string_view>

namespace engine {

// True for the GL renderers that rasterise on the CPU (llvmpipe, softpipe, SwiftShader...).
bool IsSoftwareRasterizer(std::string_view glRenderer);

// `requested` is RenderSettings::antiAliasing, `onSoftware` RenderSettings::antiAliasingOnSoftware;
// `override` is the SKYWHEEL_ANTIALIASING environment value (null when unset): a sample count
// ("0" or "off" = none) that wins over both. The result is 0 (off) or 2..maxSamples.
int SceneSamples(int requested, bool onSoftware, std::string_view glRenderer, const char* override,
                 int maxSamples);

}  // namespace engine
