#pragma once
// An image: width, height and RGBA8 pixels on the CPU (optional for render targets). The renderer
// keeps the GPU copy and refreshes it when `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Texture : public Object {
 public:
  Texture() = default;
  Texture(int width, int height) : width_(width), height_(height) {}
  ~Texture() override = default;

  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }  // RGBA8, rows bottom-up
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
  }
  std::uint64_t version() const { return version_; }
  bool filterLinear = true;
  std::string name;

 protected:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
