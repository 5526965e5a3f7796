// The preference file: whatever reads must write back and read again as the same entries.
#include <cstring>
#include <string_view>

#include "engine/prefs/prefs_format.h"
#include "fuzz_target.h"
#include "fuzz_world.h"

namespace {
// Floats are compared by their bytes: with == a NaN would differ from itself, and -0.0 would pass
// for 0.0. The index check comes first because std::get throws on another type.
bool Same(const engine::PrefsValue& a, const engine::PrefsValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}
}  // namespace

SKYWHEEL_FUZZ_TARGET(prefs_file) {
  skywheel_fuzz::QuietLog();
  const auto decoded = engine::DecodePrefs(std::string_view(reinterpret_cast<const char*>(data), size));
  // Unreadable input is a valid refusal, so the round trip is asked only of what decoded.
  if (!decoded.readable) return 0;
  const auto again = engine::DecodePrefs(engine::EncodePrefs(decoded.entries));
  if (!again.readable || !again.problems.empty()) skywheel_fuzz::Broken("a written preference file reads back");
  // With equal sizes, looking up each original key below also rules out extra entries.
  if (again.entries.size() != decoded.entries.size()) skywheel_fuzz::Broken("every entry written reads back");
  for (const auto& [key, value] : decoded.entries) {
    const auto it = again.entries.find(key);
    if (it == again.entries.end() || !Same(it->second, value)) skywheel_fuzz::Broken("entries read back unchanged");
  }
  return 0;
}
