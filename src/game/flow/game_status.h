#pragma once
// True while a stage exists in the loaded scene, so the main menu builds it only once per scene.
class GameStatus {
 public:
  static inline bool stageSceneLoaded = false;
};
