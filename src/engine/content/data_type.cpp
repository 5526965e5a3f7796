/*
 * Turns one described field's JSON into a stored value: a registered converter comes first, an
 * enumeration without one takes a number or a registered name, and other types are refused with a
 * fault naming them. The small helpers build the "/key" fault texts and see that the content
 * converters get registered.
 */
#include "engine/content/data_type.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/content/content_types.h"
#include "engine/content/json_convert.h"

namespace engine {

bool ReadFieldValue(const FieldInfo& field, const nlohmann::json& value, void* address, std::string& error) {
  if (const JsonConverter* conv = JsonConverters::Find(field.type); conv && conv->read)
    return conv->read(value, address, error);
  if (field.isEnum) {
    const auto* names = JsonConverters::EnumNames(field.type);
    if (value.is_number_integer()) {
      field.setEnum(address, value.get<std::int64_t>());
      return true;
    }
    if (value.is_string() && names) {
      for (const auto& [name, number] : *names) {
        if (name == value.get<std::string>()) {
          field.setEnum(address, number);
          return true;
        }
      }
      error = "unknown value '" + value.get<std::string>() + "'";
      return false;
    }
    error = "expected a whole number" + std::string(names ? " or a value name" : "");
    return false;
  }
  int status = 0;
  // The demangled name is allocated with malloc, hence the std::free below.
  char* raw = abi::__cxa_demangle(field.type.name(), nullptr, nullptr, &status);
  error = "fields of type " + std::string(status == 0 && raw ? raw : field.type.name()) +
          " cannot be read from content";
  std::free(raw);
  return false;
}

namespace data_type {

std::string At(const std::string& key, const std::string& inner) {
  // With key "curves", "/0: missing" becomes "/curves/0: missing", while plain "missing" becomes
  // "/curves: missing".
  return "/" + key + (!inner.empty() && inner.front() == '/' ? inner : ": " + inner);
}

std::string UnknownField(const std::string& key, const std::string& typeName) {
  return "/" + key + ": unknown field '" + key + "' of " + typeName;
}

void EnsureValueTypes() {
  // The static's initialiser runs just once, however often this is called.
  static const bool registered = (RegisterContentTypes(), true);
  (void)registered;
}

}  // namespace data_type

}  // namespace engine
