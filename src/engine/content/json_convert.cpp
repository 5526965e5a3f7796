/*
 * Keeps two registries keyed by C++ type, one of converters and one of enumeration names, and
 * supplies readers that converters can be built from. ReadFloat checks a single number; ReadFloats
 * applies it to a fixed count, and the vector and matrix readers go through ReadFloats into a
 * local buffer before filling their target. A nested fault gains the "/place" it came from on the
 * way out. Lookups return pointers into the registries, or null for an unregistered type.
 */
#include "engine/content/json_convert.h"

#include <cmath>
#include <limits>
#include <map>

namespace engine {

using nlohmann::json;

namespace {
std::map<std::type_index, JsonConverter>& Converters() {
  // Built on first use, so a registration made while other statics are still being initialised
  // finds a live map.
  static std::map<std::type_index, JsonConverter> converters;
  return converters;
}
std::map<std::type_index, std::vector<std::pair<std::string, std::int64_t>>>& Enums() {
  static std::map<std::type_index, std::vector<std::pair<std::string, std::int64_t>>> enums;
  return enums;
}
}  // namespace

void JsonConverters::Register(std::type_index type, JsonConverter converter) {
  // A second registration for the same type replaces the first in place, so pointers handed out by
  // Find then see the new converter.
  Converters()[type] = std::move(converter);
}

const JsonConverter* JsonConverters::Find(std::type_index type) {
  auto it = Converters().find(type);
  return it == Converters().end() ? nullptr : &it->second;
}

void JsonConverters::RegisterEnum(std::type_index type,
                                  std::vector<std::pair<std::string, std::int64_t>> names) {
  Enums()[type] = std::move(names);
}

const std::vector<std::pair<std::string, std::int64_t>>* JsonConverters::EnumNames(std::type_index type) {
  auto it = Enums().find(type);
  return it == Enums().end() ? nullptr : &it->second;
}

namespace json_value {

bool ReadFloat(const json& j, float& out, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number";
    return false;
  }
  const double d = j.get<double>();
  // Compared as a double, before narrowing: 1e39 is finite there but too large for a float, so it
  // is refused and `out` keeps its value.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    error = "number out of range";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ReadFloats(const json& j, float* out, int n, std::string& error) {
  static const char* kNames[] = {"x", "y", "z", "w"};
  if (j.is_array()) {
    if (static_cast<int>(j.size()) != n) {
      error = "expected " + std::to_string(n) + " numbers";
      return false;
    }
    for (int i = 0; i < n; ++i) {
      std::string inner;
      // Earlier elements are already written when a later one fails; the callers below pass a
      // local buffer and copy it only on success.
      if (!ReadFloat(j[static_cast<std::size_t>(i)], out[i], inner)) {
        error = "/" + std::to_string(i) + ": " + inner;
        return false;
      }
    }
    return true;
  }
  // There are names for four components only; the sixteen numbers of a matrix must come as an
  // array.
  if (j.is_object() && n <= 4) {
    // Unknown keys are looked for before missing ones, so {"x": 1, "q": 2} reports q.
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (int i = 0; i < n; ++i) known = known || it.key() == kNames[i];
      if (!known) {
        error = "/" + it.key() + ": unknown key '" + it.key() + "'";
        return false;
      }
    }
    for (int i = 0; i < n; ++i) {
      auto it = j.find(kNames[i]);
      if (it == j.end()) {
        error = "/" + std::string(kNames[i]) + ": missing";
        return false;
      }
      std::string inner;
      if (!ReadFloat(*it, out[i], inner)) {
        error = "/" + std::string(kNames[i]) + ": " + inner;
        return false;
      }
    }
    return true;
  }
  error = "expected " + std::to_string(n) + " numbers";
  return false;
}

bool ReadVec2(const json& j, glm::vec2& out, std::string& error) {
  float v[2];
  if (!ReadFloats(j, v, 2, error)) return false;
  out = {v[0], v[1]};
  return true;
}

bool ReadVec3(const json& j, glm::vec3& out, std::string& error) {
  float v[3];
  if (!ReadFloats(j, v, 3, error)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadVec4(const json& j, glm::vec4& out, std::string& error) {
  float v[4];
  if (!ReadFloats(j, v, 4, error)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ReadColor(const json& j, glm::vec4& out, std::string& error) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      float c[4] = {0, 0, 0, 1};
      // Two hex digits per channel: "#ff8000" has 7 characters, so i runs from 0 to 2 and gives 1,
      // 128/255 and 0, with alpha left at 1.
      for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
      }
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
    error = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    return false;
  }
  if (j.is_array() && j.size() == 3) {
    glm::vec3 rgb;
    if (!ReadVec3(j, rgb, error)) return false;
    out = glm::vec4(rgb, 1.0f);
    return true;
  }
  // Channels left out keep their defaults, 0 for g and b and 1 for a. The r key marks the object
  // as a colour; without it the object falls through to the final fault.
  if (j.is_object() && j.contains("r")) {
    float c[4] = {0, 0, 0, 1};
    const char* names[] = {"r", "g", "b", "a"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      int index = -1;
      for (int i = 0; i < 4; ++i) {
        if (it.key() == names[i]) index = i;
      }
      if (index < 0) {
        error = "/" + it.key() + ": unknown key '" + it.key() + "'";
        return false;
      }
      std::string inner;
      if (!ReadFloat(*it, c[index], inner)) {
        error = "/" + it.key() + ": " + inner;
        return false;
      }
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (j.is_array() && j.size() == 4) return ReadVec4(j, out, error);
  error = "expected a colour [r, g, b] or [r, g, b, a]";
  return false;
}

bool ReadMat4(const json& j, glm::mat4& out, std::string& error) {
  float v[16];
  if (!ReadFloats(j, v, 16, error)) return false;
  for (int c = 0; c < 4; ++c) {
    // glm takes the column index first: v[4] to v[7] fill the second column, and v[12] lands in
    // out[3][0].
    for (int r = 0; r < 4; ++r) out[c][r] = v[c * 4 + r];
  }
  return true;
}

json Write(const glm::vec2& v) { return json::array({v.x, v.y}); }
json Write(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
json Write(const glm::vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }

}  // namespace json_value

}  // namespace engine
