#pragma once
// JSON <-> field value converters, keyed by the C++ type of a described field.
//
// The template loader reads component fields through this registry; subsystems add their own
// value types (a spline node, an audio clip, an animation curve) with Register<T>(). References
// (Ref<T>, std::vector<Ref<T>>) and enumerations need no converter: the loader binds references
// itself and reads enumerations as numbers or, once RegisterEnum names them, as names.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/data_type.h"

namespace engine {

struct JsonConverter {
  // Reads `value` into the field at `out`; on failure returns false and says why in `error`
  // ("expected a number"), without touching the field more than it must.
  std::function<bool(const nlohmann::json& value, void* out, std::string& error)> read;
  // The field as JSON (for writing templates back); may be empty for read-only types.
  std::function<nlohmann::json(const void* field)> write;
};

class JsonConverters {
 public:
  static void Register(std::type_index type, JsonConverter converter);
  template <class T>
  static void Register(std::function<bool(const nlohmann::json&, T&, std::string&)> read,
                       std::function<nlohmann::json(const T&)> write = {}) {
    JsonConverter c;
    c.read = [read](const nlohmann::json& j, void* out, std::string& error) {
      return read(j, *static_cast<T*>(out), error);
    };
    if (write) c.write = [write](const void* field) { return write(*static_cast<const T*>(field)); };
    Register(typeid(T), std::move(c));
  }
  // Also registers std::vector<T> as a JSON array of T.
  template <class T>
  static void RegisterWithList(std::function<bool(const nlohmann::json&, T&, std::string&)> read,
                               std::function<nlohmann::json(const T&)> write = {});
  static const JsonConverter* Find(std::type_index type);

  // Names of an enumeration's values, so content may write "Destroy" instead of 1.
  static void RegisterEnum(std::type_index type, std::vector<std::pair<std::string, std::int64_t>> names);
  static const std::vector<std::pair<std::string, std::int64_t>>* EnumNames(std::type_index type);
};

// Readers for the common shapes, shared by converters elsewhere. An error that starts with '/'
// names a place inside the value ("/2: expected a number").
namespace json_value {
bool ReadFloat(const nlohmann::json& j, float& out, std::string& error);
// `n` numbers from an array [x, y, ...] or an object {"x":..,"y":..,"z":..,"w":..}.
bool ReadFloats(const nlohmann::json& j, float* out, int n, std::string& error);
bool ReadVec2(const nlohmann::json& j, glm::vec2& out, std::string& error);
bool ReadVec3(const nlohmann::json& j, glm::vec3& out, std::string& error);
bool ReadVec4(const nlohmann::json& j, glm::vec4& out, std::string& error);
// [r, g, b] or [r, g, b, a] in 0..1, {"r":..}, or "#rrggbb" / "#rrggbbaa".
bool ReadColor(const nlohmann::json& j, glm::vec4& out, std::string& error);
bool ReadMat4(const nlohmann::json& j, glm::mat4& out, std::string& error);  // 16 numbers, column-major
nlohmann::json Write(const glm::vec2& v);
nlohmann::json Write(const glm::vec3& v);
nlohmann::json Write(const glm::vec4& v);
}  // namespace json_value

template <class T>
void JsonConverters::RegisterWithList(std::function<bool(const nlohmann::json&, T&, std::string&)> read,
                                      std::function<nlohmann::json(const T&)> write) {
  Register<T>(read, write);
  std::function<nlohmann::json(const std::vector<T>&)> listWrite;
  if (write) {
    listWrite = [write](const std::vector<T>& list) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& v : list) out.push_back(write(v));
      return out;
    };
  }
  Register<std::vector<T>>([read](const nlohmann::json& j, std::vector<T>& out,
                                  std::string& error) { return ReadList<T>(j, out, read, error); },
                           listWrite);
}

}  // namespace engine
