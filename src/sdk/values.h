#pragma once
// Loosely typed values the outside services take with an event: a dictionary from text to a
// boolean, an integer, a number or a text.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace sdk {

using Value = std::variant<bool, std::int64_t, double, std::string>;
using Dictionary = std::map<std::string, Value>;

}  // namespace sdk
