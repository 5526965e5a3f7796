/*
 * Sends the publisher one mission event, chosen by mode, at start or whenever Pass is called.
 */
#include "game/ads/vorn_mission.h"

#include "game/data/save_util.h"
#include "sdk/publisher.h"

void VornMission::Describe(engine::TypeBuilder& t) {
  t.Field("passOnAwake", &VornMission::passOnAwake);
  t.Field("mode", &VornMission::mode);
  t.Field("levelId", &VornMission::levelId);
  t.Method("Pass", &VornMission::Pass);
}

void VornMission::OnStart() {
  if (passOnAwake) Pass();
}

void VornMission::Pass() {
  // Stays empty: whichever event is sent carries no extra parameters.
  const sdk::Dictionary parameters;
  auto& publisher = sdk::Publisher::Service();
  switch (mode) {
    case Mode::Started:
      // Only the start event carries a level number, read from the save data when Pass runs, so
      // the save must already hold the level being started.
      publisher.MissionStarted(SaveUtil::LoadInt(levelId, 0), parameters);
      break;
    case Mode::Failed:
      publisher.MissionFailed(parameters);
      break;
    case Mode::Complete:
      publisher.MissionComplete(parameters);
      break;
    case Mode::Abandoned:
      publisher.MissionAbandoned(parameters);
      break;
  }
}
