#pragma once
// A texture the GPU draws into: a colour target with an optional depth buffer. Cameras render into
// one (targetTexture), image effects pass them along, interface images can show them.
// The renderer owns the GPU side and frees it once the RenderTexture is gone.
#include <memory>

#include "engine/content/texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 24) : Texture(width, height), depthBits_(depthBits) {}

  int depthBits() const { return depthBits_; }
  // Changes the size; the GPU copy is rebuilt at the next use.
  void Resize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    ++version_;
  }
  // Drops the GPU copy now (it is made again on the next use).
  void Release() { ++version_; }

  // The render texture reads go to (ReadPixels); null = the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* texture);

 private:
  int depthBits_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
