// The show and hide transition routine of a handler.
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "kestrel/gui/gui_animation.h"
#include "kestrel/gui/gui_handler_base.h"

namespace Kestrel::GUI {

namespace {

// The origin list a scripted kind animates from, or null for Direct.
const std::vector<glm::vec3>* OriginFor(const GUIHandlerBase& h, GUIAnimShowHide kind) {
  // Kinds that change the same property share one list: the five move and rotate kinds need only
  // two. A null result makes the caller skip the tick loop.
  switch (kind) {
    case GUIAnimShowHide::MoveHorizontal:
    case GUIAnimShowHide::MoveVertical: return &h.oPosition;
    case GUIAnimShowHide::RotateX:
    case GUIAnimShowHide::RotateY:
    case GUIAnimShowHide::RotateZ: return &h.oEulerAngles;
    case GUIAnimShowHide::Zoom: return &h.oScale;
    case GUIAnimShowHide::Direct: return nullptr;
  }
  return nullptr;
}

// The full displacement, reached where the curve reads 1. With a 1920 wide screen, MoveHorizontal
// at a curve value of 0.25 puts an element 480 to the right of its origin. Zoom gets zero because
// Apply scales the origin instead of adding to it.
glm::vec3 OffsetFor(GUIAnimShowHide kind, int screenWidth, int screenHeight) {
  switch (kind) {
    case GUIAnimShowHide::MoveHorizontal: return {static_cast<float>(screenWidth), 0, 0};
    case GUIAnimShowHide::MoveVertical: return {0, static_cast<float>(screenHeight), 0};
    case GUIAnimShowHide::RotateX: return {90, 0, 0};
    case GUIAnimShowHide::RotateY: return {0, 90, 0};
    case GUIAnimShowHide::RotateZ: return {0, 0, 90};
    default: return glm::vec3(0.0f);
  }
}

// For moves and turns a curve value of 0 is the resting pose, since the offset is added. For Zoom
// the resting pose is at 1 and 0 shrinks the element to nothing, so a Zoom curve has to run the
// other way round.
void Apply(engine::Transform& t, GUIAnimShowHide kind, const glm::vec3& origin, const glm::vec3& offset, float v) {
  switch (kind) {
    case GUIAnimShowHide::MoveHorizontal:
    case GUIAnimShowHide::MoveVertical: t.SetLocalPosition(origin + offset * v); break;
    case GUIAnimShowHide::RotateX:
    case GUIAnimShowHide::RotateY:
    case GUIAnimShowHide::RotateZ: t.SetLocalEulerAngles(origin + offset * v); break;
    case GUIAnimShowHide::Zoom: t.SetLocalScale(origin * v); break;
    case GUIAnimShowHide::Direct: break;
  }
}

void Restore(engine::Transform& t, GUIAnimShowHide kind, const glm::vec3& origin) {
  switch (kind) {
    case GUIAnimShowHide::MoveHorizontal:
    case GUIAnimShowHide::MoveVertical: t.SetLocalPosition(origin); break;
    case GUIAnimShowHide::RotateX:
    case GUIAnimShowHide::RotateY:
    case GUIAnimShowHide::RotateZ: t.SetLocalEulerAngles(origin); break;
    case GUIAnimShowHide::Zoom: t.SetLocalScale(origin); break;
    case GUIAnimShowHide::Direct: break;
  }
}

}  // namespace

// Runs as a coroutine: begin callbacks, then the animation, then end callbacks and the final
// status. The curve and the parameter are taken by value so that the routine owns them across its
// waits; references could dangle by then.
engine::Routine GUIHandlerBase::RunGUIAnimation(bool isShowing, GUIAnimShowHide guiAnim, engine::AnimationCurve animCurve,
                                                GUIParameter parameter) {
  // The number of this transition, taken before any callback runs. Once transition_ differs, the
  // status and the routine handles belong to a later transition, so this one leaves without
  // touching them.
  const std::uint64_t mine = transition_;
  auto overtaken = [this, mine] { return transition_ != mine; };

  if (!guiObject) co_return;
  if (isShowing) {
    guiObject->SetActive(true);
    if (gui) gui->Show(parameter);
    if (overtaken()) co_return;
    onBeginShowing();
    // The callback may also have removed the panel object, which the next line dereferences.
    if (overtaken() || !guiObject) co_return;
    for (GUIAnimation* anim : guiObject->GetComponentsInChildren<GUIAnimation>()) {
      if (anim->autoPlay) anim->PlayGUIAnimation({});
    }
  } else {
    onBeginHidding();
    if (overtaken()) co_return;
  }

  double curveTime = 0;
  std::vector<engine::Ref<engine::Transform>> listRectTrans;
  if (guiAnim != GUIAnimShowHide::Direct) {
    // A curve without two keys has no length to play: the transition stops here, unfinished.
    if (animCurve.length() < 2) co_return;
    curveTime = animCurve.endTime() - animCurve.startTime();
    // Only direct children with a RectTransform are taken, in child order. Entry i is later paired
    // with entry i of the origin list, so both must be gathered by the same rule.
    if (guiCanvas) {
      engine::Transform& canvas = guiCanvas->transform();
      for (int i = 0; i < canvas.childCount(); ++i) {
        engine::Transform* child = canvas.GetChild(i);
        if (child->sceneObject().GetComponent<engine::RectTransform>()) listRectTrans.emplace_back(child);
      }
    }
  }
  const double startTime = engine::Time::time();
  double runTime = 0;

  // Leaving this switch by a break leads to the closing steps below, so a panel with nothing to
  // play still reaches its final status.
  switch (guiAnimType) {
    case GUIAnimationType::Scripting: {
      const std::vector<glm::vec3>* origin = OriginFor(*this, guiAnim);
      // Elements added or removed since the panel was made: no animation, straight to the end.
      if (!origin || origin->size() != listRectTrans.size()) break;
      // A copy, because the loop gives up control at each wait and the handler's own list could
      // change size meanwhile, making from[i] invalid.
      const std::vector<glm::vec3> from = *origin;
      const glm::vec3 moveHorizontal = OffsetFor(guiAnim, engine::Screen::width(), engine::Screen::height());
      while (runTime < curveTime) {
        const float v = animCurve.Evaluate(static_cast<float>(runTime));
        for (std::size_t i = 0; i < listRectTrans.size(); ++i) {
          if (listRectTrans[i]) Apply(*listRectTrans[i], guiAnim, from[i], moveHorizontal, v);
        }
        // Measured before the wait, so each pass draws the time noted by the pass before. With a
        // 0.05 second curve and exact 0.02 ticks, the passes evaluate 0, 0, 0.02 and 0.04, and the
        // loop ends when 0.06 has been noted.
        runTime = engine::Time::time() - startTime;
        co_await engine::WaitSeconds(kGUITickSeconds);
      }
      // The last sample falls short of the curve's end, so the elements are set to their exact
      // origins. A hide does this too, which leaves the panel in its resting pose for the next
      // show.
      for (std::size_t i = 0; i < listRectTrans.size(); ++i) {
        if (listRectTrans[i]) Restore(*listRectTrans[i], guiAnim, from[i]);
      }
      break;
    }
    case GUIAnimationType::AnimationClip: {
      const engine::AnimationClipPtr& clip = isShowing ? showAnimClip : hideAnimClip;
      engine::ClipPlayer* player = gui ? gui->animController.get() : nullptr;
      if (player && clip) {
        player->clip = clip;
        player->Play(isShowing ? "showAnimClip" : "hideAnimClip");
        // Waits for the length of the clip, not for a signal from the player.
        co_await engine::WaitSeconds(clip->length);
      }
      break;
    }
    case GUIAnimationType::None:
      break;
  }

  if (isShowing) {
    onEndShowing();
    if (overtaken()) co_return;
    // Set after onEndShowing, so that callback still sees the earlier status.
    status = GUIStatus::Showed;
    showingGUI = {};
    co_return;
  }
  onEndHidding();
  if (overtaken()) co_return;
  if (guiObject) {
    for (GUIAnimation* anim : guiObject->GetComponentsInChildren<GUIAnimation>()) anim->ForceEndAnim();
  }
  if (gui) gui->Hide(parameter);
  if (overtaken()) co_return;
  if (guiObject) guiObject->SetActive(false);
  status = GUIStatus::Hidden;
  hiddingGUI = {};
  // Destruction runs as a routine of its own, started once the panel is inactive and marked
  // Hidden. With Disable the object stays, inactive.
  if (hideAction == GUIHideAction::Destroy) destroyingGUI = StartRoutine(DoDestroy());
}

}  // namespace Kestrel::GUI
