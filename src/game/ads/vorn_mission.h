#pragma once
// Scene component: reports a mission-progression event to the publisher.
#include <cstdint>

#include "engine/core/component.h"
#include "game/data/save_id.h"

class VornMission : public engine::Behaviour {
 public:
  enum class Mode : std::int32_t { Started = 0, Failed = 1, Complete = 2, Abandoned = 3 };

  static void Describe(engine::TypeBuilder& t);

  bool passOnAwake = true;
  Mode mode = Mode::Started;
  SaveID levelId = SaveID::Level;

  void Pass();

  void OnStart() override;
};
