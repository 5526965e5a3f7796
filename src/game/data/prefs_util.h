#pragma once
// Typed reads that store their default on first use, and plain writes; none of them flushes
// (the store writes at the end of the frame). Booleans are integers: 1 true, 0 false.
#include <cstdint>
#include <string>

class PrefsUtil {
 public:
  static bool GetBool(const std::string& key, bool defaultValue);
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);

  static void SetBool(const std::string& key, bool val);
  static void SetInt(const std::string& key, std::int32_t val);
  static void SetFloat(const std::string& key, float val);
  static void SetString(const std::string& key, const std::string& val);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
};
