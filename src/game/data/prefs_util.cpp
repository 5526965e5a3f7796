#include "game/data/prefs_util.h"

#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

bool PrefsUtil::GetBool(const std::string& key, bool defaultValue) {
  if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetInt(key, 0) == 1;
  SetBool(key, defaultValue);
  return defaultValue;
}

std::int32_t PrefsUtil::GetInt(const std::string& key, std::int32_t defaultValue) {
  if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetInt(key, defaultValue);
  PlayerPrefs::SetInt(key, defaultValue);
  return defaultValue;
}

float PrefsUtil::GetFloat(const std::string& key, float defaultValue) {
  if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetFloat(key, defaultValue);
  PlayerPrefs::SetFloat(key, defaultValue);
  return defaultValue;
}

std::string PrefsUtil::GetString(const std::string& key, const std::string& defaultValue) {
  if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetString(key, defaultValue);
  PlayerPrefs::SetString(key, defaultValue);
  return defaultValue;
}

void PrefsUtil::SetBool(const std::string& key, bool val) { PlayerPrefs::SetInt(key, val ? 1 : 0); }
void PrefsUtil::SetInt(const std::string& key, std::int32_t val) { PlayerPrefs::SetInt(key, val); }
void PrefsUtil::SetFloat(const std::string& key, float val) { PlayerPrefs::SetFloat(key, val); }
void PrefsUtil::SetString(const std::string& key, const std::string& val) {
  PlayerPrefs::SetString(key, val);
}

bool PrefsUtil::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }
void PrefsUtil::DeleteKey(const std::string& key) { PlayerPrefs::DeleteKey(key); }
void PrefsUtil::DeleteAll() { PlayerPrefs::DeleteAll(); }
