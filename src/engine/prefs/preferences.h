#pragma once
// What game code calls: the preference store of the running engine, behind static functions.
// Changes are written at the end of the frame; Save() writes at once.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore;

class Preferences {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes pending changes now; false when the write failed (the error is logged).
  static bool Save();

  // The store of the current engine. An engine without one gets an in-memory store and an error
  // in the log (nothing would be kept); without any engine there is none.
  static PrefsStore* Store();
};

}  // namespace engine
