/*
 * Turns the player's record into JSON text and back, and adds to its 32-bit numbers without
 * wrapping. Reading fills a local record that is returned only when every member it knows is
 * either absent or of the right kind, so a caller gets a whole record or none. A number out of
 * range is bent to fit; a wrong kind refuses the text.
 */
#include "game/data/player_transaction.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

namespace {

bool ReadInt(const nlohmann::json& object, const char* name, std::int32_t& out, std::string& error,
             std::vector<std::string>* clamped) {
  const auto it = object.find(name);
  // An absent member leaves `out` untouched, so the record's default stands.
  if (it == object.end()) return true;
  if (!it->is_number_integer()) {
    error = std::string("\"") + name + "\" is not a whole number";
    return false;
  }
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int32_t value = 0;
  bool fits = true;
  // The parser keeps non-negative whole numbers as unsigned, and one above the signed 64-bit range
  // would turn negative if read as signed. 3000000000 comes through here and gives 2147483647;
  // -3000000000 takes the other branch and gives -2147483648.
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    fits = u <= static_cast<std::uint64_t>(kMax);
    value = fits ? static_cast<std::int32_t>(u) : kMax;
  } else {
    const auto v = it->get<std::int64_t>();
    fits = v >= kMin && v <= kMax;
    value = static_cast<std::int32_t>(v < kMin ? kMin : v > kMax ? kMax : v);
  }
  if (!fits && clamped)
    clamped->push_back(std::string(name) + " " + it->dump() + " held at " + std::to_string(value));
  out = value;
  return true;
}

}  // namespace

std::string PlayerTransaction::ToJson() const {
  // The ordered type keeps insertion order; the plain one would sort the names and put noAds
  // before numberOfCoins.
  nlohmann::ordered_json j;
  j["currentStage"] = currentStage;
  j["numberOfCoins"] = numberOfCoins;
  j["noAds"] = noAds;
  return j.dump();
}

std::optional<PlayerTransaction> PlayerTransaction::FromJson(const std::string& text, std::string& error,
                                                             std::vector<std::string>* clamped) {
  const engine::JsonRead read = engine::ReadJson(text);
  if (!read.ok()) {
    error = read.error;
    return std::nullopt;
  }
  const auto& j = read.value;
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  PlayerTransaction record;
  if (!ReadInt(j, "currentStage", record.currentStage, error, clamped)) return std::nullopt;
  if (!ReadInt(j, "numberOfCoins", record.numberOfCoins, error, clamped)) return std::nullopt;
  if (const auto it = j.find("noAds"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "\"noAds\" is not true or false";
      return std::nullopt;
    }
    record.noAds = it->get<bool>();
  }
  return record;
}

std::int32_t AddSaturated(std::int32_t value, std::int64_t amount) {
  // Widened before adding: 2147483647 + 1 is 2147483648 here and is then held at 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
