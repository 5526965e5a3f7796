#pragma once
// What the content layer itself can read from files: the value converters for numbers, texts,
// vectors, rotations, colours, materials and meshes, and material data files.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/material.h"

namespace engine {

// A JSON data asset a component points at by resource path ("Sounds/SoundLocalAssets"), or holds
// inline; its reader interprets `data`.
struct DataAsset {
  std::string path;  // empty when inline
  nlohmann::json data;
};
using DataAssetPtr = std::shared_ptr<const DataAsset>;

// Registers the converters and component types of this layer. Safe to call more than once; call
// it (and the other layers' Register functions) before templates load.
void RegisterContentTypes();

// {"shader": "Lit", "color": [r, g, b, a], "renderQueue": 2000, "floats": {"_FogHeight": -120},
//  "vectors": {"_Tint": [..4]}, "matrices": {"_M": [..16]}}. False with the fault in `error`.
bool MaterialFromJson(const nlohmann::json& j, Material& out, std::string& error);

}  // namespace engine
