#pragma once
// Values kept as text entries: numbers as their text, booleans as the key's own text (true) or
// the empty text (false), and whole objects, lists and dictionaries as the Base64 text of their
// binary form (CBOR of the value's JSON form; T needs nlohmann to_json/from_json).
//
// Keys and values pass through EncryptKey/EncryptValue/DecryptValue, which change nothing: the
// hooks are where a build that wants obscured values would plug in.
//
// A stored text that does not parse as the requested value is logged as an error naming the key,
// and the load gives its default: stored data is outside input and must not stop the game.
#include <concepts>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace prefs_utility_detail {
// Whole objects go through the binary form; numbers, booleans and texts have forms of their own.
template <class T>
concept Serialisable = !std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string>;

std::string EncodeObject(const nlohmann::json& value);
// None (and an error logged) when `text` is not Base64 of a serialised value.
std::optional<nlohmann::json> DecodeObject(const std::string& key, const std::string& text);
void LogConversionFailure(const std::string& key, const char* what);

template <class T>
std::optional<T> Convert(const std::string& key, const std::optional<nlohmann::json>& value,
                         const char* what) {
  if (!value) return std::nullopt;
  try {
    return value->get<T>();
  } catch (const nlohmann::json::exception&) {
    LogConversionFailure(key, what);
    return std::nullopt;
  }
}
}  // namespace prefs_utility_detail

class PrefsUtility {
 public:
  static std::string EncryptKey(const std::string& key) { return key; }
  static std::string EncryptValue(const std::string& value) { return value; }
  static std::string DecryptValue(const std::string& value) { return value; }

  // The stored text (empty when absent), decrypted.
  static std::string LoadAndDecryptValue(const std::string& key);

  static void Save(const std::string& key, std::int32_t value);
  static void Save(const std::string& key, float value);
  static void Save(const std::string& key, const std::string& value);
  static void Save(const std::string& key, const char* value) { Save(key, std::string(value)); }
  static void Save(const std::string& key, bool value);

  // Empty gives the default; so does a text that is not a number (with an error logged).
  static std::int32_t Load(const std::string& key, std::int32_t defaultValue);
  static float Load(const std::string& key, float defaultValue);
  static std::string Load(const std::string& key, const std::string& defaultValue);
  static std::string Load(const std::string& key, const char* defaultValue) {
    return Load(key, std::string(defaultValue));
  }

  template <prefs_utility_detail::Serialisable T>
  static void Save(const std::string& key, const T& value) {
    StoreText(key, prefs_utility_detail::EncodeObject(nlohmann::json(value)));
  }
  // None when the key is absent or its text is not a T.
  template <prefs_utility_detail::Serialisable T>
  static std::optional<T> Load(const std::string& key) {
    if (!HasKey(key)) return std::nullopt;
    return prefs_utility_detail::Convert<T>(
        key, prefs_utility_detail::DecodeObject(key, LoadAndDecryptValue(key)), "the requested type");
  }
  template <prefs_utility_detail::Serialisable T>
  static T Load(const std::string& key, const T& defaultValue) {
    auto value = Load<T>(key);
    return value ? std::move(*value) : defaultValue;
  }

  template <class T>
  static void SaveList(const std::string& key, const std::vector<T>& list) {
    StoreText(key, prefs_utility_detail::EncodeObject(nlohmann::json(list)));
  }
  // An empty list when the key is absent or its text is not such a list.
  template <class T>
  static std::vector<T> LoadList(const std::string& key) {
    if (!HasKey(key)) return {};
    auto value = prefs_utility_detail::Convert<std::vector<T>>(
        key, prefs_utility_detail::DecodeObject(key, LoadAndDecryptValue(key)),
        "a list of the requested type");
    return value ? std::move(*value) : std::vector<T>{};
  }

  template <class K, class V>
  static void SaveDict(const std::string& key, const std::map<K, V>& dictionary) {
    StoreText(key, prefs_utility_detail::EncodeObject(nlohmann::json(dictionary)));
  }
  template <class K, class V>
  static std::map<K, V> LoadDict(const std::string& key) {
    if (!HasKey(key)) return {};
    auto value = prefs_utility_detail::Convert<std::map<K, V>>(
        key, prefs_utility_detail::DecodeObject(key, LoadAndDecryptValue(key)),
        "a dictionary of the requested type");
    return value ? std::move(*value) : std::map<K, V>{};
  }

  static bool HasKey(const std::string& key);

 private:
  static void StoreText(const std::string& key, const std::string& text);
};
