/*
 * Turns preference entries into JSON text and back, keeping no state of its own. On the way out,
 * EncodePrefs lays out the document and leaves each value to ValueText, which picks a form that
 * reads back as the same type. On the way in, DecodePrefs first judges the document as a whole and
 * then hands its entries to DecodeEntry one by one, so a bad entry costs only itself. The two
 * directions must agree: a new value type or spelling needs a change in both ValueText and
 * DecodeEntry.
 */
#include "engine/prefs/prefs_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/json_read.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "skywheel-prefs";
// Both the version written and the highest one DecodePrefs accepts, so a build with a lower number
// refuses files written after this is raised.
constexpr int kVersion = 1;

// dump() adds the quotes and escapes, and throws on text that is not valid UTF-8: check the text
// beforehand or take it from parsed JSON.
std::string Quote(std::string_view text) { return json(std::string(text)).dump(); }

std::string FloatText(float value) {
  if (std::isnan(value)) return "\"nan\"";
  if (std::isinf(value)) return value > 0 ? "\"inf\"" : "\"-inf\"";
  // Shortest text that reads back as the same float: 0.1f is written "0.1", not 0.10000000149.
  char buffer[32];
  // to_chars ignores the locale, so no decimal comma can get into the JSON. It writes no
  // terminating zero, which is why the text is cut at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // "-0" or "3" would read back as whole numbers (and -0 as 0): keep them floats.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string ValueText(const PrefsValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    return "{\"type\": \"int\", \"value\": " + std::to_string(*i) + "}";
  }
  if (const auto* f = std::get_if<float>(&value)) {
    return "{\"type\": \"float\", \"value\": " + FloatText(*f) + "}";
  }
  const auto& s = std::get<std::string>(value);
  if (IsValidUtf8(s)) return "{\"type\": \"string\", \"value\": " + Quote(s) + "}";
  std::string bytes = "[";
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0) bytes += ", ";
    // Without the unsigned cast, byte 255 would print as -1 where char is signed, and DecodeEntry
    // would refuse it.
    bytes += std::to_string(static_cast<unsigned char>(s[i]));
  }
  return "{\"type\": \"string\", \"bytes\": " + bytes + "]}";
}

// One entry of the document; on failure says why in `problem`.
bool DecodeEntry(const json& entry, PrefsValue& out, std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return false;
  }
  const auto type = entry.find("type");
  if (type == entry.end() || !type->is_string()) {
    problem = "has no \"type\"";
    return false;
  }
  const auto& name = type->get_ref<const std::string&>();
  const auto value = entry.find("value");
  if (name == "int") {
    if (value == entry.end() || !value->is_number_integer()) {
      problem = "is an int without a whole-number \"value\"";
      return false;
    }
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
    // each kind is compared in its own type. Read as int64 straight away, 18446744073709551615
    // would wrap to -1 and pass.
    if (value->is_number_unsigned()
            ? value->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
            : (value->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
               value->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())) {
      problem = "has an int value out of range";
      return false;
    }
    out = static_cast<std::int32_t>(value->get<std::int64_t>());
    return true;
  }
  if (name == "float") {
    if (value != entry.end() && value->is_string()) {
      const auto& text = value->get_ref<const std::string&>();
      if (text == "nan")
        out = std::numeric_limits<float>::quiet_NaN();
      else if (text == "inf")
        out = std::numeric_limits<float>::infinity();
      else if (text == "-inf")
        out = -std::numeric_limits<float>::infinity();
      else {
        problem = "has a float value that is not a number";
        return false;
      }
      return true;
    }
    // Whole numbers are accepted too: a hand-written 3 loads as 3.0f.
    if (value == entry.end() || !value->is_number()) {
      problem = "is a float without a number \"value\"";
      return false;
    }
    const double d = value->get<double>();
    // Anything below the point halfway past FLT_MAX rounds to a finite float (FLT_MAX's own
    // shortest text, 3.4028235e+38, is above FLT_MAX as a double).
    const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    // 3.4028235e+38 passes and becomes FLT_MAX, while 1e39 stops here, because converting a double
    // beyond the float range is undefined.
    if (!std::isfinite(d) || std::fabs(d) >= limit) {
      problem = "has a float value out of range";
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  if (name == "string") {
    if (value != entry.end() && value->is_string()) {
      out = value->get<std::string>();
      return true;
    }
    const auto bytes = entry.find("bytes");
    // The byte list counts only when "value" is absent; a "value" of the wrong type is an error
    // even with a good list beside it.
    if (value == entry.end() && bytes != entry.end() && bytes->is_array()) {
      std::string text;
      text.reserve(bytes->size());
      for (const auto& b : *bytes) {
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
          problem = "has a \"bytes\" list with an item that is not a byte";
          return false;
        }
        text.push_back(static_cast<char>(b.get<std::int64_t>()));
      }
      out = std::move(text);
      return true;
    }
    problem = "is a string without a text \"value\"";
    return false;
  }
  problem = "has the unknown type " + Quote(name);
  return false;
}

}  // namespace

