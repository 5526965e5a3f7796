/*
 * Fills a grid with tower copies, row by row along z, shifting and scaling each at random. RowsFor
 * turns a road length into the index of the last row, and CreateTowers counts up to and including
 * it.
 */
#include "game/course/background_stage.h"

#include <cstdlib>

#include "engine/core/random.h"
#include "engine/core/world.h"

void BackgroundStage::Describe(engine::TypeBuilder& t) {
  t.Field("tower1", &BackgroundStage::tower1);
  t.Field("distance", &BackgroundStage::distance);
}

int BackgroundStage::RowsFor(float roadLength) const {
  if (distance <= 0) return 0;  // a zero spacing would divide by zero; one row is all it gets
  // The fraction is cut off: length 420 at spacing 50 gives 8, which CreateTowers turns into rows
  // 0 to 8, nine in all.
  return static_cast<int>(roadLength / static_cast<float>(distance));
}

void BackgroundStage::CreateBackgroundStage(float roadLength) {
  CreateTowers(RowsFor(roadLength));
  if (!sceneObject().activeSelf()) sceneObject().SetActive(true);
}

void BackgroundStage::CreateTowers(int zLength) {
  for (int i = 0; i <= zLength; ++i) {
    for (int j = FIRST_COLUMN; j <= LAST_COLUMN; ++j) CreateOneTower(j * distance, i * distance);
  }
}

void BackgroundStage::CreateOneTower(int x, int z) {
  if (!tower1) return;
  engine::SceneObject& tower = engine::Instantiate(*tower1, &sceneObject());
  // The upper bound is excluded, so the shift runs from -15 to 14; at spacing 50, neighbouring
  // centres stay at least 21 apart.
  const int a = engine::Random::Range(-15, 15);
  const int b = engine::Random::Range(-15, 15);
  tower.transform().SetLocalPosition(
      {static_cast<float>(x + a), DEPTH, static_cast<float>(z + b)});
  // Towers grow taller towards the sides: at spacing 50 the outermost column, x = -250, adds 50 to
  // a base of 200 to 209.
  const int c = std::abs(x / 5);
  const int d = engine::Random::Range(13, 20);
  const int e = engine::Random::Range(200, 210);
  const int f = engine::Random::Range(13, 20);
  tower.transform().SetLocalScale(
      {static_cast<float>(d), static_cast<float>(c + e), static_cast<float>(f)});
  tower.SetActive(true);
}
