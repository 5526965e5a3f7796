/*
 * Turns JSON into typed field values, materials, meshes and data assets, and back into JSON.
 * RegisterContentTypes ties it together: it gives JsonConverters the readers and writers,
 * AssetRefs the asset kinds that can be named by path, and AssetChecks the checkers for content
 * files. A path goes to a loader that asks its cache first, then parses the file and keeps the
 * result, so later loads of that path share one object. Material and mesh parsing is the same for
 * files, values written in place and checks, but only the loaders fill the caches. A material or
 * mesh is written back as a path only while its cache holds that very object.
 */
#include "engine/content/content_types.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>

#include "engine/content/asset_check.h"
#include "engine/content/asset_refs.h"
#include "engine/content/json_convert.h"
#include "engine/content/mesh_gen.h"
#include "engine/content/resources.h"
#include "engine/content/templates.h"
#include "engine/core/log.h"
#include "engine/core/world_shift.h"
#include "engine/math/euler.h"

namespace engine {

using nlohmann::json;

namespace {

// Accepts a number by its value, not its spelling: 3 and 3.0 both read as 3, while 2.5 is refused.
// `out` is set only on success.
template <class I>
bool ReadWhole(const json& j, I& out, std::string& error) {
  if (!j.is_number()) {
    error = "expected a whole number";
    return false;
  }
  // Through double with a range check first: converting an out-of-range double is undefined.
  const double d = j.is_number_unsigned()  ? static_cast<double>(j.get<std::uint64_t>())
                   : j.is_number_integer() ? static_cast<double>(j.get<std::int64_t>())
                                           : j.get<double>();
  // Infinity equals its own floor, so the comparison alone would let it through.
  if (!std::isfinite(d) || d != std::floor(d)) {
    error = "expected a whole number";
    return false;
  }
  // For int, 2147483647 passes and 2147483648 is refused; for unsigned, -1 is refused here instead
  // of wrapping to a huge value.
  if (d < static_cast<double>(std::numeric_limits<I>::lowest()) ||
      d > static_cast<double>(std::numeric_limits<I>::max())) {
    error = "number out of range";
    return false;
  }
  // The value is taken again from the stored integer, because a double holds whole numbers exactly
  // only up to 2^53: 9007199254740993 would come back as 9007199254740992.
  if (j.is_number_unsigned()) {
    out = static_cast<I>(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    out = static_cast<I>(j.get<std::int64_t>());
  } else {
    out = static_cast<I>(d);
  }
  return true;
}

// std::less<> lets find() take a string_view without building a std::string for each lookup. The
// map is created on first use, so it exists however early a loader runs.
std::map<std::string, MaterialPtr, std::less<>>& MaterialCache() {
  static std::map<std::string, MaterialPtr, std::less<>> cache;
  return cache;
}
std::map<std::string, DataAssetPtr, std::less<>>& DataCache() {
  static std::map<std::string, DataAssetPtr, std::less<>> cache;
  return cache;
}
std::map<std::string, MeshPtr, std::less<>>& MeshCache() {
  static std::map<std::string, MeshPtr, std::less<>> cache;
  return cache;
}
// A name alone proves nothing, since a material or mesh made in code can carry the name of a
// loaded one; the cached pointer must be the same too. `value` must not be null. AssetRefs::Write
// returns before asking for a path when the pointer is null.
template <class Ptr>
bool IsCached(const std::map<std::string, Ptr, std::less<>>& cache, const Ptr& value) {
  auto it = cache.find(value->name);
  return it != cache.end() && it->second == value;
}
// Empties all three maps, whichever cache it was registered for. Objects still held elsewhere live
// on through their shared pointers, but the next load of their path reads the file again and makes
// a new object.
void ClearAssetCaches() {
  MaterialCache().clear();
  MeshCache().clear();
  DataCache().clear();
}

DataAssetPtr LoadDataAsset(std::string_view path) {
  // The static's initializer runs once, on the first call, so the clearer is handed over a single
  // time; the comma expression only gives it a value to store.
  static const bool registered = (Resources::AddCacheClearer(&DataCache(), &ClearAssetCaches), true);
  (void)registered;
  if (auto it = DataCache().find(path); it != DataCache().end()) return it->second;
  auto data = Resources::LoadJson(path);
  // A failure is not cached, so the next request for this path tries the file again.
  if (!data) return nullptr;
  auto made = std::make_shared<const DataAsset>(DataAsset{std::string(path), std::move(*data)});
  DataCache().emplace(std::string(path), made);
  return made;
}

}  // namespace

// Stops at the first fault, and whatever was set before it stays in `out`. Callers here therefore
// pass a fresh Material and drop it on failure. Keys that are absent leave the material as it was.
bool MaterialFromJson(const json& j, Material& out, std::string& error) {
  if (!j.is_object()) {
    error = "expected a material object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    std::string inner;
    // Joins the key with the fault found inside it. An inner "/2: expected a number" under
    // vectors/_Tint becomes "/vectors/_Tint/2: expected a number"; a plain "expected a whole
    // number" under renderQueue becomes "/renderQueue: expected a whole number". It returns false
    // so that callers can return its result directly.
    auto fail = [&](const std::string& where, const std::string& e) {
      error = "/" + where + (!e.empty() && e.front() == '/' ? e : ": " + e);
      return false;
    };
    // Both are accepted but not read: "asset" marks the file's kind, and a loaded material takes
    // its resource path as name instead.
    if (key == "asset" || key == "name") {
      continue;
    } else if (key == "shader") {
      if (!v.is_string() || v.get<std::string>().empty()) return fail(key, "expected a shader name");
      out.SetShader(v.get<std::string>());
    } else if (key == "color") {
      glm::vec4 c;
      if (!json_value::ReadColor(v, c, inner)) return fail(key, inner);
      out.SetColor(c);
    } else if (key == "renderQueue") {
      int q = 0;
      if (!ReadWhole(v, q, inner)) return fail(key, inner);
      out.renderQueue = q;
    } else if (key == "floats" || key == "vectors" || key == "matrices") {
      if (!v.is_object()) return fail(key, "expected an object of named values");
      for (auto p = v.begin(); p != v.end(); ++p) {
        const std::string where = key + "/" + p.key();
        if (key == "floats") {
          float f = 0;
          if (!json_value::ReadFloat(*p, f, inner)) return fail(where, inner);
          out.SetFloat(p.key(), f);
        } else if (key == "vectors") {
          glm::vec4 f;
          if (!json_value::ReadColor(*p, f, inner)) return fail(where, inner);
          out.SetVector(p.key(), f);
        } else {
          glm::mat4 m;
          if (!json_value::ReadMat4(*p, m, inner)) return fail(where, inner);
          out.SetMatrix(p.key(), m);
        }
      }
    } else {
      // Unknown keys are faults, so a misspelt key is reported instead of silently leaving its
      // value unset.
      return fail(key, "unknown key '" + key + "'");
    }
  }
  return true;
}

MaterialPtr Resources::LoadMaterial(std::string_view resourcePath) {
  static const bool registered = (AddCacheClearer(&MaterialCache(), &ClearAssetCaches), true);
  (void)registered;
  if (auto it = MaterialCache().find(resourcePath); it != MaterialCache().end()) return it->second;
  auto data = LoadJson(resourcePath);
  if (!data) return nullptr;
  auto material = std::make_shared<Material>();
  std::string error;
  if (!MaterialFromJson(*data, *material, error)) {
    // Faults that name no place get "/: " for the whole file, as in "Materials/Road.json: /:
    // expected a material object". front() needs a non-empty text, which every failing path of
    // MaterialFromJson provides.
    Log::Error(std::string(resourcePath) + ".json: " + (error.front() == '/' ? error : "/: " + error));
    return nullptr;
  }
  // The name must equal the cache key, because IsCached looks the material up by its name when it
  // is written back.
  material->name = std::string(resourcePath);
  MaterialCache().emplace(std::string(resourcePath), material);
  return material;
}

MeshPtr Resources::LoadMesh(std::string_view resourcePath) {
  static const bool registered = (AddCacheClearer(&MeshCache(), &ClearAssetCaches), true);
  (void)registered;
  if (auto it = MeshCache().find(resourcePath); it != MeshCache().end()) return it->second;
  auto data = LoadJson(resourcePath);
  if (!data) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  std::string error;
  // Parsing goes into a new mesh that is cached only after success, so a half-built one is never
  // handed out. FromDescription must fill `error` whenever it returns false, since front() is
  // called on it below.
  if (!meshes::FromDescription(*data, *mesh, error)) {
    Log::Error(std::string(resourcePath) + ".json: " + (error.front() == '/' ? error : "/: " + error));
    return nullptr;
  }
  mesh->name = std::string(resourcePath);
  MeshCache().emplace(std::string(resourcePath), mesh);
  return mesh;
}

void RegisterContentTypes() {
  TypeRegistry::Register<WorldGroup>();
  JsonConverters::RegisterWithList<int>(ReadWhole<int>, [](const int& v) { return json(v); });
  JsonConverters::RegisterWithList<unsigned>(ReadWhole<unsigned>, [](const unsigned& v) { return json(v); });
  JsonConverters::RegisterWithList<std::int64_t>(ReadWhole<std::int64_t>,
                                                 [](const std::int64_t& v) { return json(v); });
  JsonConverters::RegisterWithList<float>(json_value::ReadFloat, [](const float& v) { return json(v); });
  JsonConverters::RegisterWithList<double>(
      [](const json& j, double& out, std::string& error) {
        if (!j.is_number()) {
          error = "expected a number";
          return false;
        }
        out = j.get<double>();
        return true;
      },
      [](const double& v) { return json(v); });
  // Registered without a list form: ReadList binds each list element to a T&, and the elements of
  // std::vector<bool> are proxies that cannot bind to bool&.
  JsonConverters::Register<bool>(
      [](const json& j, bool& out, std::string& error) {
        if (!j.is_boolean()) {
          error = "expected true or false";
          return false;
        }
        out = j.get<bool>();
        return true;
      },
      [](const bool& v) { return json(v); });
  JsonConverters::RegisterWithList<std::string>(
      [](const json& j, std::string& out, std::string& error) {
        if (!j.is_string()) {
          error = "expected a text";
          return false;
        }
        out = j.get<std::string>();
        return true;
      },
      [](const std::string& v) { return json(v); });
  JsonConverters::RegisterWithList<glm::vec2>(json_value::ReadVec2,
                                              [](const glm::vec2& v) { return json_value::Write(v); });
  JsonConverters::RegisterWithList<glm::vec3>(json_value::ReadVec3,
                                              [](const glm::vec3& v) { return json_value::Write(v); });
  // Four numbers are a vector or a colour; a colour may also be written "#rrggbb" or with three.
  JsonConverters::RegisterWithList<glm::vec4>(json_value::ReadColor,
                                              [](const glm::vec4& v) { return json_value::Write(v); });
  // Column by column, the order ReadMat4 expects: m[3][0] is written at index 12.
  JsonConverters::Register<glm::mat4>(json_value::ReadMat4, [](const glm::mat4& m) {
    json out = json::array();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) out.push_back(m[c][r]);
    }
    return out;
  });
  // Rotations are written as Euler degrees, the way designers think of them.
  JsonConverters::RegisterWithList<glm::quat>(
      [](const json& j, glm::quat& out, std::string& error) {
        glm::vec3 e;
        if (!json_value::ReadVec3(j, e, error)) return false;
        out = EulerDegrees(e);
        return true;
      },
      [](const glm::quat& q) { return json_value::Write(ToEulerDegrees(q)); });
  AssetKind<MaterialPtr> material;
  material.name = "material";
  material.load = [](std::string_view path, MaterialPtr& out) { return (out = Resources::LoadMaterial(path)) != nullptr; };
  // Each value written in place makes its own material, so two fields with identical JSON do not
  // share one.
  material.readInline = [](const json& j, MaterialPtr& out, std::string& error) {
    auto m = std::make_shared<Material>();
    if (!MaterialFromJson(j, *m, error)) return false;
    out = m;
    return true;
  };
  material.pathOf = [](const MaterialPtr& m) { return IsCached(MaterialCache(), m) ? m->name : std::string(); };
  material.writeInline = [](const MaterialPtr& m) {
    json out{{"shader", m->shader()}};
    // 2000 is left out, which reads back the same only as long as a new Material starts with that
    // queue.
    if (m->renderQueue != 2000) out["renderQueue"] = m->renderQueue;
    // Indexing creates the "floats" object with its first entry, so a material without floats has
    // no such key. The vectors and matrices below work alike.
    for (const auto& [k, v] : m->floats()) out["floats"][k] = v;
    for (const auto& [k, v] : m->vectors()) {
      if (k == "_Color")
        out["color"] = json_value::Write(v);
      else
        out["vectors"][k] = json_value::Write(v);
    }
    for (const auto& [k, v] : m->matrices()) {
      json list = json::array();
      for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) list.push_back(v[c][r]);
      }
      out["matrices"][k] = list;
    }
    return out;
  };
  AssetRefs::Register(std::move(material));

  AssetKind<MeshPtr> mesh;
  mesh.name = "mesh";
  mesh.load = [](std::string_view path, MeshPtr& out) { return (out = Resources::LoadMesh(path)) != nullptr; };
  mesh.readInline = [](const json& j, MeshPtr& out, std::string& error) {
    auto m = std::make_shared<Mesh>();
    if (!meshes::FromDescription(j, *m, error)) return false;
    out = m;
    return true;
  };
  // Generated meshes have no file to point at; only loaded ones are written back, by path.
  mesh.pathOf = [](const MeshPtr& m) { return IsCached(MeshCache(), m) ? m->name : std::string(); };
  // writeInline stays empty, so AssetRefs::Write gives null for a mesh without a path.
  AssetRefs::Register(std::move(mesh));

  AssetKind<DataAssetPtr> data;
  data.name = "data asset";
  data.load = [](std::string_view path, DataAssetPtr& out) { return (out = LoadDataAsset(path)) != nullptr; };
  // Takes the JSON as it stands and cannot fail; its contents are judged by whoever reads `data`.
  // The empty path marks it as written in place.
  data.readInline = [](const json& j, DataAssetPtr& out, std::string&) {
    out = std::make_shared<const DataAsset>(DataAsset{"", j});
    return true;
  };
  // The path is kept in the asset itself, so unlike a material or mesh it is still written as a
  // path after the caches are cleared.
  data.pathOf = [](const DataAssetPtr& d) { return d->path; };
  data.writeInline = [](const DataAssetPtr& d) { return d->data; };
  AssetRefs::Register(std::move(data));
  // Canvas templates of the screen toolkit live under Brim/ ("Brim/Canvas", "Brim/Background").
  for (const char* folder : {"Prefabs", "Brim"}) {
    // The built result is dropped; only the faults gathered on the way matter.
    AssetChecks::Register("Template", folder,
                          [](const std::string& path, const json& data, std::vector<std::string>& faults) {
                            TemplateLoader::Build(data, path + ".json", faults);
                          });
  }
  AssetChecks::Register("Scene", "Scenes",
                        [](const std::string& path, const json& data, std::vector<std::string>& faults) {
                          TemplateLoader::BuildScene(data, path + ".json", faults);
                        });
  // Parses into a throwaway material, so checking leaves the cache alone. It adds at most one
  // fault per file, since MaterialFromJson stops at the first.
  AssetChecks::Register(
      "Material", "Materials",
      [](const std::string& path, const json& data, std::vector<std::string>& faults) {
        Material m;
        std::string error;
        if (!MaterialFromJson(data, m, error))
          faults.push_back(path + ".json: " + (error.front() == '/' ? error : "/: " + error));
      });
  AssetChecks::Register(
      "Mesh", "Meshes", [](const std::string& path, const json& data, std::vector<std::string>& faults) {
        Mesh m;
        std::string error;
        if (!meshes::FromDescription(data, m, error))
          faults.push_back(path + ".json: " + (error.front() == '/' ? error : "/: " + error));
      });
}

}  // namespace engine
