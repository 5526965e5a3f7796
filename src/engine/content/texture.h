#pragma once
// An image: width, height and pixels on the CPU (optional for render targets). The renderer keeps
// the GPU copy and refreshes it when `version` changes. Pixels are RGBA8, or one byte of coverage
// each (white whose alpha is the byte: text atlases and one-colour interface pictures, a quarter
// of the memory; the interface shader reads them so).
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
  std::vector<std::uint8_t>& pixels() { return pixels_; }  // rows bottom-up
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    coverage_ = false;
    ++version_;
  }
  void SetCoverage(int width, int height, std::vector<std::uint8_t> coverage) {
    SetPixels(width, height, std::move(coverage));
    coverage_ = true;
  }
  bool coverage() const { return coverage_; }
  int bytesPerPixel() const { return coverage_ ? 1 : 4; }
  std::uint64_t version() const { return version_; }
  bool filterLinear = true;
  std::string name;

 protected:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool coverage_ = false;
  std::uint64_t version_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
