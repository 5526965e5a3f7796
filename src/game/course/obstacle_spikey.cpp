#include "game/course/obstacle_spikey.h"

void ObstacleSpikey::Describe(engine::TypeBuilder& t) {
  t.Field("delayTime", &ObstacleSpikey::delayTime);
  t.Field("animator", &ObstacleSpikey::animator);
  t.Method("DownSpikey", &ObstacleSpikey::DownSpikey);
  t.Method("DownSpikey2", &ObstacleSpikey::DownSpikey2);
}

void ObstacleSpikey::OnStart() {
  if (animator) animator->SetEnabled(false);
  Invoke("DownSpikey", START_DELAY);
}

void ObstacleSpikey::DownSpikey() { Invoke("DownSpikey2", delayTime); }

void ObstacleSpikey::DownSpikey2() {
  if (animator) animator->SetEnabled(true);
}
