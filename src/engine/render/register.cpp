/*
 * Teaches the content loader to read and write the value types used by the render components, then
 * registers the components themselves. Each converter pair turns JSON into a value, or sets an
 * error text and returns false, and turns the value back into JSON. Enums are given as tables of
 * names and numbers. The converters and the layer resolver are in place before the component types
 * are registered.
 */
#include "engine/render/register.h"

#include <cstdint>

#include "engine/content/json_convert.h"
#include "engine/content/templates.h"
#include "engine/render/camera.h"
#include "engine/render/layer_mask.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace engine {

namespace {

void RegisterConverters() {
  // Masks and flag sets are whole numbers in content files.
  if (!JsonConverters::Find(typeid(std::uint32_t))) {
    // Added only when no converter for this type exists yet, so one registered earlier is kept.
    JsonConverters::Register<std::uint32_t>(
        [](const nlohmann::json& j, std::uint32_t& out, std::string& error) {
          // Compared as a signed 64-bit number, so -1 and 4294967296 are refused here instead of
          // wrapping into 32 bits.
          if (!j.is_number_integer() || j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 0xFFFFFFFFll) {
            error = "expected a whole number from 0 to 4294967295";
            return false;
          }
          out = j.get<std::uint32_t>();
          return true;
        },
        [](const std::uint32_t& v) { return nlohmann::json(v); });
  }
  // A burst: {"time": 0.2, "count": 30}.
  JsonConverters::RegisterWithList<ParticleBurst>(
      [](const nlohmann::json& j, ParticleBurst& out, std::string& error) {
        // The contains test must come before the lookup: operator[] on a const json object
        // requires the key to exist.
        if (!j.is_object() || !j.contains("count") || !j["count"].is_number_integer()) {
          error = "expected {\"time\": seconds, \"count\": whole number}";
          return false;
        }
        // Filled aside and copied to `out` only after all checks pass, so a bad entry leaves `out`
        // untouched. Without "time" the struct's own default stays.
        ParticleBurst b;
        if (j.contains("time") && !json_value::ReadFloat(j["time"], b.time, error)) return false;
        b.count = j["count"].get<int>();
        if (b.count < 0 || b.count > 100000) {
          error = "/count: expected 0 to 100000";
          return false;
        }
        out = b;
        return true;
      },
      [](const ParticleBurst& b) {
        return nlohmann::json{{"time", b.time}, {"count", b.count}};
      });
  // A colour key: {"time": 0.5, "color": [r, g, b, a]}.
  JsonConverters::RegisterWithList<ParticleColorKey>(
      [](const nlohmann::json& j, ParticleColorKey& out, std::string& error) {
        if (!j.is_object() || !j.contains("color")) {
          error = "expected {\"time\": 0..1, \"color\": [r, g, b, a]}";
          return false;
        }
        ParticleColorKey k;
        if (j.contains("time") && !json_value::ReadFloat(j["time"], k.time, error)) return false;
        if (!json_value::ReadColor(j["color"], k.color, error)) return false;
        out = k;
        return true;
      },
      [](const ParticleColorKey& k) {
        // The time is written even where the input left it out.
        return nlohmann::json{{"time", k.time}, {"color", json_value::Write(k.color)}};
      });

  JsonConverters::RegisterEnum(typeid(CameraClearFlags),
                               {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  JsonConverters::RegisterEnum(typeid(ParticleShape), {{"Point", 0}, {"Sphere", 1}, {"Cone", 2}, {"Box", 3}});
  JsonConverters::RegisterEnum(typeid(ParticleSpace), {{"World", 0}, {"Local", 1}});
  JsonConverters::RegisterEnum(typeid(ParticleBlend), {{"Alpha", 0}, {"Additive", 1}});
  JsonConverters::RegisterEnum(typeid(ParticleLook), {{"Soft", 0}, {"Disc", 1}, {"Square", 2}});
}

}  // namespace

void RegisterRenderComponents() {
  RegisterConverters();
  // Content names layers ("UI"); the names live here.
  TemplateLoader::SetLayerResolver([](std::string_view name) { return LayerMask::NameToLayer(name); });
  TypeRegistry::Register<Camera>();
  TypeRegistry::Register<MeshRenderer>();
  TypeRegistry::Register<Light>();
  TypeRegistry::Register<ParticleSystem>();
}

}  // namespace engine
