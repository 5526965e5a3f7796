#pragma once
// Content by resource path: "Prefabs/Game/Stage/StageView", "Sounds/SoundLocalAssets", ...
// A path has no extension; the file is found under the assets folder with one of the known
// extensions. Assets are data; a missing or bad file is reported by name and never crashes.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/material.h"
#include "engine/content/mesh.h"

namespace engine {

class SceneObject;

class Resources {
 public:
  // The assets folder. Default: $SKYWHEEL_ASSETS, else "assets" next to the executable, else ./assets.
  static void SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();

  // The file for a resource path, trying `extensions` in order (".json", ".ogg", ...).
  static std::optional<std::filesystem::path> Locate(std::string_view resourcePath,
                                                     const std::vector<std::string>& extensions);
  static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view resourcePath,
                                                            const std::vector<std::string>& extensions);
  // A JSON data asset, read afresh (the content kinds cache what they build from it, so the
  // parsed text is not kept); on a missing or malformed file logs an error naming it and returns
  // nothing.
  static std::optional<nlohmann::json> LoadJson(std::string_view resourcePath);
  // An object template, built once and cached: the detached prototype tree that Instantiate
  // copies. Null (with errors logged naming the file and the JSON path) when missing or bad.
  static const SceneObject* LoadTemplate(std::string_view resourcePath);
  // A material data file ("Materials/Road"): shader, colour, floats, vectors, matrices. Shared:
  // every user of the path gets the same material, so a parameter set once is seen by all.
  static MaterialPtr LoadMaterial(std::string_view resourcePath);
  // A mesh description file ("Meshes/Tower": a generator and its sizes). Shared like materials.
  static MeshPtr LoadMesh(std::string_view resourcePath);
  // Content made in memory rather than read from a file (a road drawn for a stage): LoadJson, and
  // through it LoadTemplate, find it under its resource path before any file. Setting or removing
  // one drops the template built from the old content; ClearCache keeps made content, a new
  // engine starts without any.
  static void SetMadeJson(const std::string& resourcePath, nlohmann::json json);
  static void RemoveMadeJson(std::string_view resourcePath);
  // Drops the cached prototype of one template (references to it empty), so it is built afresh.
  static void ForgetTemplate(std::string_view resourcePath);
  // Drops everything cached (tests, content reload). Prototypes go too: references to them empty.
  static void ClearCache();
  // Called by ClearCache, so caches kept by other content kinds (clips, controllers) go with it.
  static void AddCacheClearer(const void* key, void (*clear)());
};

}  // namespace engine
