#include "engine/prefs/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Callers pass errno as an argument, which saves it before the string building here or a later
// unlink can change it.
std::string Describe(const fs::path& path, const char* what, int err) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(err);
}

// Closes the descriptor on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership so the destructor does not close the descriptor a second time.
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped: if 4096 of
// 10000 bytes are taken, the next call offers the remaining 5904. A call interrupted by a signal
// is simply repeated.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Second resolution: two calls within one second give the same text, which is why SetAside can add
// a counter.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
  return buffer;
}

}  // namespace

// For "save.dat" this gives "save.dat.tmp-", and process 4217 writes "save.dat.tmp-4217". The
// writer and the cleanup both build on it, so a change here makes older leftovers unrecognisable.
std::string AtomicTempPrefix(const fs::path& path) { return path.filename().string() + ".tmp-"; }

bool WriteFileAtomically(const fs::path& path, const std::string& content, std::string& error) {
  // A bare file name has no parent path; "." gives the folder sync below something to open. The
  // temporary file must share the target's folder because rename cannot cross file systems.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The process id keeps two writers (the game and the command line) off each other's temp file.
  const fs::path temp = folder / (AtomicTempPrefix(path) + std::to_string(::getpid()));
  {
    // O_TRUNC empties a leftover from an earlier process that had the same id.
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (file.fd < 0) {
      error = Describe(temp, "cannot create", errno);
      return false;
    }
    if (!WriteAll(file.fd, content.data(), content.size())) {
      error = Describe(temp, "cannot write", errno);
      ::unlink(temp.c_str());
      return false;
    }
    // The data must be on disk before the rename makes it the file, or a power cut could leave
    // the new name pointing at empty blocks.
    if (::fsync(file.fd) != 0) {
      error = Describe(temp, "cannot sync", errno);
      ::unlink(temp.c_str());
      return false;
    }
    // Closed by hand because close can still report a write error, which the destructor would
    // drop.
    if (::close(file.Release()) != 0) {
      error = Describe(temp, "cannot close", errno);
      ::unlink(temp.c_str());
      return false;
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = Describe(path, "cannot replace", errno);
    ::unlink(temp.c_str());
    return false;
  }
  // Makes the rename itself durable.
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // By now `path` already has the new content; false here means only that the rename may not
  // survive a power cut.
  if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
    error = Describe(folder, "cannot sync folder", errno);
    return false;
  }
  return true;
}

void RemoveStaleTempFiles(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = AtomicTempPrefix(path);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
    // A live writer's temp file is its save in progress: leave it.
    const std::string pidText = name.substr(prefix.size());
    long pid = 0;
    const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    // The whole suffix must be a positive number: "4217" names a process, while "4217x" or nothing
    // does not, and such a file is removed. Zero and negative ids are excluded because kill would
    // take them as process groups.
    const bool named = parsed.ec == std::errc() && parsed.ptr == pidText.data() + pidText.size() && pid > 0;
    if (named && pid == static_cast<long>(::getpid())) continue;
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it exists
    // but belongs to another user.
    if (named && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    fs::remove(it->path(), ec);
  }
}

namespace {

// "process 1234 (name)" for the process holding an flock on `fd`, from the kernel's lock table;
// "another process" where there is no such table or the holder is not in it.
std::string LockHolder(int fd) {
  struct stat st {};
  std::ifstream table("/proc/locks");
  if (::fstat(fd, &st) != 0 || !table) return "another process";
  // Lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiters carry a "->".
  std::string line;
  while (std::getline(table, line)) {
    if (line.find("FLOCK") == std::string::npos || line.find("->") != std::string::npos) continue;
    std::istringstream words(line);
    std::string word, previous;
    while (words >> word) {
      unsigned major = 0, minor = 0;
      unsigned long long inode = 0;
      if (std::sscanf(word.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 &&
          std::count(word.begin(), word.end(), ':') == 2) {
        if (inode == st.st_ino && major == ::major(st.st_dev) && minor == ::minor(st.st_dev)) {
          std::string name;
          std::ifstream comm("/proc/" + previous + "/comm");
          std::getline(comm, name);
          return "process " + previous + (name.empty() ? "" : " (" + name + ")");
        }
        break;
      }
      previous = word;
    }
  }
  return "another process";
}

}  // namespace

FileLock FileLock::Acquire(const fs::path& path, double waitSeconds, std::string& error) {
  const fs::path lockPath = fs::path(path.string() + ".lock");
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = Describe(lockPath, "cannot open lock", errno);
    return FileLock(-1);
  }
  // Polled rather than a blocking flock: a holder that never lets go (a stopped process, a stuck
  // script) must not hang the caller.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(waitSeconds, 0.0));
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error = Describe(lockPath, "cannot lock", errno);
      ::close(fd);
      return FileLock(-1);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = "'" + lockPath.string() + "' is held by " + LockHolder(fd);
      ::close(fd);
      return FileLock(-1, /*busy=*/true);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  return FileLock(fd);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this == &other) return *this;
  if (fd_ >= 0) ::close(fd_);
  fd_ = std::exchange(other.fd_, -1);
  busy_ = other.busy_;
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

ReadStatus ReadWholeFile(const fs::path& path, std::size_t maxBytes, std::string& content,
                         std::string& error) {
  // Non-blocking: opening a named pipe for reading would wait for a writer for ever.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = Describe(path, "cannot open", errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  // Examining the open descriptor rather than the path makes the checks apply to the very file
  // that is read.
  if (::fstat(file.fd, &st) != 0) {
    error = Describe(path, "cannot examine", errno);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "'" + path.string() + "' is not a regular file";
    return ReadStatus::Failed;
  }
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    error = "'" + path.string() + "' is too large (" + std::to_string(st.st_size) + " bytes)";
    return ReadStatus::Failed;
  }
  content.clear();
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Describe(path, "cannot read", errno);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    // The file may have grown since its size was checked, so the limit is enforced again while
    // reading. After this failure `content` holds a partial read; use it only on Ok.
    if (content.size() > maxBytes) {
      error = "'" + path.string() + "' is too large";
      return ReadStatus::Failed;
    }
  }
  return ReadStatus::Ok;
}

std::optional<fs::path> SetAside(const fs::path& path, const std::string& tag, bool copy,
                                 std::string& error) {
  const std::string base = path.filename().string() + "." + tag + "-" + UtcStamp();
  std::error_code ec;
  // Tries the plain name, then "-1" up to "-999".
  for (int n = 0; n < 1000; ++n) {
    const fs::path target = path.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    if (fs::exists(target, ec) || ec) continue;
    if (copy) {
      if (fs::copy_file(path, target, fs::copy_options::none, ec)) return target;
    } else {
      // link + unlink instead of rename: rename would silently replace a file that appeared meanwhile.
      if (::link(path.c_str(), target.c_str()) == 0) {
        ::unlink(path.c_str());
        return target;
      }
      // EEXIST means another file took the name after the check above, so the next number is
      // tried.
      if (errno != EEXIST) {
        // Some file systems have no hard links; fall back to a plain rename.
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        error = Describe(path, "cannot move aside", errno);
        return std::nullopt;
      }
      continue;
    }
    // Reached only when copying: copy_file refuses an existing target, and just that error moves
    // on to the next name.
    if (ec != std::errc::file_exists) {
      error = "cannot copy '" + path.string() + "' aside: " + ec.message();
      return std::nullopt;
    }
  }
  error = "no free name to set '" + path.string() + "' aside";
  return std::nullopt;
}

}  // namespace engine
