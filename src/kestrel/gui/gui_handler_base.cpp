/*
 * Builds a screen's panel from its template on first use and drives it through show, hide and
 * delayed destroy. A status value decides whether Show and Hide start a transition, turn a running
 * one round or return at once. Show calls Init while the status is Invalid; destroying the panel
 * sets that status again, so a later Show rebuilds it. The panel's hooks run from the handler's
 * events and may call back into Show or Hide, so the status and transition number change before a
 * routine starts.
 */
#include "kestrel/gui/gui_handler_base.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace Kestrel::GUI {

namespace {
// The class name without its namespace, as the log names handlers.
std::string ShortName(const std::string& name) {
  // "Kestrel::GUI::GUIBase" has its last "::" at 12, so the result starts at 14: "GUIBase".
  const auto at = name.rfind("::");
  return at == std::string::npos ? name : name.substr(at + 2);
}
}  // namespace

void GUIHandlerBase::Describe(engine::TypeBuilder& t) {
  t.Field("guiTemplateObj", &GUIHandlerBase::guiTemplateObj);
  t.Field("guiName", &GUIHandlerBase::guiName);
  t.Field("guiCamera", &GUIHandlerBase::guiCamera);
  t.Field("guiAnimType", &GUIHandlerBase::guiAnimType);
  t.Field("showAnim", &GUIHandlerBase::showAnim);
  t.Field("showCurve", &GUIHandlerBase::showCurve);
  t.Field("hideAnim", &GUIHandlerBase::hideAnim);
  t.Field("hideCurve", &GUIHandlerBase::hideCurve);
  t.Field("showAnimClip", &GUIHandlerBase::showAnimClip);
  t.Field("hideAnimClip", &GUIHandlerBase::hideAnimClip);
  t.Field("hideAction", &GUIHandlerBase::hideAction);
}

bool GUIHandlerBase::Init() {
  // Relies on Invalid ordering below the statuses of a built panel; a repeated call then builds
  // nothing.
  if (status > GUIStatus::Invalid) return true;
  status = GUIStatus::Invalid;
  std::string error;
  guiObject = InitExc();
  if (guiObject) {
    status = GUIStatus::Ready;
    oPosition.clear();
    oEulerAngles.clear();
    oScale.clear();
    if (!guiCanvas) {
      error = "the panel '" + guiObject->name() + "' has no canvas";
    } else {
      // The origins are where the elements sit at the scale the panel shows at: a scaler that
      // matched the other side would leave top- or bottom-anchored elements short of their edge.
      if (gui) gui->CheckScale();
      guiCanvas->UpdateLayout();
      engine::Transform& canvas = guiCanvas->transform();
      for (int i = 0; i < canvas.childCount(); ++i) {
        engine::Transform* child = canvas.GetChild(i);
        // Children without a RectTransform are skipped, so an index into the three origin lists
        // counts only rect children and can differ from the child index. The lists grow together
        // and stay parallel.
        if (!child->sceneObject().GetComponent<engine::RectTransform>()) continue;
        oPosition.push_back(child->localPosition());
        oEulerAngles.push_back(child->localEulerAngles());
        oScale.push_back(child->localScale());
      }
    }
  }
  if (error.empty() && guiAnimType == GUIAnimationType::AnimationClip) {
    engine::ClipPlayer* player = gui ? gui->animController.get() : nullptr;
    if ((showAnimClip || hideAnimClip) && !player) {
      error = guiObject ? "the panel has no animation player for its clips" : "there is no panel to play clips on";
    } else {
      // The player can be null here only when both clips are unset, and then neither call is
      // reached.
      if (showAnimClip) player->AddClip(showAnimClip, "showAnimClip");
      if (hideAnimClip) player->AddClip(hideAnimClip, "hideAnimClip");
    }
  }
  if (!error.empty()) {
    engine::Log::Error("Init GUI panel - Init " + ShortName(type().name) + "Exception - " + error);
    return false;
  }
  return true;
}

// Returns null only when there is no template, which leaves the status Invalid. The root is the
// one already held, else the object found by name, else a new one.
engine::SceneObject* GUIHandlerBase::InitExc() {
  if (!rootGUI) rootGUI = engine::Find("GUIRoot");
  if (!rootGUI) rootGUI = &engine::CreateObject("GUIRoot");
  if (!guiTemplateObj) {
    engine::Log::Error("Error:" + ShortName(type().name) + " on '" + name() + "' has no panel template");
    return nullptr;
  }
  engine::SceneObject& panel = engine::Instantiate(*guiTemplateObj, rootGUI.get(), true);
  gui = panel.GetComponentInChildren<GUIBase>();
  if (gui) Wire();
  guiCanvas = panel.GetComponentInChildren<engine::Canvas>();
  if (guiCanvas) guiCanvas->SetRenderCamera(guiCamera.get());
  return &panel;
}

