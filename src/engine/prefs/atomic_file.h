#pragma once
// Whole-file reads and crash-safe whole-file writes for small data files the game must not lose.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Writes `content` to `path` so that a crash or kill at any instant leaves either the old or the
// new file, never a torn one: a temporary file in the same folder is written and synced, renamed
// over `path`, and the folder is synced. On failure says why in `error` (naming the path).
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, std::string& error);

// The prefix of the temporary files WriteFileAtomically leaves behind if it is killed.
std::string AtomicTempPrefix(const std::filesystem::path& path);
// Removes temporary files a killed writer of `path` left behind: only those whose writing
// process is gone (each temp file is named after its writer's process id).
void RemoveStaleTempFiles(const std::filesystem::path& path);

// An exclusive lock that writers of one file (the game, the command line) take around
// read-merge-write, on "<file>.lock" beside it (flock: released when the holder dies).
class FileLock {
 public:
  // Waits at most `waitSeconds` for the lock (0: only tries). An invalid lock (and `error`) when
  // the lock file cannot be opened, or when another process still holds it after the wait: then
  // busy() is set and `error` names that process where the system says which it is.
  static FileLock Acquire(const std::filesystem::path& path, double waitSeconds, std::string& error);
  FileLock() = default;
  FileLock(FileLock&& other) noexcept : fd_(other.fd_), busy_(other.busy_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  ~FileLock();
  bool held() const { return fd_ >= 0; }
  bool busy() const { return busy_; }

 private:
  explicit FileLock(int fd, bool busy = false) : fd_(fd), busy_(busy) {}
  int fd_ = -1;
  bool busy_ = false;
};

enum class ReadStatus { Ok, Missing, Failed };
// Reads a whole regular file of at most `maxBytes`; a larger file, or anything but a regular file
// (a folder, a named pipe, a device), is a failure. Never blocks on opening.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& content,
                         std::string& error);

// Moves (or copies, keeping the original in place) `path` to a free name beside it,
// "<name>.<tag>-<UTC time>[-N]". Returns the new path; on failure nothing and `error`.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, const std::string& tag,
                                              bool copy, std::string& error);

}  // namespace engine
