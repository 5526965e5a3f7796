#include "game/data/player_data_manager.h"

#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/prefs_store.h"
#include "game/data/prefs_util.h"

namespace {

// Enough of a bad text to recognise it in the log.
std::string Excerpt(const std::string& text) {
  constexpr std::size_t kMax = 80;
  return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// "<key>.corrupt", or "<key>.corrupt.2", ... when an earlier copy is still there.
std::string FreeCorruptKey(const std::string& key) {
  std::string candidate = key + ".corrupt";
  // With "PlayerData.corrupt" and "PlayerData.corrupt.2" both taken, the loop stops at
  // "PlayerData.corrupt.3", so no earlier copy is overwritten.
  for (int n = 2; engine::Preferences::HasKey(candidate); ++n)
    candidate = key + ".corrupt." + std::to_string(n);
  return candidate;
}

}  // namespace

PlayerDataManager::PlayerDataManager() : onSave_(std::make_unique<Brim::Core::SimpleSubject>()) {}

void PlayerDataManager::Load() {
  const std::string key = GetSaveKey();
  const std::string text = PrefsUtil::GetString(key, "");
  bool loaded = false;
  engine::PrefsStore* store = engine::Preferences::Store();
  const engine::PrefsValue* stored = store ? store->Find(key) : nullptr;
  if (stored && !std::holds_alternative<std::string>(*stored)) {
    // An entry of another kind is no record either, and may still be someone's data: keep it as it is.
    const std::string corruptKey = FreeCorruptKey(key);
    const engine::PrefsType kind = engine::TypeOf(*stored);
    store->Set(corruptKey, *stored);
    engine::Log::Error("player data \"" + key + "\" is not a record (an entry of kind " +
                       engine::ToString(kind) + "); kept it as \"" + corruptKey +
                       "\" and starting a fresh record");
  } else if (!text.empty()) {
    std::string error;
    std::vector<std::string> clamped;
    if (auto record = PlayerTransaction::FromJson(text, error, &clamped)) {
      for (const auto& note : clamped) engine::Log::Warning("player data \"" + key + "\": " + note);
      if (record->currentStage < 1) {
        engine::Log::Warning("player data \"" + key + "\" has stage " + std::to_string(record->currentStage) +
                             "; loading stage 1");
        record->currentStage = 1;
      }
      // The game only ever adds coins: a negative balance is a damaged one.
      if (record->numberOfCoins < 0) {
        engine::Log::Warning("player data \"" + key + "\" has " + std::to_string(record->numberOfCoins) +
                             " coins; loading 0");
        record->numberOfCoins = 0;
      }
      data = *record;
      loaded = true;
    } else {
      // The fresh record below would overwrite the player's progress: keep the text first.
      const std::string corruptKey = FreeCorruptKey(key);
      engine::Preferences::SetString(corruptKey, text);
      engine::Log::Error("player data \"" + key + "\" is not a record (" + error + "): " + Excerpt(text) +
                         "; kept it as \"" + corruptKey + "\" and starting a fresh record");
    }
  }
  if (!loaded) {
    data = PlayerTransaction();
    Save();
  }
  onSave_->OnNext();
}

void PlayerDataManager::Save() {
  engine::Preferences::SetString(GetSaveKey(), data.ToJson());
  onSave_->OnNext();
}

void PlayerDataManager::Delete() {
  engine::Preferences::DeleteKey(GetSaveKey());
  // With the entry gone, Load takes the fresh path, so stage, coins and noAds in memory return to
  // their defaults as well.
  Load();
}

RealPlayerDataManager::RealPlayerDataManager() { Load(); }

std::unique_ptr<RealPlayerDataManager> RealPlayerDataManager::Instance() {
  auto manager = std::make_unique<RealPlayerDataManager>();
  manager->Load();
  return manager;
}

TestPlayerDataManager::TestPlayerDataManager() {
  Load();
  // Drops whatever an earlier run left under the test key; Delete loads again by itself.
  Delete();
}

std::unique_ptr<PlayerDataManager> PlayerDataManagerReference::instance;
std::vector<std::unique_ptr<PlayerDataManager>> PlayerDataManagerReference::retired;

void PlayerDataManagerReference::Replace(std::unique_ptr<PlayerDataManager> manager) {
  // A new engine (a launch, a test) starts without a manager.
  engine::StaticResets::Add(&instance, &PlayerDataManagerReference::Reset);
  // Moved out first, since the assignment below would destroy the old manager. Each manager has
  // its own OnSave subject, so observers of the old one hear nothing from the new one until they
  // subscribe there.
  if (instance) retired.push_back(std::move(instance));
  instance = std::move(manager);
}

// From here on, references to current and retired managers alike are invalid; the next GetInstance
// builds a test manager.
void PlayerDataManagerReference::Reset() {
  instance.reset();
  retired.clear();
}

void PlayerDataManagerReference::StartRealMode() { Replace(std::make_unique<RealPlayerDataManager>()); }

PlayerDataManager& PlayerDataManagerReference::GetInstance() {
  if (!instance) Replace(std::make_unique<TestPlayerDataManager>());
  return *instance;
}
