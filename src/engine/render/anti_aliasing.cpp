/*
 * Settles the sample count in a fixed order: the request, then a usable override, then the
 * software-renderer rule, and last the device's maximum.
 */
#include "engine/render/anti_aliasing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/core/log.h"

namespace engine {

bool IsSoftwareRasterizer(std::string_view glRenderer) {
  // Lower-cased so the names below match in whatever case the driver reports them.
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swiftshader",
                                                                "swrast", "software rasterizer"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

int SceneSamples(int requested, bool onSoftware, std::string_view glRenderer, const char* override,
                 int maxSamples) {
  int samples = requested;
  if (override && *override) {
    const std::string_view text(override);
    int value = 0;
    // Parsing stops at the first character that does not fit, so "4x" yields 4; comparing `end`
    // with the end of the text rejects it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text == "off") {
      samples = 0;
    } else if (error == std::errc() && end == text.data() + text.size() && value >= 0) {
      samples = value;
    } else {
      Log::Warning("SKYWHEEL_ANTIALIASING='" + std::string(text) +
                   "' is not a sample count (0, 2, 4...); using the device default");
      // A rejected override counts as unset, so the software rule below still applies.
      override = nullptr;
    }
  }
  if (!override && !onSoftware && IsSoftwareRasterizer(glRenderer)) samples = 0;
  samples = std::min(samples, maxSamples);
  // One sample or a negative count means off. A request of 8 with a maximum of 4 gives 4.
  return samples >= 2 ? samples : 0;
}

}  // namespace engine
