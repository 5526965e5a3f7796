#pragma once
// A picture from a file: its size is known at once, its pixels are decoded only when the GPU needs
// them and dropped again once uploaded, so no CPU copy stays behind (headless runs never decode).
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
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (pixels_.size() >= size) return true;
    std::vector<std::uint8_t> rgba;
    if (!decode_ || !decode_(rgba) || rgba.size() < size) return false;
    pixels_ = std::move(rgba);  // the same picture again: the version stays
    return true;
  }
  // Frees the CPU copy (the GPU keeps its own).
  void DropPixels() { std::vector<std::uint8_t>().swap(pixels_); }

 private:
  Decoder decode_;
};

}  // namespace engine
