/*
 * Loads pictures by resource path and shares one texture per path through a cache. A load reads
 * the file and takes only the size from it; the encoded bytes stay with the texture, whose
 * callback decodes them later. The check takes the same steps but skips the cache and decodes at
 * once, and the converter lets content fields load through the same path.
 */
#include "engine/ui/sprite.h"

#include <stb/stb_image.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/content/asset_refs.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/render/file_texture.h"

namespace engine {

namespace {
// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, TexturePtr, std::less<>>& Cache() {
  static std::map<std::string, TexturePtr, std::less<>> cache;
  return cache;
}
// RGBA8, rows bottom-up.
bool DecodePicture(const std::vector<std::uint8_t>& bytes, const std::string& path,
                   std::vector<std::uint8_t>& rgba) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for four channels whatever the file holds, so the row size below is always w
  // * 4.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("Not a picture: " + path + " (" + stbi_failure_reason() + ")");
    return false;
  }
  // Files go top-down; textures bottom-up.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  rgba.assign(row * static_cast<std::size_t>(h), 0);
  // With h = 3, file row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int y = 0; y < h; ++y) {
    std::memcpy(rgba.data() + row * static_cast<std::size_t>(h - 1 - y),
                data + row * static_cast<std::size_t>(y), row);
  }
  stbi_image_free(data);
  return true;
}

}  // namespace

TexturePtr LoadSprite(std::string_view resourcePath) {
  auto& cache = Cache();
  // Only successful loads are stored, so a path that failed is read and reported again on the next
  // call.
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  auto bytes = Resources::ReadBytes(resourcePath, {".png", ".jpg"});
  if (!bytes) {
    Log::Error("Sprite not found: " + std::string(resourcePath));
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels) || w <= 0 ||
      h <= 0) {
    Log::Error("Not a picture: " + std::string(resourcePath) + " (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  // Only the size is needed to lay out; the pixels are decoded when the GPU takes them.
  auto file = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
  // The callback shares ownership of the bytes and copies the path, since the caller's string_view
  // may be gone when it runs.
  auto texture = std::make_shared<FileTexture>(
      w, h, [file, path = std::string(resourcePath)](std::vector<std::uint8_t>& rgba) {
        return DecodePicture(*file, path, rgba);
      });
  texture->name = std::string(resourcePath);
  // The static's initializer runs once, so the clearer is registered a single time however many
  // sprites load.
  static const bool clearerAdded = [] {
    Resources::AddCacheClearer(&Cache(), [] { Cache().clear(); });
    return true;
  }();
  (void)clearerAdded;
  cache.emplace(std::string(resourcePath), texture);
  return texture;
}

std::string CheckSprite(std::string_view resourcePath) {
  // Read afresh rather than through the cache: the file on disk is what is checked.
  const auto bytes = Resources::ReadBytes(resourcePath, {".png", ".jpg"});
  if (!bytes) return "not found";
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels) || w <= 0 ||
      h <= 0)
    return std::string("Not a picture (") + stbi_failure_reason() + ")";
  // The size alone reads from the header: decode the pixels as the GPU upload would.
  const std::size_t before = Log::Captured().size();
  std::vector<std::uint8_t> rgba;
  if (!DecodePicture(*bytes, std::string(resourcePath), rgba)) {
    const auto& log = Log::Captured();
    return log.size() > before ? log.back().message : "cannot be decoded";
  }
  return {};
}

void RegisterSpriteConverter() {
  AssetKind<TexturePtr> sprite;
  sprite.name = "sprite";
  // A null texture makes the conversion report failure.
  sprite.load = [](std::string_view path, TexturePtr& out) { return (out = LoadSprite(path)) != nullptr; };
  sprite.pathOf = [](const TexturePtr& t) { return t->name; };
  AssetRefs::Register(std::move(sprite));
}

}  // namespace engine
