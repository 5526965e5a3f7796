/*
 * Keeps one table of 32 layer names for the whole program and turns names into indices or bit
 * masks by scanning it from 0 up, so the lowest index wins when two layers share a name.
 */
#include "engine/render/layer_mask.h"

#include <array>

#include "engine/core/static_reset.h"

namespace engine {

namespace {
std::array<std::string, 32> Defaults() {
  std::array<std::string, 32> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    StaticResets::Add(&names, [] { LayerMask::Reset(); });
    return Defaults();
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this test an empty name would match layer 3, the
  // first slot the defaults leave blank.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < 32; ++i) {
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto n : names) {
    const int layer = NameToLayer(n);
    // "Default" and "UI" give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) return;
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::Reset() { Names() = Defaults(); }

}  // namespace engine
