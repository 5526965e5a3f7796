/*
 * Keeps basic values directly in the preference store under the caller's key. Loads without a
 * default only read; loads with one test HasKey first and, for an absent key, go through the
 * matching save, so a first read also writes and flushes.
 */
#include "game/data/save_util.h"

#include "engine/prefs/preferences.h"

using engine::Preferences;

bool SaveUtil::HasKey(const std::string& key) { return Preferences::HasKey(key); }
void SaveUtil::Flush() { Preferences::Save(); }

// Only 1 counts as true; an absent key or any other integer reads as false.
bool SaveUtil::LoadBool(const std::string& key) { return Preferences::GetInt(key, 0) == 1; }
std::int32_t SaveUtil::LoadInt(const std::string& key) { return Preferences::GetInt(key, 0); }
float SaveUtil::LoadFloat(const std::string& key) { return Preferences::GetFloat(key, 0.0f); }

std::optional<std::string> SaveUtil::LoadString(const std::string& key) {
  // The key test keeps a stored empty text apart from an absent one.
  if (!HasKey(key)) return std::nullopt;
  return Preferences::GetString(key);
}

bool SaveUtil::LoadBool(const std::string& key, bool defaultValue) {
  if (HasKey(key)) return Preferences::GetInt(key, 0) == 1;
  // The next load finds this entry, so a different default passed later has no effect.
  SaveBool(key, defaultValue);
  return defaultValue;
}

std::int32_t SaveUtil::LoadInt(const std::string& key, std::int32_t defaultValue) {
  if (HasKey(key)) return Preferences::GetInt(key, defaultValue);
  SaveInt(key, defaultValue);
  return defaultValue;
}

float SaveUtil::LoadFloat(const std::string& key, float defaultValue) {
  if (HasKey(key)) return Preferences::GetFloat(key, defaultValue);
  SaveFloat(key, defaultValue);
  return defaultValue;
}

std::string SaveUtil::LoadString(const std::string& key, const std::string& defaultValue) {
  if (HasKey(key)) return Preferences::GetString(key, defaultValue);
  SaveString(key, defaultValue);
  return defaultValue;
}

void SaveUtil::SaveBool(const std::string& key, bool value) {
  // SetInt alone changes the store; the flush after it makes the value durable before the call
  // returns.
  Preferences::SetInt(key, value ? 1 : 0);
  Flush();
}

void SaveUtil::SaveInt(const std::string& key, std::int32_t value) {
  Preferences::SetInt(key, value);
  Flush();
}

void SaveUtil::SaveFloat(const std::string& key, float value) {
  Preferences::SetFloat(key, value);
  Flush();
}

void SaveUtil::SaveString(const std::string& key, const std::string& value) {
  Preferences::SetString(key, value);
  Flush();
}
