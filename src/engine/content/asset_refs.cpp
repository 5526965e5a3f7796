/*
 * Holds the parts of asset references that do not depend on the field's type: the list of kind
 * names, the choice of how to read a value, and the fault texts. The Read template calls Classify
 * first and acts on the shape it returns.
 */
#include "engine/content/asset_refs.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {
std::vector<std::string>& KindNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

void AssetRefs::AddKind(const std::string& name) {
  auto& names = KindNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::vector<std::string> AssetRefs::Kinds() { return KindNames(); }

// A string is a path even for kinds with an inline form. A null that isn't allowed still goes to
// the inline reader if there is one, which must then accept or refuse it.
AssetRefs::Shape AssetRefs::Classify(const nlohmann::json& j, bool nullable, bool hasInline) {
  if (j.is_null() && nullable) return Shape::Empty;
  if (j.is_string()) return Shape::Path;
  return hasInline ? Shape::Inline : Shape::Wrong;
}

std::string AssetRefs::NotLoaded(const std::string& kind, const std::string& path) {
  return kind + " '" + path + "' couldn't be loaded";
}

std::string AssetRefs::WrongShape(const std::string& kind, bool nullable) {
  const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
  return std::string("expected the resource path of ") + (vowel ? "an " : "a ") + kind + (nullable ? " or null" : "");
}

}  // namespace engine
