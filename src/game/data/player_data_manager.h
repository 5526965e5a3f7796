#pragma once
// The owner of the player's record: loads it from the preference store when built, writes it back
// as one JSON text entry when asked (Save), and resets it (Delete).
//
// Callers fetch the record through PlayerDataManagerReference::GetInstance() at the moment of use
// and call Save() after a change; a change without Save() is lost when the game ends.
#include <memory>
#include <string>
#include <vector>

#include "brim/core/simple_subject.h"
#include "game/data/player_transaction.h"

class PlayerDataManager {
 public:
  virtual ~PlayerDataManager() = default;
  PlayerDataManager(const PlayerDataManager&) = delete;
  PlayerDataManager& operator=(const PlayerDataManager&) = delete;

  // The preference key of this manager's record.
  virtual std::string GetSaveKey() const = 0;

  // Reads the record; an absent or empty entry gives a fresh record, stored at once. A text that is
  // not a record is kept under "<key>.corrupt" before the fresh record replaces it. Notifies OnSave.
  void Load();
  // Stores the record as compact JSON (no flush: the store writes at the end of the frame). Notifies OnSave.
  void Save();
  // Removes the entry and loads, which makes, stores and publishes a fresh record.
  void Delete();

  // Told, without payload, after every Load and Save.
  Brim::Core::SimpleSubject& OnSave() { return *onSave_; }

  PlayerTransaction data;

 protected:
  // Derived constructors call Load() themselves: the key is theirs, and a base constructor
  // cannot ask for it.
  PlayerDataManager();

 private:
  std::unique_ptr<Brim::Core::SimpleSubject> onSave_;
};

// The game's record, under "PlayerData".
class RealPlayerDataManager : public PlayerDataManager {
 public:
  RealPlayerDataManager();
  std::string GetSaveKey() const override { return "PlayerData"; }
  // A new real manager, loaded once more after its construction.
  static std::unique_ptr<RealPlayerDataManager> Instance();
};

// A throwaway record under "TestSaveData" that always starts fresh.
class TestPlayerDataManager : public PlayerDataManager {
 public:
  TestPlayerDataManager();
  std::string GetSaveKey() const override { return "TestSaveData"; }
};

// The access point: a test manager until the entry point switches to real mode, then the real one.
class PlayerDataManagerReference {
 public:
  // Makes a new real manager (which loads "PlayerData") the current one.
  static void StartRealMode();
  // The current manager; the first call before StartRealMode makes a test manager.
  static PlayerDataManager& GetInstance();

 private:
  static void Replace(std::unique_ptr<PlayerDataManager> manager);
  static void Reset();

  static std::unique_ptr<PlayerDataManager> instance;
  // Managers that were replaced stay alive: a caller that kept one keeps a valid manager.
  static std::vector<std::unique_ptr<PlayerDataManager>> retired;
};
