/*
 * Turns the player's record into JSON text and back. Reading starts from a default record and
 * overwrites the members it finds, and one member of the wrong type or range rejects the whole
 * text, so a caller never receives a half-read record.
 */
#include "game/data/player_transaction.h"

#include "engine/core/json_read.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

bool ReadInt(const nlohmann::json& object, const char* name, std::int32_t& out, std::string& error) {
  const auto it = object.find(name);
  // A missing member counts as success and leaves the default in `out`.
  if (it == object.end()) return true;
  // This refuses 3.0 too, as it parses as a floating-point number.
  if (!it->is_number_integer()) {
    error = std::string("\"") + name + "\" is not a whole number";
    return false;
  }
  // Non-negative numbers are parsed as unsigned, so they are compared as such. Read as signed,
  // 18446744073709551615 would become -1 and pass the range check.
  const bool fits =
      it->is_number_unsigned()
          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
          : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!fits) {
    error = std::string("\"") + name + "\" is out of range";
    return false;
  }
  out = static_cast<std::int32_t>(it->get<std::int64_t>());
  return true;
}

}  // namespace

std::string PlayerTransaction::ToJson() const {
  // A plain json object would sort its members by name; ordered_json keeps the order of insertion.
  nlohmann::ordered_json j;
  j["currentStage"] = currentStage;
  j["numberOfCoins"] = numberOfCoins;
  j["noAds"] = noAds;
  return j.dump();
}

std::optional<PlayerTransaction> PlayerTransaction::FromJson(const std::string& text, std::string& error) {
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
  if (!ReadInt(j, "currentStage", record.currentStage, error)) return std::nullopt;
  if (!ReadInt(j, "numberOfCoins", record.numberOfCoins, error)) return std::nullopt;
  if (const auto it = j.find("noAds"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "\"noAds\" is not true or false";
      return std::nullopt;
    }
    record.noAds = it->get<bool>();
  }
  return record;
}
