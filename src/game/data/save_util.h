/*
 * Puts two storage forms behind one interface: basic values go straight to the preference store,
 * while the templates hand objects, lists and dictionaries to PrefsUtility. The SaveID overloads
 * turn the slot into its key and call the string overload, so both reach the same entry.
 * PrefsUtility does not flush, so the template saves, and the loads that store a default, call
 * Flush after it.
 */
#pragma once
// Typed loads and saves by key or by SaveID slot; every write is flushed to storage at once.
// Booleans are integers (1 true, 0 false).
//
// The generic operations (one element type T per use) are member templates:
// SaveUtil::Load<T>(key), SaveUtil::SaveList<T>(key, list), ...; they keep values through
// PrefsUtility's Base64 form, and dictionaries always have text keys.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/data/prefs_utility.h"
#include "game/data/save_id.h"

// An entry has to be read in the form it was written: SaveInt stores an integer, while Save<T>
// stores Base64 text under the key, and the two do not convert into each other.
class SaveUtil {
 public:
  // Without a default: the stored value, or false / 0 / 0.0 / none; nothing is written.
  static bool LoadBool(const std::string& key);
  static std::int32_t LoadInt(const std::string& key);
  static float LoadFloat(const std::string& key);
  // None means the key is absent; a stored empty text comes back as an empty string.
  static std::optional<std::string> LoadString(const std::string& key);
  // With a default: an absent key gets the default stored and flushed.
  static bool LoadBool(const std::string& key, bool defaultValue);
  // The default is written only for an absent key, so a stored 0 stays 0 whatever default is
  // passed.
  static std::int32_t LoadInt(const std::string& key, std::int32_t defaultValue);
  static float LoadFloat(const std::string& key, float defaultValue);
  static std::string LoadString(const std::string& key, const std::string& defaultValue);
  static void SaveBool(const std::string& key, bool value);
  static void SaveInt(const std::string& key, std::int32_t value);
  static void SaveFloat(const std::string& key, float value);
  static void SaveString(const std::string& key, const std::string& value);

  // The slot overloads hold no logic of their own: SaveID::Level becomes "Level", the same entry
  // that a caller using that text reaches.
  static bool LoadBool(SaveID id) { return LoadBool(ToString(id)); }
  static std::int32_t LoadInt(SaveID id) { return LoadInt(ToString(id)); }
  static float LoadFloat(SaveID id) { return LoadFloat(ToString(id)); }
  static std::optional<std::string> LoadString(SaveID id) { return LoadString(ToString(id)); }
  static bool LoadBool(SaveID id, bool defaultValue) { return LoadBool(ToString(id), defaultValue); }
  static std::int32_t LoadInt(SaveID id, std::int32_t defaultValue) {
    return LoadInt(ToString(id), defaultValue);
  }
  static float LoadFloat(SaveID id, float defaultValue) { return LoadFloat(ToString(id), defaultValue); }
  static std::string LoadString(SaveID id, const std::string& defaultValue) {
    return LoadString(ToString(id), defaultValue);
  }
  static void SaveBool(SaveID id, bool value) { SaveBool(ToString(id), value); }
  static void SaveInt(SaveID id, std::int32_t value) { SaveInt(ToString(id), value); }
  static void SaveFloat(SaveID id, float value) { SaveFloat(ToString(id), value); }
  static void SaveString(SaveID id, const std::string& value) { SaveString(ToString(id), value); }

