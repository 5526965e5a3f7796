/*
 * Shrinks its object at creation, then leaves a tween to grow it back.
 */
#include "game/camera/anim_show_screen.h"

#include "engine/anim/tween.h"
#include "engine/core/transform.h"

void AnimShowScreen::OnCreate() {
  transform().SetLocalScale({0.7f, 0.7f, 1.0f});
  engine::Tweens::Scale(transform(), glm::vec3(1.0f, 1.0f, 1.0f), 0.5f);
}
