#pragma once
// Layer names and masks: scene objects carry a layer index 0..31, cameras draw the layers of their
// culling mask. A few names come built in; a game names the rest.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names are left out.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static void SetLayerName(int layer, std::string name);
  static void Reset();
};

}  // namespace engine
