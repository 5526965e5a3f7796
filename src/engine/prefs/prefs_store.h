#pragma once
// The preference store: integer, float and text entries by key, kept in one file of the per-user
// data folder (or in memory, for tests).
//
// Nothing is lost: the file is always replaced atomically, a file that cannot be read is moved
// aside (kept under a new name) before the store starts empty, and a file with some unreadable
// entries is copied aside while the readable ones are kept. Changes stay in memory until Flush();
// the PrefsSystem flushes at the end of every frame that changed something.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/prefs/atomic_file.h"
#include "engine/prefs/prefs_format.h"

namespace engine {

// Stands in for the file of an in-memory store; outlives stores so a test can "relaunch".
struct PrefsMemoryFile {
  std::optional<std::string> content;  // none: no file yet
  int writes = 0;
};

struct PrefsOpenOptions {
  // Reads only: a bad file is reported but left where it is, and Flush() refuses.
  bool readOnly = false;
  // How long opening and Flush() wait for another writer's lock before giving up.
  double lockWaitSeconds = 2.0;
  // Why the store was opened read-only, for messages (empty: asked for, or not read-only).
  std::string readOnlyReason{};
};

class PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.json";

  // A store that keeps nothing beyond its own life, or keeps its content in `file`.
  static std::unique_ptr<PrefsStore> InMemory(PrefsMemoryFile* file = nullptr);
  // The store kept in `folder`/prefs.json; the folder is created when missing. Nothing and
  // `error` when the folder cannot be made or used.
  static std::unique_ptr<PrefsStore> OpenFolder(const std::filesystem::path& folder,
                                                const PrefsOpenOptions& options, std::string& error);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool HasKey(std::string_view key) const;
  std::optional<PrefsType> TypeOf(std::string_view key) const;
  const PrefsValue* Find(std::string_view key) const;
  // A key that is absent, or holds another type, reads as the default.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Keys must be valid UTF-8 (they are JSON keys in the file); others are refused with an error.
  bool SetInt(std::string_view key, std::int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool Set(std::string_view key, PrefsValue value);
  // Whether the key was there.
  bool DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the entries if anything changed since the last write. False (and an error logged) when
  // the write failed; the changes stay pending. A file store takes the writers' lock, lays the keys
  // it changed over the file as it is now (another process may have saved since) and then holds
  // the merged entries.
  bool Flush();
  // Flush() unless the last attempt failed and nothing changed since (no retry storm each frame).
  // While another process holds the lock, it tries again about once a second and waits only
  // briefly each time, so a frame never stalls for long.
  bool FlushIfChanged();
  // The last write before the process ends: Flush(), and when another process still holds the
  // lock after the wait, the changes are laid over the file without it rather than lost.
  bool FlushBeforeExit();
  bool dirty() const { return dirty_; }

  const PrefsEntries& entries() const { return entries_; }
  // The file the store keeps (empty for memory).
  const std::filesystem::path& path() const { return path_; }
  // Where the store lives, for messages.
  std::string location() const;
  // Where an unreadable file was set aside at open, if it was.
  const std::optional<std::filesystem::path>& setAside() const { return setAside_; }
  // False when writes are refused: read-only, or a bad file could not be set aside (so writing would destroy
  // it).
  bool writable() const { return writable_; }
  // Why writes are refused, when the opener said (see PrefsOpenOptions::readOnlyReason).
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  // Set while another process holds the writers' lock and this store's changes wait for it:
  // which lock and who holds it. Empty once a write gets through.
  const std::string& lockedOut() const { return lockedOut_; }
  // Keeps `lock` for as long as the store lives (the game's hold on its data folder).
  void HoldLock(FileLock lock) { held_ = std::move(lock); }

 private:
  PrefsStore() = default;
  void LoadText(const std::string* text, const std::string& where, const std::string& readError);
  bool MarkChanged();
  bool Write(double lockWaitSeconds, bool withoutLockWhenBusy);

  PrefsEntries entries_;
  std::filesystem::path path_;
  PrefsMemoryFile* memory_ = nullptr;
  bool fileBacked_ = false;
  bool writable_ = true;
  bool dirty_ = false;
  bool lastFlushFailed_ = false;
  bool readOnly_ = false;
  double lockWaitSeconds_ = 2.0;
  std::string readOnlyReason_;
  std::string lockedOut_;
  bool saveWaitSaid_ = false;
  std::chrono::steady_clock::time_point retryAt_{};
  FileLock held_;
  std::optional<std::filesystem::path> setAside_;
  // What this store changed since its last write: only these are laid over the file on disk,
  // so another writer's save in between is kept.
  std::set<std::string, std::less<>> touched_;
  bool cleared_ = false;
};

}  // namespace engine
