#include "game/course/obstacle.h"

void Obstacle::OnTriggerEnter(engine::Collider& other) {
  // Old templates carry this volume; the tag test is all it ever did.
  [[maybe_unused]] const bool rider = other.CompareTag("Unicycle");
}
