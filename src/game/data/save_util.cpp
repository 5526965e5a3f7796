#include "game/data/save_util.h"

#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

bool SaveUtil::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }
void SaveUtil::Flush() { PlayerPrefs::Save(); }

bool SaveUtil::LoadBool(const std::string& key) { return PlayerPrefs::GetInt(key, 0) == 1; }
std::int32_t SaveUtil::LoadInt(const std::string& key) { return PlayerPrefs::GetInt(key, 0); }
float SaveUtil::LoadFloat(const std::string& key) { return PlayerPrefs::GetFloat(key, 0.0f); }

std::optional<std::string> SaveUtil::LoadString(const std::string& key) {
  if (!HasKey(key)) return std::nullopt;
  return PlayerPrefs::GetString(key);
}

bool SaveUtil::LoadBool(const std::string& key, bool defaultValue) {
  if (HasKey(key)) return PlayerPrefs::GetInt(key, 0) == 1;
  SaveBool(key, defaultValue);
  return defaultValue;
}

std::int32_t SaveUtil::LoadInt(const std::string& key, std::int32_t defaultValue) {
  if (HasKey(key)) return PlayerPrefs::GetInt(key, defaultValue);
  SaveInt(key, defaultValue);
  return defaultValue;
}

float SaveUtil::LoadFloat(const std::string& key, float defaultValue) {
  if (HasKey(key)) return PlayerPrefs::GetFloat(key, defaultValue);
  SaveFloat(key, defaultValue);
  return defaultValue;
}

std::string SaveUtil::LoadString(const std::string& key, const std::string& defaultValue) {
  if (HasKey(key)) return PlayerPrefs::GetString(key, defaultValue);
  SaveString(key, defaultValue);
  return defaultValue;
}

void SaveUtil::SaveBool(const std::string& key, bool value) {
  PlayerPrefs::SetInt(key, value ? 1 : 0);
  Flush();
}

void SaveUtil::SaveInt(const std::string& key, std::int32_t value) {
  PlayerPrefs::SetInt(key, value);
  Flush();
}

void SaveUtil::SaveFloat(const std::string& key, float value) {
  PlayerPrefs::SetFloat(key, value);
  Flush();
}

void SaveUtil::SaveString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
  Flush();
}
