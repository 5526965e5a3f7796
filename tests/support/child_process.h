#pragma once
// The game's own binary run as a player runs it, in a process of its own: started, stopped and
// resumed like any program, waited for with a limit so a hang fails the test instead of holding it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The skywheel binary of the build under test.
inline std::filesystem::path GameBinary() {
  const char* bin = std::getenv("SKYWHEEL_TEST_BIN");
  return std::filesystem::path(bin ? bin : ".") / "skywheel";
}

class ChildProcess {
 public:
  struct Outcome {
    bool finished = false;  // false: still running at the limit, and killed
    int code = -1;
    std::string out, err;
  };

  // Starts `binary` with `args`; its output goes to files under `scratch`.
  ChildProcess(const std::filesystem::path& binary, const std::vector<std::string>& args,
               const std::filesystem::path& scratch)
      : outPath_(scratch / ("out-" + std::to_string(counter_++))), errPath_(outPath_.string() + ".err") {
    std::vector<std::string> all{binary.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = outPath_.string(), err = errPath_.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(126);
      ::execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const { ::kill(pid_, signal); }

  // Waits at most `seconds`; a child still running then is killed and reported unfinished.
  Outcome Wait(double seconds) {
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (pid_ > 0) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        o.finished = true;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.out = Read(outPath_);
    o.err = Read(errPath_);
    return o;
  }

 private:
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static inline int counter_ = 0;
  std::filesystem::path outPath_, errPath_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
