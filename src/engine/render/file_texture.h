#pragma once
// A picture from a file: its size is known at once, its pixels are decoded only when the GPU needs
// them and dropped again once uploaded, so no CPU copy stays behind (headless runs never decode).
// A picture that is white wherever it shows is kept as coverage, a byte a pixel.
#include <functional>
#include <utility>
#include <vector>

#include "engine/content/texture.h"

namespace engine {

class FileTexture : public Texture {
 public:
  // `decode` fills RGBA8 rows bottom-up, width × height × 4 bytes; false when it cannot.
  using Decoder = std::function<bool(std::vector<std::uint8_t>& rgba)>;
  FileTexture(int width, int height, Decoder decode) : Texture(width, height), decode_(std::move(decode)) {}

  // Decodes into pixels() unless they are there already; false when the picture cannot be decoded.
  bool LoadPixels() {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (count > 0 && pixels_.size() >= count * static_cast<std::size_t>(bytesPerPixel())) return true;
    std::vector<std::uint8_t> rgba;
    if (!decode_ || !decode_(rgba) || rgba.size() < count * 4) return false;
    // The same picture again: the version stays.
    bool white = true;
    for (std::size_t i = 0; i < count && white; ++i) {
      const std::uint8_t* p = &rgba[i * 4];
      white = p[3] == 0 || (p[0] == 255 && p[1] == 255 && p[2] == 255);
    }
    coverage_ = white;
    if (white) {
      pixels_.resize(count);
      for (std::size_t i = 0; i < count; ++i) pixels_[i] = rgba[i * 4 + 3];
    } else {
      pixels_ = std::move(rgba);
    }
    return true;
  }
  // Frees the CPU copy (the GPU keeps its own).
  void DropPixels() { std::vector<std::uint8_t>().swap(pixels_); }

 private:
  Decoder decode_;
};

}  // namespace engine