// Clearing first means that wiring the same panel again doesn't run its hooks twice per event. It
// also drops other subscribers of these four events, which have to subscribe again afterwards.
void GUIHandlerBase::Wire() {
  GUIBase* panel = gui.get();
  if (!panel) return;
  panel->handler.reset();
  onBeginShowing.Clear();
  onEndShowing.Clear();
  onBeginHidding.Clear();
  onEndHidding.Clear();
  panel->handler = this;
  // The callbacks hold a Ref and test it at each call, so an event raised after the panel is gone
  // skips the hook.
  engine::Ref<GUIBase> p(panel);
  onBeginShowing.Subscribe([p] { if (p) p->OnBeginShowing(); });
  onEndShowing.Subscribe([p] { if (p) p->OnEndShowing(); });
  onBeginHidding.Subscribe([p] { if (p) p->OnBeginHidding(); });
  onEndHidding.Subscribe([p] { if (p) p->OnEndHidding(); });
}

void GUIHandlerBase::OnEnable() {
  if (gui) Wire();
}

bool GUIHandlerBase::Show(const GUIParameter& parameter) {
  if (status == GUIStatus::Invalid) Init();
  switch (status) {
    case GUIStatus::Ready:
    case GUIStatus::Hidden:
      // A show during the delayed destroy keeps the panel: the screen is meant to be visible.
      CancelPendingDestroy();
      // Without an animation both events fire within this call. The status is Showed before the
      // panel's own Show runs, so its call back into this method returns at once, and the new
      // number outdates an older transition's routine.
      if (guiAnimType == GUIAnimationType::None) {
        ++transition_;
        status = GUIStatus::Showed;
        if (guiObject) guiObject->SetActive(true);
        if (gui) gui->Show(parameter);
        onBeginShowing();
        onEndShowing();
        return true;
      }
      status = GUIStatus::Showing;
      StartTransition(true, parameter);
      return true;
    case GUIStatus::Hiding:
      status = GUIStatus::Showing;
      ReverseTransition(true, parameter);
      return true;
    case GUIStatus::Showing:
    case GUIStatus::Showed:
      return true;
    default:
      engine::Log::Info("Invalid status!");
      return false;
  }
}

void GUIHandlerBase::Hide(const GUIParameter& parameter) {
  // With no panel there is nothing to hide; unlike Show, this never builds one.
  if (!guiObject) return;
  switch (status) {
    case GUIStatus::Ready:
    case GUIStatus::Showed:
      status = GUIStatus::Hiding;
      StartTransition(false, parameter);
      return;
    case GUIStatus::Showing:
      status = GUIStatus::Hiding;
      ReverseTransition(false, parameter);
      return;
    case GUIStatus::Hiding:
    case GUIStatus::Hidden:
      return;
    default:
      engine::Log::Info("Invalid status!");
      return;
  }
}

void GUIHandlerBase::StartTransition(bool isShowing, const GUIParameter& parameter) {
  // A panel hook may start the opposite transition from inside this one's first step; the
  // number tells the older routine to bow out.
  ++transition_;
  engine::RoutineHandle& slot = isShowing ? showingGUI : hiddingGUI;
  // Emptied before the start, so a reversal from inside the first step finds no old handle to
  // stop.
  slot = {};
  const std::uint64_t mine = transition_;
  engine::RoutineHandle handle = StartRoutine(RunGUIAnimation(isShowing, isShowing ? showAnim : hideAnim,
                                                              isShowing ? showCurve : hideCurve, parameter));
  // If a show takes number 5 and its first step triggers a hide, that hide takes 6. Back here 5 no
  // longer matches, so the outdated handle is not stored.
  if (transition_ == mine) slot = handle;
}

// Callers set the new status first. The opposite slot is empty when the reversal comes from inside
// that transition's first step; the raised number then ends it instead of StopRoutine.
void GUIHandlerBase::ReverseTransition(bool isShowing, const GUIParameter& parameter) {
  engine::RoutineHandle& running = isShowing ? hiddingGUI : showingGUI;
  if (running) {
    StopRoutine(running);
    running = {};
  }
  StartTransition(isShowing, parameter);
}

engine::Routine GUIHandlerBase::DoDestroy() {
  if (!guiObject) co_return;
  co_await engine::WaitSeconds(kGUIDestroyDelaySeconds);
  // The wait is over, so the handle goes first: from here CancelPendingDestroy finds nothing to
  // stop.
  destroyingGUI = {};
  if (guiObject) engine::Destroy(guiObject.get());
  guiObject.reset();
  // Invalid makes the next Show run Init again and build a fresh panel.
  status = GUIStatus::Invalid;
}

void GUIHandlerBase::CancelPendingDestroy() {
  if (!destroyingGUI) return;
  StopRoutine(destroyingGUI);
  destroyingGUI = {};
}

}  // namespace Kestrel::GUI
