#pragma once
// What the theater needs of the pause component on its root: a switch to flip. The component
// itself (which freezes bodies, scripts, animators and effects) lives with the game's camera and
// effects code; the game hands the theater a maker for it (Theater::UsePauseComponent), and the
// theater finds it on its root through this interface.
namespace Brim::Core::Helper {

class IPauseSwitch {
 public:
  virtual ~IPauseSwitch() = default;
  virtual void SetPausing(bool pausing) = 0;
  virtual bool IsPausing() const = 0;
};

}  // namespace Brim::Core::Helper
