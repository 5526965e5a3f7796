/*
 * Keeps preferences in a map and saves them by merging this store's changes into the file. Opening
 * goes through LoadText, which fills entries_ and sets a damaged file aside. Setters and deletes
 * change entries_ at once, note what changed in touched_ or cleared_, and raise dirty_. All saves
 * end in Write, which takes the lock, reads the file again, lays the noted changes over it and
 * replaces it. The notes are dropped only after a successful write, so a failed save can be
 * repeated in full.
 */
#include "engine/prefs/prefs_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Far above anything the game stores; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// The type is part of the value: int 1 and float 1.0 differ, so storing one over the other counts
// as a change.
bool SameValue(const PrefsValue& a, const PrefsValue& b) {
  if (a.index() != b.index()) return false;
  // Bitwise for floats: NaN equals NaN, and -0 differs from 0.
  if (const auto* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}
}  // namespace

// `file` is borrowed and must outlive the store, which writes to it on every save. With null, a
// save succeeds and its text is dropped.
std::unique_ptr<PrefsStore> PrefsStore::InMemory(PrefsMemoryFile* file) {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->memory_ = file;
  if (file && file->content) store->LoadText(&*file->content, "in-memory preferences", {});
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFolder(const fs::path& folder, const PrefsOpenOptions& options,
                                                   std::string& error) {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->fileBacked_ = true;
  store->readOnly_ = options.readOnly;
  store->writable_ = !options.readOnly;
  store->path_ = folder / kFileName;
  std::error_code ec;
  // A read-only store creates nothing. If the folder is missing, the read below reports no file
  // and the store starts empty.
  if (!options.readOnly) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = "cannot create the data folder '" + folder.string() + "': " + ec.message();
      return nullptr;
    }
  }
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    error = "the data folder '" + folder.string() + "' is not a folder";
    return nullptr;
  }
  store->lockWaitSeconds_ = options.lockWaitSeconds;
  store->readOnlyReason_ = options.readOnly ? options.readOnlyReason : std::string();
  // Another writer (the game, the command line) may be saving right now.
  std::optional<FileLock> lock;
  // This lock lives until the function returns, so it covers both the read and any setting aside
  // in LoadText. Acquiring has three outcomes: held, busy because another writer has it, or
  // neither, when no lock could be had and work goes on without one.
  if (!options.readOnly) {
    std::string lockError;
    lock.emplace(FileLock::Acquire(store->path_, options.lockWaitSeconds, lockError));
    if (lock->busy()) {
      // Files are only ever replaced whole, so reading without the lock is safe.
      store->lockedOut_ = lockError;
      Log::Warning("preferences: " + lockError + "; reading without the lock");
    } else {
      if (!lock->held()) Log::Warning("preferences: " + lockError + "; saving without a lock");
      // Skipped while the lock is busy, since another writer may then be in the middle of a save.
      RemoveStaleTempFiles(store->path_);
    }
  }

  std::string text;
  std::string readError;
  switch (ReadWholeFile(store->path_, kMaxFileBytes, text, readError)) {
    // No file is the normal first run: entries stay empty, with no message and nothing set aside.
    case ReadStatus::Missing:
      break;
    case ReadStatus::Ok:
      store->LoadText(&text, store->path_.string(), {});
      break;
    case ReadStatus::Failed:
      store->LoadText(nullptr, store->path_.string(), readError);
      break;
  }
  return store;
}

PrefsStore::~PrefsStore() = default;

std::string PrefsStore::location() const { return fileBacked_ ? path_.string() : std::string("(memory)"); }

