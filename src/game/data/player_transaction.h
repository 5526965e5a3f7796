#pragma once
// The player's progress: the stage to play next, the coin balance and the no-ads flag.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PlayerTransaction {
 public:
  std::int32_t currentStage = 1;  // 1-based; readers map it onto their lists by remainder
  std::int32_t numberOfCoins = 0;
  bool noAds = false;

  // Compact JSON with the members in declaration order: {"currentStage":1,"numberOfCoins":0,"noAds":false}.
  std::string ToJson() const;
  // A record from such a text; members it lacks keep their defaults, members it does not know are
  // ignored. None (and `error`) when the text is not a JSON object of this shape. A whole number
  // beyond 32 bits is held at the nearest bound, and `clamped` (when given) says which.
  static std::optional<PlayerTransaction> FromJson(const std::string& text, std::string& error,
                                                   std::vector<std::string>* clamped = nullptr);

  bool operator==(const PlayerTransaction&) const = default;
};

// `value` + `amount`, held at the 32-bit bounds: a record that has reached the top stays there
// rather than wrapping round to a negative balance or stage.
std::int32_t AddSaturated(std::int32_t value, std::int64_t amount);