const char* ToString(PrefsType type) {
  switch (type) {
    case PrefsType::Int:
      return "int";
    case PrefsType::Float:
      return "float";
    case PrefsType::String:
      return "string";
  }
  return "?";
}

PrefsType TypeOf(const PrefsValue& value) {
  if (std::holds_alternative<std::int32_t>(value)) return PrefsType::Int;
  if (std::holds_alternative<float>(value)) return PrefsType::Float;
  // Whatever is neither int nor float counts as a string, so a new alternative in PrefsValue needs
  // its own test above.
  return PrefsType::String;
}

bool IsValidUtf8(std::string_view text) {
  // The JSON writer is strict about UTF-8; let it be the judge.
  try {
    (void)json(std::string(text)).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

std::string EncodePrefs(const PrefsEntries& entries) {
  // Written by hand, one entry per line, so the file stays easy to read and to diff.
  std::string out = "{\n  \"format\": \"" + std::string(kFormat) +
                    "\",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"entries\": {";
  bool first = true;
  for (const auto& [key, value] : entries) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += Quote(key);
    out += ": ";
    out += ValueText(value);
  }
  // If `first` is still true there were no entries, and the object closes on the same line as {}.
  out += first ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

PrefsDecoded DecodePrefs(std::string_view text) {
  PrefsDecoded result;
  JsonRead read = ReadJson(text);
  if (!read.ok()) {
    result.error = read.error;
    return result;
  }
  json doc = std::move(read.value);
  if (!doc.is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  // A missing "format" or "version" is tolerated; only one that is present and wrong makes the
  // document unreadable.
  if (const auto format = doc.find("format"); format != doc.end() && *format != kFormat) {
    result.error = "not a preference file (format " + JsonExcerpt(*format) + ")";
    return result;
  }
  if (const auto version = doc.find("version"); version != doc.end()) {
    if (!version->is_number_integer() || version->get<std::int64_t>() < 1) {
      result.error = "bad version " + JsonExcerpt(*version);
      return result;
    }
    if (version->get<std::int64_t>() > kVersion) {
      result.error = "written by a newer version of the game (version " + JsonExcerpt(*version) + ")";
      return result;
    }
  }
  const auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) {
    result.error = "no \"entries\" object";
    return result;
  }
  // From here on the document counts as readable even if every entry fails; callers must look at
  // `problems` to learn that something was skipped.
  result.readable = true;
  for (const auto& [key, entry] : entries->items()) {
    PrefsValue value;
    std::string problem;
    if (DecodeEntry(entry, value, problem)) {
      result.entries.insert_or_assign(key, std::move(value));
    } else {
      result.problems.push_back("entry " + Quote(key) + " " + problem);
    }
  }
  return result;
}

}  // namespace engine
