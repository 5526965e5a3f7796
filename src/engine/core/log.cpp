/*
 * Records messages in one process-wide state and echoes them to stderr. The level helpers funnel
 * into Write, which stores the entry first and filters for stderr afterwards, so silencing stderr
 * does not hide an entry from Captured, Contains or Count.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
  std::vector<LogEntry> captured;
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
};
LogState& State() {
  // Built on first use, so logging from another file's static initialiser already finds it ready.
  static LogState state;
  return state;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  // A long session must not grow the capture without bound; tests clear it between cases.
  if (s.captured.size() > 10000) s.captured.erase(s.captured.begin(), s.captured.begin() + 5000);
  s.captured.push_back({level, std::string(message)});
  // Relies on LogLevel being declared from least to most severe.
  if (s.stderrEnabled && level >= s.stderrLevel) {
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
  }
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

// A live reference, not a copy: a later Write or ClearCapture can invalidate iterators into it.
const std::vector<LogEntry>& Log::Captured() { return State().captured; }
void Log::ClearCapture() { State().captured.clear(); }

bool Log::Contains(LogLevel level, std::string_view fragment) {
  for (const auto& e : State().captured) {
    if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int Log::Count(LogLevel level) {
  int n = 0;
  for (const auto& e : State().captured) n += e.level == level ? 1 : 0;
  return n;
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

}  // namespace engine
