#pragma once
// What the platform lets the game do about its own life: a desktop program may end itself; a page
// in a browser or an app on a phone is left by the platform's own means (tab, home, back).
namespace engine {

class Application {
 public:
  static bool canQuit() { return CanQuit(); }
  // For tests that play the other platform; Reset gives back the build's own answer.
  static void SetCanQuit(bool canQuit) { CanQuit() = canQuit; }
  static void Reset() { CanQuit() = kBuildCanQuit; }

 private:
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
  static constexpr bool kBuildCanQuit = false;
#else
  static constexpr bool kBuildCanQuit = true;
#endif
  static bool& CanQuit() {
    static bool canQuit = kBuildCanQuit;
    return canQuit;
  }
};

}  // namespace engine
