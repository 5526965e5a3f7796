#pragma once
// The enumerations of the screen framework. Their values are stored in content: never renumber.
namespace Kestrel::GUI {

// Seconds of game time between ticks of transitions and routine-mode element animations.
inline constexpr double kGUITickSeconds = 0.02;

// Where a screen is in its show / hide life.
enum class GUIStatus { Invalid = 0, Ready = 1, Showing = 2, Showed = 3, Hiding = 4, Hidden = 5 };

// What becomes of a panel object once it is hidden.
enum class GUIHideAction { Disable = 0, Destroy = 1 };

// How a handler animates its panel: not at all, by two clips, or by a scripted transition.
enum class GUIAnimationType { None = 0, AnimationClip = 1, Scripting = 2 };

// The scripted show and hide transitions of a whole panel.
enum class GUIAnimShowHide { Direct = 0, MoveHorizontal = 1, MoveVertical = 2, RotateX = 3, RotateY = 4, RotateZ = 5, Zoom = 6 };

// What one element animation moves.
enum class GUIAnimType {
  None = 0,
  MoveHorizontal = 1,
  MoveVertical = 2,
  MoveToWorldPos = 3,
  MoveToLocalPos = 4,
  RotateX = 5,
  RotateY = 6,
  RotateZ = 7,
  Zoom = 8,
  Blink = 9,
  Gradient = 10,
  ScrollInt = 11,
  ScrollFloat = 12,
};

// How many times an element animation plays.
enum class GUIAnimPlayType { Once = 0, Several = 1, Loop = 2 };

const char* ToString(GUIStatus status);

}  // namespace Kestrel::GUI
