/*
 * Turns a bottom-up RGBA8 picture into a top-down copy and hands it to stb_image_write, reporting
 * failure through the return value and an optional message.
 */
#include "engine/render/png.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
  // The sign tests come first, so the cast to size_t never sees a negative size. A buffer larger
  // than needed passes, and its tail is ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    if (error) *error = "no picture to save";
    return false;
  }
  // PNG rows go top-down.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(stride * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::copy_n(rgba.data() + stride * static_cast<std::size_t>(height - 1 - y), stride,
                flipped.data() + stride * static_cast<std::size_t>(y));
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride))) {
    if (error) *error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace engine
