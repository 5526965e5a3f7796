/*
 * Only describes the ball's three fields; no behaviour runs here.
 */
#include "game/course/ball.h"

void Ball::Describe(engine::TypeBuilder& t) {
  t.Field("rBody", &Ball::rBody);
  t.Field("firstTouch", &Ball::firstTouch);
  t.Field("cacheFingerPos", &Ball::cacheFingerPos);
}
