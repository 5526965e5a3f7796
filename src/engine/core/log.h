#pragma once
// The engine's log: information, warnings and errors go to stderr and to an in-memory capture
// that tests read. Messages are plain text, already formatted by the caller.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Everything logged since the last ClearCapture(), oldest first.
  static const std::vector<LogEntry>& Captured();
  static void ClearCapture();
  // True when some captured entry of `level` contains `fragment`.
  static bool Contains(LogLevel level, std::string_view fragment);
  static int Count(LogLevel level);

  // Below this level nothing reaches stderr (the capture always records). Default: Info.
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
};

const char* ToString(LogLevel level);

}  // namespace engine
