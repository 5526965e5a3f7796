/*
 * Wraps the preference store with getters that also write: when a key is absent, its default is
 * stored and then returned. From then on HasKey is true for that key and the stored value wins
 * over any default passed later.
 */
#include "game/data/prefs_util.h"

#include "engine/prefs/preferences.h"

using engine::Preferences;

bool PrefsUtil::GetBool(const std::string& key, bool defaultValue) {
  // Booleans are kept as integers, and only 1 reads as true; a stored 2 gives false.
  if (Preferences::HasKey(key)) return Preferences::GetInt(key, 0) == 1;
  SetBool(key, defaultValue);
  return defaultValue;
}

// If a first call passes 5 for an absent key, a later call passing 9 still returns 5.
std::int32_t PrefsUtil::GetInt(const std::string& key, std::int32_t defaultValue) {
  if (Preferences::HasKey(key)) return Preferences::GetInt(key, defaultValue);
  Preferences::SetInt(key, defaultValue);
  return defaultValue;
}

float PrefsUtil::GetFloat(const std::string& key, float defaultValue) {
  if (Preferences::HasKey(key)) return Preferences::GetFloat(key, defaultValue);
  Preferences::SetFloat(key, defaultValue);
  return defaultValue;
}

std::string PrefsUtil::GetString(const std::string& key, const std::string& defaultValue) {
  if (Preferences::HasKey(key)) return Preferences::GetString(key, defaultValue);
  // Because of this write, PlayerDataManager::Load creates the entry merely by reading an absent
  // key, before its Save replaces it.
  Preferences::SetString(key, defaultValue);
  return defaultValue;
}

void PrefsUtil::SetBool(const std::string& key, bool val) { Preferences::SetInt(key, val ? 1 : 0); }
void PrefsUtil::SetInt(const std::string& key, std::int32_t val) { Preferences::SetInt(key, val); }
void PrefsUtil::SetFloat(const std::string& key, float val) { Preferences::SetFloat(key, val); }
void PrefsUtil::SetString(const std::string& key, const std::string& val) {
  Preferences::SetString(key, val);
}

bool PrefsUtil::HasKey(const std::string& key) { return Preferences::HasKey(key); }
// The next getter call for this key stores its own default again.
void PrefsUtil::DeleteKey(const std::string& key) { Preferences::DeleteKey(key); }
void PrefsUtil::DeleteAll() { Preferences::DeleteAll(); }
