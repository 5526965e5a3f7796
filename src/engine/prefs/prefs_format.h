#pragma once
// The text form of the preference store: one readable JSON document with typed entries.
//
//   {
//     "format": "skywheel-prefs",
//     "version": 1,
//     "entries": {
//       "setting-bgm": {"type": "int", "value": 1},
//       "volume": {"type": "float", "value": 0.75},
//       "PlayerData": {"type": "string", "value": "{\"currentStage\":1}"}
//     }
//   }
//
// Floats that JSON cannot hold are written as the texts "nan", "inf" and "-inf"; a text that is not
// valid UTF-8 is written as its bytes: {"type": "string", "bytes": [255, 0, 65]}.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefsType { Int, Float, String };
using PrefsValue = std::variant<std::int32_t, float, std::string>;
using PrefsEntries = std::map<std::string, PrefsValue, std::less<>>;

const char* ToString(PrefsType type);
PrefsType TypeOf(const PrefsValue& value);

struct PrefsDecoded {
  // False when the text is not a preference document at all (nothing could be read).
  bool readable = false;
  std::string error;                  // why it is not readable
  PrefsEntries entries;               // every entry that could be read
  std::vector<std::string> problems;  // one line per entry that was skipped
};

std::string EncodePrefs(const PrefsEntries& entries);
PrefsDecoded DecodePrefs(std::string_view text);

// Whether `text` is valid UTF-8 (JSON keys must be; values that are not are kept as bytes).
bool IsValidUtf8(std::string_view text);

}  // namespace engine