// Takes over the entries of `text`, or treats null as an unreadable file with `readError` as the
// reason. It never sets dirty_, so loading a damaged file does not by itself cause a save; the
// next real change does.
void PrefsStore::LoadText(const std::string* text, const std::string& where, const std::string& readError) {
  // No text: the file is there but could not be read; it is handled like an unreadable one.
  PrefsDecoded decoded;
  if (text) {
    decoded = DecodePrefs(*text);
  } else {
    decoded.error = readError;
  }
  if (decoded.readable && decoded.problems.empty()) {
    entries_ = std::move(decoded.entries);
    return;
  }
  const bool readable = decoded.readable;
  std::string message = readable ? "preferences file '" + where + "' has entries that cannot be read"
                                 : "preferences file '" + where + "' is unreadable (" + decoded.error + ")";
  for (const auto& p : decoded.problems) Log::Warning("preferences file '" + where + "': " + p);
  if (readable) entries_ = std::move(decoded.entries);

  if (fileBacked_ && !readOnly_) {
    // Keep the original before anything is written over it.
    std::string asideError;
    // A partly readable file is copied, so its good entries stay in place on disk until the next
    // save. An unreadable one is moved, which frees the name for a new file.
    setAside_ = SetAside(path_, "corrupt", /*copy=*/readable, asideError);
    if (setAside_) {
      message += "; kept it as '" + setAside_->string() + "'";
    } else {
      writable_ = false;
      message += "; it could not be kept aside (" + asideError + "), so preferences will not be saved";
    }
  }
  message += readable ? "; the readable entries are kept" : "; starting with empty preferences";
  Log::Error(message);
}

bool PrefsStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

const PrefsValue* PrefsStore::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<PrefsType> PrefsStore::TypeOf(std::string_view key) const {
  const PrefsValue* v = Find(key);
  if (!v) return std::nullopt;
  return engine::TypeOf(*v);
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const PrefsValue* v = Find(key);
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

// Nothing is converted: a key stored as int 3 gives the default here, not 3.0.
float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const PrefsValue* v = Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const PrefsValue* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool PrefsStore::SetInt(std::string_view key, std::int32_t value) { return Set(key, value); }
bool PrefsStore::SetFloat(std::string_view key, float value) { return Set(key, value); }
bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

// Returns true when the entry holds `value` afterwards, even if nothing had to change; it does not
// say whether the value reached the disk. An existing key may change its type. The UTF-8 check is
// needed only for new keys, because EncodePrefs would throw on a bad one.
bool PrefsStore::Set(std::string_view key, PrefsValue value) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Writing the same value every frame must not rewrite the file every frame.
    if (SameValue(it->second, value)) return true;
    it->second = std::move(value);
    touched_.insert(std::string(key));
    return MarkChanged();
  }
  if (!IsValidUtf8(key)) {
    Log::Error("preferences: refused a key that is not valid UTF-8");
    return false;
  }
  entries_.emplace(std::string(key), std::move(value));
  touched_.insert(std::string(key));
  return MarkChanged();
}

bool PrefsStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  // Noted before the erase because `key` may be a view of the erased entry's own key text. A
  // touched key that is absent from entries_ is how Write recognises a deletion.
  touched_.insert(std::string(key));
  entries_.erase(it);
  MarkChanged();
  return true;
}

void PrefsStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  // Earlier notes are no longer needed: cleared_ makes Write start from an empty map. Keys set
  // after this are noted afresh, so DeleteAll() followed by setting "a" leaves only "a" in the
  // file.
  touched_.clear();
  cleared_ = true;
  MarkChanged();
}

bool PrefsStore::MarkChanged() {
  dirty_ = true;
  // A new change lifts the block that a failed save puts on FlushIfChanged().
  lastFlushFailed_ = false;
  return true;
}

bool PrefsStore::Flush() { return Write(lockWaitSeconds_, false); }

bool PrefsStore::FlushBeforeExit() { return Write(lockWaitSeconds_, true); }

