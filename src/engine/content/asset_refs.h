#pragma once
// Fields that refer to an asset by resource path ("Materials/Road", "Sounds/Coin"), read the same
// way for every kind of asset: null leaves the field empty, a text loads the asset by its path,
// and a kind that may also be written in place (a material, a mesh description, a curve) reads
// any other value itself. A kind registers once; fields of its type, and lists of them, then read
// from templates and scenes, with faults named like every other field's.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/json_convert.h"

namespace engine {

// How fields of type T (a MaterialPtr, an AudioClipPtr, an AnimationCurve...) find their asset.
template <class T>
struct AssetKind {
  std::string name;  // "material", "audio clip": names the kind in messages
  // The asset at a resource path; false when it is missing or bad (the loader logs the cause).
  std::function<bool(std::string_view path, T& out)> load;
  // A value written in place of a path; empty when the kind is only ever referred to by path.
  std::function<bool(const nlohmann::json& j, T& out, std::string& error)> readInline;
  // The resource path a value was loaded from, or "" (made in place, generated).
  std::function<std::string(const T& value)> pathOf;
  // A value without a path, written back in place; empty: such values are written as null.
  std::function<nlohmann::json(const T& value)> writeInline;
  // Whether null means "no asset"; kinds held by value (a curve) may refuse it.
  bool nullable = true;
};

class AssetRefs {
 public:
  // Registers the JSON converters of T and std::vector<T>.
  template <class T>
  static void Register(AssetKind<T> kind);

  // One reference read the way fields read it. False with the fault in `error`.
  template <class T>
  static bool Read(const AssetKind<T>& kind, const nlohmann::json& j, T& out, std::string& error);
  template <class T>
  static nlohmann::json Write(const AssetKind<T>& kind, const T& value);

  // Names of the registered kinds, in registration order.
  static std::vector<std::string> Kinds();

  // What a reference's JSON holds; shared by every kind.
  enum class Shape { Empty, Path, Inline, Wrong };
  static Shape Classify(const nlohmann::json& j, bool nullable, bool hasInline);
  static std::string NotLoaded(const std::string& kind, const std::string& path);
  static std::string WrongShape(const std::string& kind, bool nullable);

 private:
  static void AddKind(const std::string& name);
};

template <class T>
bool AssetRefs::Read(const AssetKind<T>& kind, const nlohmann::json& j, T& out, std::string& error) {
  switch (Classify(j, kind.nullable, static_cast<bool>(kind.readInline))) {
    case Shape::Empty:
      out = T{};
      return true;
    case Shape::Path: {
      const std::string path = j.get<std::string>();
      T loaded{};
      if (!kind.load(path, loaded)) {
        error = NotLoaded(kind.name, path);
        return false;
      }
      out = std::move(loaded);
      return true;
    }
    case Shape::Inline:
      return kind.readInline(j, out, error);
    case Shape::Wrong:
      break;
  }
  error = WrongShape(kind.name, kind.nullable);
  return false;
}

template <class T>
nlohmann::json AssetRefs::Write(const AssetKind<T>& kind, const T& value) {
  if constexpr (std::is_constructible_v<bool, const T&>) {
    if (!value) return nullptr;
  }
  if (kind.pathOf) {
    std::string path = kind.pathOf(value);
    if (!path.empty()) return path;
  }
  if (kind.writeInline) return kind.writeInline(value);
  return nullptr;
}

template <class T>
void AssetRefs::Register(AssetKind<T> kind) {
  AddKind(kind.name);
  // Shared by the two converters; lives as long as the registry holds them.
  auto shared = std::make_shared<const AssetKind<T>>(std::move(kind));
  JsonConverters::RegisterWithList<T>(
      [shared](const nlohmann::json& j, T& out, std::string& error) { return Read(*shared, j, out, error); },
      [shared](const T& value) { return Write(*shared, value); });
}

}  // namespace engine
