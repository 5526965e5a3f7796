#pragma once
// The short buzzes of the game's big moments (an obstacle's hit, a won road), felt where the
// device can vibrate; they belong with the sound effects and are off when those are.
class Buzz {
 public:
  static constexpr int kHitMilliseconds = 40;
  static constexpr int kWinMilliseconds = 150;
  static void Hit();
  static void Win();
};
