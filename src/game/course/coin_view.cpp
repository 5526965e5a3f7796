/*
 * Spins the coin and turns the rider's first touch into a chain of two tweens. OnTriggerEnter
 * starts the rise, its completion calls MoveDown, and the end of the drop calls DestroyCoin.
 * Meanwhile hited shuts out further touches.
 */
#include "game/course/coin_view.h"

#include "brim/core/sound/sound_manager.h"
#include "engine/anim/tween.h"
#include "engine/core/world.h"
#include "game/rider/unicycle.h"

void CoinView::Describe(engine::TypeBuilder& t) {
  t.Field("body", &CoinView::body);
  t.Field("hited", &CoinView::hited);
  t.Field("rotateSpeed", &CoinView::rotateSpeed);
  t.Method("MoveDown", &CoinView::MoveDown);
  t.Method("DestroyCoin", &CoinView::DestroyCoin);
}

void CoinView::OnUpdate() {
  // The turn is per frame, not scaled by time: 3 degrees at 60 frames per second make 180 a
  // second.
  if (body) body->transform().Rotate({0.0f, 0.0f, rotateSpeed});
}

void CoinView::OnTriggerEnter(engine::Collider& other) {
  if (hited || !other.CompareTag("Unicycle")) return;
  Brim::Core::Sound::SoundManager::PlayLocalSound("Coin");
  if (Unicycle* rider = Unicycle::Instance.get()) rider->AnimGetCoin();
  rotateSpeed = SPIN_TOUCHED;
  hited = true;
  if (!body) {
    DestroyCoin();
    return;
  }
  // The tween may finish after the coin is gone, so the callback holds a reference it can test
  // instead of a bare pointer.
  engine::Ref<CoinView> self(this);
  engine::Tweens::MoveLocalY(body->transform(), HOP_HEIGHT, HOP_TIME)
      ->SetEase(engine::Ease::OutCubic)
      .OnComplete([self] {
        if (self) self->MoveDown();
      });
}

void CoinView::MoveDown() {
  // The body can disappear during the rise; the coin is then removed without a drop.
  if (!body) {
    DestroyCoin();
    return;
  }
  engine::Ref<CoinView> self(this);
  engine::Tweens::MoveLocalY(body->transform(), 0.0f, HOP_TIME)
      ->SetEase(engine::Ease::InCubic)
      .OnComplete([self] {
        if (self) self->DestroyCoin();
      });
}

void CoinView::DestroyCoin() { engine::Destroy(&sceneObject()); }
