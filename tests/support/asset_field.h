#pragma once
// One field of an asset type read as content reads it: a one-component template whose component
// holds a single field `asset` of type T. Header-only, for the tests of each asset kind.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/content/json_convert.h"
#include "engine/content/templates.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace testing_support {

template <class T>
struct AssetHolder : engine::Behaviour {
  static std::string TypeName() { return std::string("AssetHolder_") + typeid(T).name(); }
  static void Describe(engine::TypeBuilder& t) {
    t.Name(TypeName());
    t.Field("asset", &AssetHolder::asset);
  }
  T asset{};
};

// The field's value, or nothing with the faults ("Prefabs/Holder.json: /components/0/asset: ...").
template <class T>
std::optional<T> ReadAssetField(const nlohmann::json& value, std::vector<std::string>& errors) {
  engine::TypeRegistry::Register<AssetHolder<T>>();
  const nlohmann::json root{{"components", {{{"type", AssetHolder<T>::TypeName()}, {"asset", value}}}}};
  auto object = engine::TemplateLoader::Build(root, "Prefabs/Holder.json", errors);
  if (!object) return std::nullopt;
  return object->template GetComponent<AssetHolder<T>>()->asset;
}

// The field read from `value` and written back (what a template writer would store), or nothing.
template <class T>
std::optional<nlohmann::json> ReadAndWriteBack(const nlohmann::json& value, std::vector<std::string>& errors) {
  auto field = ReadAssetField<T>(value, errors);
  if (!field) return std::nullopt;
  const engine::JsonConverter* converter = engine::JsonConverters::Find(typeid(T));
  if (!converter || !converter->write) return nlohmann::json("<no writer>");
  return converter->write(&*field);
}

// One row of a table over asset kinds: a reference that loads, one to nothing, one of a JSON type
// the kind cannot read.
struct AssetKindCase {
  std::string kind;
  std::function<std::optional<nlohmann::json>(const nlohmann::json&, std::vector<std::string>&)> read;
  nlohmann::json good;  // a resource path the case's assets hold
  nlohmann::json wrong;
  std::string wrongMessage;
  bool writesPath = true;  // false for kinds held by value: a loaded copy is written in place
};

inline void PrintTo(const AssetKindCase& c, std::ostream* os) { *os << c.kind; }

// What every kind must do; the caller has written the assets `good` names.
inline void ExpectAssetKindReads(const AssetKindCase& c) {
  const std::string at = "Prefabs/Holder.json: /components/0/asset: ";
  std::vector<std::string> errors;
  auto written = c.read(c.good, errors);
  ASSERT_TRUE(written.has_value()) << (errors.empty() ? "no fault" : errors.front());
  if (c.writesPath) {
    EXPECT_EQ(*written, c.good) << "a loaded asset is written back as its path";
  }

  errors.clear();
  EXPECT_FALSE(c.read("Gone/Nowhere", errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(), at + c.kind + " 'Gone/Nowhere' couldn't be loaded");

  errors.clear();
  EXPECT_FALSE(c.read(c.wrong, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(), at + c.wrongMessage);
}

}  // namespace testing_support
