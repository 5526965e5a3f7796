/*
 * Forwards static preference calls to the store of the engine now running. Store() looks up the
 * engine and its store afresh on each call and nothing is cached here, so calls follow whichever
 * engine is current. With no engine, reads return the caller's default, writes are dropped, and
 * HasKey and Save return false.
 */
#include "engine/prefs/preferences.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_system.h"

namespace engine {

PrefsStore* Preferences::Store() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Error("preferences used with no engine running; nothing is stored");
    return nullptr;
  }
  if (auto* system = engine->GetSystem<PrefsSystem>()) return &system->store();
  Log::Error("no preference store is installed; preferences are kept in memory only for this run");
  // The engine is given the new store and this same call goes on to use it, so the caller gets a
  // working pointer rather than null.
  return &PrefsSystem::Install(*engine, PrefsStore::InMemory()).store();
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) {
  PrefsStore* s = Store();
  return s ? s->GetInt(key, defaultValue) : defaultValue;
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
  if (PrefsStore* s = Store()) s->SetInt(key, value);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  PrefsStore* s = Store();
  return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

void Preferences::SetFloat(std::string_view key, float value) {
  if (PrefsStore* s = Store()) s->SetFloat(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  PrefsStore* s = Store();
  // The default is copied into a string of its own, so the result does not depend on the caller's
  // view staying valid.
  return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  if (PrefsStore* s = Store()) s->SetString(key, value);
}

bool Preferences::HasKey(std::string_view key) {
  PrefsStore* s = Store();
  return s && s->HasKey(key);
}

void Preferences::DeleteKey(std::string_view key) {
  if (PrefsStore* s = Store()) s->DeleteKey(key);
}

void Preferences::DeleteAll() {
  if (PrefsStore* s = Store()) s->DeleteAll();
}

bool Preferences::Save() {
  PrefsStore* s = Store();
  return s && s->Flush();
}

}  // namespace engine