  // --- generic ---
  template <class T>
  static std::optional<T> Load(const std::string& key) {
    // None has two causes here: the key is absent, or its text cannot be read as a T, which
    // PrefsUtility logs.
    if (!HasKey(key)) return std::nullopt;
    return PrefsUtility::Load<T>(key);
  }
  // Always a freshly deserialised copy: an absent key gets the default stored and flushed first.
  template <class T>
  static T Load(const std::string& key, const T& defaultValue) {
    if (!HasKey(key)) {
      // Naming T explicitly selects PrefsUtility's template and not its plain overloads, so T must
      // meet the Serialisable rule; numbers, bool and strings do not compile here and belong to
      // SaveInt and its siblings.
      PrefsUtility::Save<T>(key, defaultValue);
      Flush();
    }
    // Even a default just stored is read back, so the result holds only what T's JSON form
    // carries. An entry that cannot be read gives defaultValue and is left as stored.
    return PrefsUtility::Load<T>(key, defaultValue);
  }
  template <class T>
  static void Save(const std::string& key, const T& value) {
    PrefsUtility::Save<T>(key, value);
    Flush();
  }

  template <class T>
  static std::optional<std::vector<T>> LoadList(const std::string& key) {
    // None means only that the key is absent. An entry that is no such list gives an empty list
    // inside the optional, unlike Load<T>, which gives none.
    if (!HasKey(key)) return std::nullopt;
    return PrefsUtility::LoadList<T>(key);
  }
  template <class T>
  static std::vector<T> LoadList(const std::string& key, const std::vector<T>& defaultValue) {
    if (!HasKey(key)) {
      PrefsUtility::SaveList<T>(key, defaultValue);
      Flush();
    }
    // An unreadable entry gives an empty list here, not defaultValue, because the default serves
    // only an absent key.
    return PrefsUtility::LoadList<T>(key);
  }
  template <class T>
  static void SaveList(const std::string& key, const std::vector<T>& value) {
    // Replaces the whole list; there is no merging with what the key held before.
    PrefsUtility::SaveList<T>(key, value);
    Flush();
  }

  template <class T>
  static std::optional<std::map<std::string, T>> LoadDict(const std::string& key) {
    // As with lists, an unreadable entry gives an empty dictionary, and none is kept for an absent
    // key.
    if (!HasKey(key)) return std::nullopt;
    return PrefsUtility::LoadDict<std::string, T>(key);
  }
  template <class T>
  static std::map<std::string, T> LoadDict(const std::string& key,
                                           const std::map<std::string, T>& defaultValue) {
    if (!HasKey(key)) {
      PrefsUtility::SaveDict<std::string, T>(key, defaultValue);
      Flush();
    }
    // The default reaches the caller only by way of the store, so an unreadable entry gives an
    // empty dictionary.
    return PrefsUtility::LoadDict<std::string, T>(key);
  }
  template <class T>
  static void SaveDict(const std::string& key, const std::map<std::string, T>& value) {
    PrefsUtility::SaveDict<std::string, T>(key, value);
    Flush();
  }

  template <class T>
  static std::optional<T> Load(SaveID id) {
    // The explicit T keeps the call on the templates; the string key then selects the overload
    // that does the work.
    return Load<T>(ToString(id));
  }
  template <class T>
  static T Load(SaveID id, const T& defaultValue) {
    return Load<T>(ToString(id), defaultValue);
  }
  template <class T>
  static void Save(SaveID id, const T& value) {
    Save<T>(ToString(id), value);
  }
  template <class T>
  static std::optional<std::vector<T>> LoadList(SaveID id) {
    return LoadList<T>(ToString(id));
  }
  template <class T>
  static std::vector<T> LoadList(SaveID id, const std::vector<T>& defaultValue) {
    return LoadList<T>(ToString(id), defaultValue);
  }
  template <class T>
  static void SaveList(SaveID id, const std::vector<T>& value) {
    SaveList<T>(ToString(id), value);
  }
  template <class T>
  static std::optional<std::map<std::string, T>> LoadDict(SaveID id) {
    return LoadDict<T>(ToString(id));
  }
  template <class T>
  static std::map<std::string, T> LoadDict(SaveID id, const std::map<std::string, T>& defaultValue) {
    return LoadDict<T>(ToString(id), defaultValue);
  }
  template <class T>
  static void SaveDict(SaveID id, const std::map<std::string, T>& value) {
    SaveDict<T>(ToString(id), value);
  }

 private:
  static bool HasKey(const std::string& key);
  static void Flush();
};
