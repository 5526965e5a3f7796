#pragma once
// Whether the player's progress reaches storage. It does not when the data folder could not be
// used at launch (the store then lives in memory), when the store is read-only, or while its
// writes fail (a full disk): the game plays on, says so once in the log and shows a small notice,
// and what is already stored is left as it was.
#include <string>

class SaveStatus {
 public:
  // The launch opened the player's store from a folder: an in-memory store then means the folder
  // could not be used. (Tests and replays keep their stores in memory on purpose.)
  static void ExpectStoredOnDisk(bool expected);

  // False when progress made now would be lost when the game ends. Reads the store; after a failed
  // write it stays false until a write succeeds.
  static bool CanSave();
  // Why not, for the log and the notice; empty when progress can be saved.
  static std::string Reason();
  // The notice the main menu shows.
  static constexpr const char* kNotice = "Progress cannot be saved on this device";

 private:
  static void Watch();
  static void Reset();
  static bool expected_;
  static bool watching_;
  static bool writeFailing_;
  static bool reported_;
};
