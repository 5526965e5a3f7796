/*
 * Turns service events into log lines and journal lines. Record converts the fields to JSON, logs
 * them, then builds the full line and passes it to Append, which rotates the file if needed and
 * writes. The data folder and the set of failing journals are file-level state that one static
 * reset clears together.
 */
#include "sdk/service_journal.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace sdk {

namespace {

std::filesystem::path dataFolder;
// Journals whose last write failed: warned about once, until a write succeeds again.
std::set<std::string> failing;

void RegisterReset() {
  engine::StaticResets::Add(&dataFolder, [] {
    dataFolder.clear();
    failing.clear();
  });
}

nlohmann::json ToJson(const Value& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        // JSON has no NaN or infinity; keep the line valid.
        if constexpr (std::is_same_v<T, double>) {
          if (!std::isfinite(v)) return nullptr;
        }
        return v;
      },
      value);
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // The format gives 20 characters for a four-digit year, plus the terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Returns false with the reason in `error` instead of throwing on file errors, so Record can
// decide whether to warn.
bool Append(const std::filesystem::path& path, const std::string& line, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // This call overwrites ec, so a folder that could not be made shows up when the open below
  // fails. A file that does not exist yet sets ec too, which skips the rotation.
  const auto size = std::filesystem::file_size(path, ec);
  // Rotates before the write that would pass the limit: 1048500 bytes plus a line of 100 make
  // 1048600, more than 1048576. A single line above the limit is still written whole to a fresh
  // file.
  if (!ec && size + line.size() > ServiceJournal::kRotateBytes) {
    auto previous = path;
    previous += ".1";
    std::filesystem::rename(path, previous, ec);
    if (ec) {
      error = "cannot rotate " + path.string() + ": " + ec.message();
      return false;
    }
  }
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    error = "cannot open " + path.string();
    return false;
  }
  out << line;
  // Pushes the buffered text out now, so a write error shows in the stream state checked next.
  out.flush();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

void ServiceJournal::SetDataFolder(const std::filesystem::path& folder) {
  RegisterReset();
  dataFolder = folder;
  // Earlier failures are forgotten, so a journal that fails after this call is warned about again.
  failing.clear();
}

const std::filesystem::path& ServiceJournal::DataFolder() { return dataFolder; }

void ServiceJournal::Record(std::string_view service, std::string_view fileName, std::string_view event,
                            const Dictionary& fields) {
  RegisterReset();
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : fields) values[key] = ToJson(value);
  // Invalid UTF-8 in a text value is replaced rather than thrown on.
  const std::string valuesText = values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  engine::Log::Info("[" + std::string(service) + "] " + std::string(event) + " " + valuesText);
  if (dataFolder.empty()) return;

  // The ordered type keeps keys as inserted, so lines begin with the service and event; plain json
  // would sort them.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["service"] = std::string(service);
  line["event"] = std::string(event);
  line["time"] = UtcNow();
  // With no current engine the line simply lacks the frame and game time.
  if (auto* e = engine::Engine::TryCurrent()) {
    line["frame"] = e->time().frameCount;
    line["gameTime"] = e->time().time;
  }
  // Moved only here, after the log text was made from it.
  line["values"] = std::move(values);
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const auto path = dataFolder / std::string(fileName);
  std::string error;
  if (Append(path, text, error)) {
    failing.erase(path.string());
  } else if (failing.insert(path.string()).second) {
    engine::Log::Warning("[" + std::string(service) + "] journal not written (the game goes on): " + error);
  }
}

}  // namespace sdk
