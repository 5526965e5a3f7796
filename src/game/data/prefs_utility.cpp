/*
 * Turns values into text for the preference store and back. Saves end in StoreText and loads read
 * through LoadAndDecryptValue, so both directions apply the same key hook and matching value
 * hooks. Numbers are plain text parsed strictly, while objects go from JSON to CBOR bytes to
 * Base64, and come back through an alphabet check, the Base64 decoder and a CBOR read. A failed
 * step on the way back is logged with the key and turned into an empty optional or the caller's
 * default.
 */
#include "game/data/prefs_utility.h"

#include <charconv>
#include <cmath>

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

namespace {

std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
  // Room for four characters per three bytes, one line break per 54 bytes (72 characters), and 16
  // spare for rounding, padding and the closing break. 100 bytes get 133 + 1 + 16 = 150 places for
  // 136 characters plus breaks.
  std::string out(bytes.size() * 4 / 3 + bytes.size() / 54 + 16, '\0');
  base64_encodestate state;
  base64_init_encodestate(&state);
  int n = base64_encode_block(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                              out.data(), &state);
  // The encoder holds back an incomplete group of three bytes in its state; this call writes it
  // with its padding, so it must come after the block and continue at offset n.
  n += base64_encode_blockend(out.data() + n, &state);
  out.resize(static_cast<std::size_t>(n));
  // The encoder breaks lines every 72 characters; the stored form has no line breaks.
  std::erase(out, '\n');
  return out;
}

// Standard alphabet, padded, nothing else: the decoder itself skips what it does not know.
bool IsStrictBase64(const std::string& text) {
  if (text.size() % 4 != 0) return false;
  // Only the one or two closing '=' are left out of the scan, so any other '=' fails it: "QQ=="
  // checks "QQ" and passes, "Q===" checks "Q=" and fails. An empty text passes and is left to the
  // CBOR read.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const char c = text[i];
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::uint8_t> FromBase64(const std::string& text) {
  // An upper bound, cut to the decoded count below: "QUJD" gets 6 bytes of room and decodes to 3.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  base64_decodestate state;
  base64_init_decodestate(&state);
  const int n = base64_decode_block(text.data(), static_cast<int>(text.size()),
                                    reinterpret_cast<char*>(out.data()), &state);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Accepts a text only when the number fills it after trimming. " +12 " gives 12; "12abc" fails
// because parsing stops early, and "99999999999" fails as a 32-bit integer because it is out of
// range.
template <class N>
std::optional<N> ParseNumber(const std::string& text) {
  // Invariant number rules: a save must read back the same whatever language the phone is set to.
  const std::string t = Trim(text);
  const char* begin = t.data();
  const char* end = begin + t.size();
  // from_chars takes a leading minus but no plus, so the plus is stepped over by hand.
  if (begin != end && *begin == '+') {
    ++begin;
    if (begin != end && (*begin == '-' || *begin == '+')) return std::nullopt;  // "+-5" is no number
  }
  N value{};
  const auto result = std::from_chars(begin, end, value);
  if (begin == end || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

namespace prefs_utility_detail {

std::string EncodeObject(const nlohmann::json& value) { return ToBase64(nlohmann::json::to_cbor(value)); }

// Both failures are logged here, and Convert passes the empty result on without logging again, so
// one bad entry gives one error.
std::optional<nlohmann::json> DecodeObject(const std::string& key, const std::string& text) {
  if (!IsStrictBase64(text)) {
    engine::Log::Error("PrefsUtility: \"" + key + "\" does not hold Base64 text");
    return std::nullopt;
  }
  const auto bytes = FromBase64(text);
  engine::JsonRead read = engine::ReadCbor(bytes);
  if (!read.ok()) {
    engine::Log::Error("PrefsUtility: \"" + key + "\" does not hold a serialised value (" + read.error + ")");
    return std::nullopt;
  }
  return std::move(read.value);
}

void LogConversionFailure(const std::string& key, const char* what) {
  engine::Log::Error("PrefsUtility: \"" + key + "\" does not hold " + what);
}

}  // namespace prefs_utility_detail

bool PrefsUtility::HasKey(const std::string& key) { return engine::Preferences::HasKey(EncryptKey(key)); }

void PrefsUtility::StoreText(const std::string& key, const std::string& text) {
  engine::Preferences::SetString(EncryptKey(key), EncryptValue(text));
}

// An absent key and a stored empty text both come back empty, and callers cannot tell them apart
// without HasKey.
std::string PrefsUtility::LoadAndDecryptValue(const std::string& key) {
  const std::string stored = engine::Preferences::GetString(EncryptKey(key), "");
  if (stored.empty()) return {};
  return DecryptValue(stored);
}

void PrefsUtility::Save(const std::string& key, std::int32_t value) { StoreText(key, std::to_string(value)); }

void PrefsUtility::Save(const std::string& key, float value) {
  // The shortest text that reads back as the same float ("0.1", "1e+20").
  char buffer[32];
  // 32 characters are ample for the shortest form of a float. to_chars writes no terminator, so
  // the text must be cut at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  StoreText(key, std::string(buffer, result.ptr));
}

void PrefsUtility::Save(const std::string& key, const std::string& value) { StoreText(key, value); }

// A key "Sound" holds "Sound" for true and the empty text for false; the false entry still exists
// for HasKey.
void PrefsUtility::Save(const std::string& key, bool value) { StoreText(key, value ? key : std::string()); }

std::int32_t PrefsUtility::Load(const std::string& key, std::int32_t defaultValue) {
  const std::string text = LoadAndDecryptValue(key);
  if (text.empty()) return defaultValue;
  // A saved zero is the text "0", not empty, so it loads as 0 and not as the default. "1.5" stops
  // at the point and takes the error path below.
  if (auto value = ParseNumber<std::int32_t>(text)) return *value;
  engine::Log::Error("PrefsUtility: \"" + key + "\" holds " + engine::JsonExcerpt(text) + ", not a whole number");
  return defaultValue;
}

float PrefsUtility::Load(const std::string& key, float defaultValue) {
  const std::string text = LoadAndDecryptValue(key);
  if (text.empty()) return defaultValue;
  if (auto value = ParseNumber<float>(text)) return *value;
  engine::Log::Error("PrefsUtility: \"" + key + "\" holds " + engine::JsonExcerpt(text) + ", not a number");
  return defaultValue;
}

std::string PrefsUtility::Load(const std::string& key, const std::string& defaultValue) {
  const std::string text = LoadAndDecryptValue(key);
  // A text saved as empty therefore loads as the default.
  return text.empty() ? defaultValue : text;
}
