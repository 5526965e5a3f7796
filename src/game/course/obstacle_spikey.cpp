/*
 * Registers the base's fields and the two step names it invokes.
 */
#include "game/course/obstacle_spikey.h"

void ObstacleSpikey::Describe(engine::TypeBuilder& t) {
  DelayedClipStart::Describe(t);
  t.Method("DownSpikey", &ObstacleSpikey::DownSpikey);
  t.Method("DownSpikey2", &ObstacleSpikey::DownSpikey2);
}