// The order matters: lock, read, merge, encode, check the size, replace, and only then reset the
// state. Each early return of false leaves dirty_, touched_ and cleared_ as they were, so the next
// attempt has everything it needs.
bool PrefsStore::Write(double lockWaitSeconds, bool withoutLockWhenBusy) {
  // With nothing pending this succeeds even for a store that may not write.
  if (!dirty_) return true;
  if (!writable_) {
    lastFlushFailed_ = true;
    Log::Error("preferences: '" + location() + "' is not writable" +
               (readOnlyReason_.empty() ? "" : " (" + readOnlyReason_ + ")") +
               "; changes are kept in memory only");
    return false;
  }
  // Writers take turns; each lays its own changes over what is on disk now.
  std::optional<FileLock> lock;
  PrefsEntries merged;
  bool merging = false;
  if (fileBacked_) {
    std::string lockError;
    lock.emplace(FileLock::Acquire(path_, lockWaitSeconds, lockError));
    if (lock->busy() && !withoutLockWhenBusy) {
      // Said once while it lasts; the changes stay pending and FlushIfChanged() tries again.
      if (!saveWaitSaid_) Log::Warning("preferences: " + lockError + "; the save waits and is tried again");
      saveWaitSaid_ = true;
      lockedOut_ = lockError;
      lastFlushFailed_ = true;
      // FlushIfChanged() holds back until this moment: after a busy lock at 10.0 s, an unchanged
      // store tries again from 11.0 s on.
      retryAt_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      return false;
    }
    if (lock->busy()) {
      Log::Warning("preferences: " + lockError + "; saving without the lock so the changes are not lost");
    } else if (!lock->held()) {
      Log::Warning("preferences: " + lockError + "; saving without a lock");
    }
    std::string onDisk;
    std::string readError;
    if ((lock->held() || lock->busy()) &&
        ReadWholeFile(path_, kMaxFileBytes, onDisk, readError) == ReadStatus::Ok) {
      PrefsDecoded decoded = DecodePrefs(onDisk);
      // Only a whole file of ours is merged; anything else was reported and kept aside at open.
      if (decoded.readable && decoded.problems.empty()) {
        merging = true;
        merged = cleared_ ? PrefsEntries{} : std::move(decoded.entries);
        // Example: the file holds a=1, b=2 and another writer's c=3; this store set a=5 and
        // deleted b. The merge gives a=5, c=3. Untouched keys keep the value on disk, even where
        // entries_ has an older one.
        for (const auto& key : touched_) {
          if (const auto mine = entries_.find(key); mine != entries_.end()) {
            merged.insert_or_assign(key, mine->second);
          } else if (const auto theirs = merged.find(key); theirs != merged.end()) {
            merged.erase(theirs);
          }
        }
      }
    }
  }
  // Without a merge, for instance when there is no file yet or it has damaged entries, this
  // store's own entries become the whole file.
  const std::string text = EncodePrefs(merging ? merged : entries_);
  if (text.size() > kMaxFileBytes) {
    // A file this store would refuse to read must never replace a good one.
    lastFlushFailed_ = true;
    Log::Error("preferences: " + std::to_string(text.size()) +
               " bytes is more than a preference file may hold; " + "changes are kept in memory only");
    return false;
  }
  if (fileBacked_) {
    std::string error;
    if (!WriteFileAtomically(path_, text, error)) {
      lastFlushFailed_ = true;
      Log::Error("preferences: could not save (" + error + "); will try again on the next change");
      return false;
    }
  } else if (memory_) {
    memory_->content = text;
    ++memory_->writes;
  }
  // This replaces the map's contents, so pointers from Find() do not survive a merged save.
  if (merging) entries_ = std::move(merged);  // and now holds the other writers' changes too
  if (!lockedOut_.empty() && lock && lock->held()) Log::Info("preferences: saved once the lock came free");
  lockedOut_.clear();
  saveWaitSaid_ = false;
  touched_.clear();
  cleared_ = false;
  dirty_ = false;
  lastFlushFailed_ = false;
  return true;
}

bool PrefsStore::FlushIfChanged() {
  // A frame waits this long at most for a lock another writer holds for a moment.
  constexpr double kFrameLockWaitSeconds = 0.05;
  if (!dirty_) return true;
  // A failure on a busy lock is retried by time, because the lock can come free without any change
  // here. With lockedOut_ empty, a failed save waits for MarkChanged().
  const bool retryDue = !lockedOut_.empty() && std::chrono::steady_clock::now() >= retryAt_;
  if (lastFlushFailed_ && !retryDue) return false;
  // A store opened with a shorter wait keeps it: 0.5 becomes 0.05, but 0.01 stays 0.01.
  return Write(std::min(lockWaitSeconds_, kFrameLockWaitSeconds), false);
}

}  // namespace engine
