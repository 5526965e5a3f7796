#pragma once
// The parameters the main menu hands to the stage factory when it creates the stage.
#include <cstdint>

class StageContext {
 public:
  StageContext(std::int32_t seed, std::int32_t roadLength, bool autoMode, bool hasSpeedUpItems)
      : Seed(seed), RoadLength(roadLength), AutoMode(autoMode), HasSpeedUpItems(hasSpeedUpItems) {}

  std::int32_t Seed;
  std::int32_t RoadLength;
  bool AutoMode;
  bool HasSpeedUpItems;
};
