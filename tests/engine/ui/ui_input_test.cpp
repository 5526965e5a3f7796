// Touches on widgets: what lies under a point, and the press / release / click sequence.
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_input.h"
#include "ui_test_support.h"

namespace {

using engine::Button;
using engine::Image;
using engine::PointerPhase;
using engine::Toggle;
using engine::UiInput;
using namespace ui_testing;

// Places widgets on a 1080 x 1920 canvas, feeds touches to them and checks who is hit, pressed and
// clicked. Most tests here push phases straight into the fixture's own UiInput, which remembers
// the pressed widget for each pointer id, so results can be read without stepping a frame. Offsets
// count from the canvas centre, which is screen point (540, 960). Two later fixtures take the
// longer way round, through the engine's input system with scripted touches and through the UI
// system when the application pauses.
class WidgetInput : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::Screen::SetSize(1080, 1920);
    canvas = &MakeCanvas();
  }
  // Both phases come at the same point with no move between them, which is the shortest sequence
  // that can click.
  void Tap(glm::vec2 p, int id = 0) {
    input.ProcessPointer(id, p, PointerPhase::Began);
    input.ProcessPointer(id, p, PointerPhase::Ended);
  }
  engine::SceneObject& root() { return canvas->sceneObject(); }

  // A pointer because the canvas can be made only once SetUp has built the world.
  engine::Canvas* canvas = nullptr;
  UiInput input;
};

TEST_F(WidgetInput, RaycastFindsTouchCatchingGraphicsTopmostFirst) {
  // All five images cover the centre. The last three are made after Front and would lie above it,
  // but each is ruled out for a different reason: no raycast target, inactive object, disabled
  // component.
  auto& back = MakeWidget<Image>(root(), "Back", {0, 0}, {600, 600});
  auto& front = MakeWidget<Image>(root(), "Front", {0, 0}, {200, 200});
  auto& ghost = MakeWidget<Image>(root(), "Ghost", {0, 0}, {200, 200});
  ghost.raycastTarget = false;
  auto& hidden = MakeWidget<Image>(root(), "Hidden", {0, 0}, {200, 200});
  hidden.sceneObject().SetActive(false);
  auto& off = MakeWidget<Image>(root(), "Off", {0, 0}, {200, 200});
  off.SetEnabled(false);

  auto hits = engine::RaycastInterface({540, 960});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], &front);
  EXPECT_EQ(hits[1], &back);
  // Back reaches 300 from the centre and Front only 100, so a point 250 to the right touches Back
  // alone.
  EXPECT_EQ(engine::RaycastInterface({540 + 250, 960}), std::vector<engine::Graphic*>{&back});
  EXPECT_TRUE(engine::RaycastInterface({10, 10}).empty());
  EXPECT_FALSE(engine::IsPointerOverInterface({10, 10}));
}

TEST_F(WidgetInput, HigherSortingOrderCanvasIsOnTop) {
  auto& low = MakeWidget<Image>(root(), "Low", {0, 0}, {100, 100});
  auto& top = MakeCanvas("Top");
  top.sortingOrder = 5;
  auto& high = MakeWidget<Image>(top.sceneObject(), "High", {0, 0}, {100, 100});
  canvas->sortingOrder = 1;
  auto hits = engine::RaycastInterface({540, 960});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], &high);
  EXPECT_EQ(hits[1], &low);
}

TEST_F(WidgetInput, CanvasOffTheScreenCatchesNothing) {
  auto& camera = engine::CreateObject("Studio").AddComponent<engine::Camera>();
  canvas->SetRenderCamera(&camera);
  MakeWidget<Image>(root(), "Image", {0, 0}, {100, 100});
  EXPECT_TRUE(engine::IsPointerOverInterface({540, 960}));
  camera.SetEnabled(false);
  EXPECT_FALSE(engine::IsPointerOverInterface({540, 960})) << "its camera draws nothing";
  // The camera is switched on again so that the target texture is the one reason left for the next
  // miss.
  camera.SetEnabled(true);
  camera.targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
  EXPECT_FALSE(engine::IsPointerOverInterface({540, 960})) << "drawn into a texture";
}

TEST_F(WidgetInput, HitTestFollowsRotationAndZeroScale) {
  auto& bar = MakeWidget<Image>(root(), "Bar", {0, 0}, {400, 40});
  // The bar is 40 high and reaches 20 above the centre, so 150 is outside. Turned by 90 degrees it
  // reaches 200, and the same point is inside.
  EXPECT_FALSE(engine::IsPointerOverInterface({540, 960 + 150}));
  bar.transform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_TRUE(engine::IsPointerOverInterface({540, 960 + 150}));
  bar.transform().SetLocalScale({0, 0, 0});  // a blinked-out widget catches nothing
  // A zero scale has no inverse, so a screen point cannot be mapped back into the widget and this
  // case needs its own check.
  EXPECT_FALSE(engine::IsPointerOverInterface({540, 960}));
}

TEST_F(WidgetInput, ButtonClicksOnlyWhenReleasedOverItself) {
  auto& button = MakeWidget<Button>(root(), "Button", {0, 0}, {200, 100});
  int clicks = 0;
  auto sub = button.onClick().Subscribe([&] { ++clicks; });

  Tap({540, 960});
  EXPECT_EQ(clicks, 1);

  // The press starts on the button and ends far from it, so both ends of a touch matter for a
  // click.
  input.ProcessPointer(0, {540, 960}, PointerPhase::Began);
  EXPECT_TRUE(button.pressed());
  input.ProcessPointer(0, {50, 50}, PointerPhase::Moved);
  input.ProcessPointer(0, {50, 50}, PointerPhase::Ended);
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
  EXPECT_FALSE(button.pressed());

  input.ProcessPointer(0, {540, 960}, PointerPhase::Began);
  input.ProcessPointer(0, {540, 960}, PointerPhase::Canceled);
  EXPECT_EQ(clicks, 1) << "a cancelled touch never clicks";

  Tap({50, 50});  // beside the button
  EXPECT_EQ(clicks, 1);

  sub.Dispose();
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetInput, PressingShowsThePressedTint) {
  auto& button = MakeWidget<Button>(root(), "Button", {0, 0}, {200, 100});
  // MakeWidget adds this Image for anything derived from Selectable, and the button tints it.
  auto* image = button.GetComponent<Image>();
  input.ProcessPointer(0, {540, 960}, PointerPhase::Began);
  EXPECT_EQ(image->drawColor(), button.pressedColor);
  input.ProcessPointer(0, {5, 5}, PointerPhase::Moved);
  EXPECT_EQ(image->drawColor(), button.normalColor) << "dragged off: normal look";
  // The finger never lifted, so the button still owns the press and shows it again when the finger
  // returns.
  input.ProcessPointer(0, {540, 960}, PointerPhase::Moved);
  EXPECT_EQ(image->drawColor(), button.pressedColor);
  input.ProcessPointer(0, {540, 960}, PointerPhase::Ended);
  EXPECT_EQ(image->drawColor(), button.normalColor);
  // The setter updates the tint at once, with no touch or frame in between.
  button.SetInteractable(false);
  EXPECT_EQ(image->drawColor(), button.disabledColor);
  EXPECT_EQ(image->color, glm::vec4(1.0f)) << "the tint never changes the colour itself";
}

TEST_F(WidgetInput, ClickGoesToTheButtonAboveTheTouchedGraphic) {
  auto& button = MakeWidget<Button>(root(), "Button", {0, 0}, {300, 150});
  // The label covers the whole button and catches the touch itself, so the click has to find its
  // way up to the parent Button.
  MakeWidget<engine::TextLabel>(button.sceneObject(), "Label", {0, 0}, {300, 150}).raycastTarget = true;
  int clicks = 0;
  auto sub = button.onClick().Subscribe([&] { ++clicks; });
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetInput, CoveredOrDisabledButtonsDoNotClick) {
  auto& button = MakeWidget<Button>(root(), "Button", {0, 0}, {200, 100});
  int clicks = 0;
  auto sub = button.onClick().Subscribe([&] { ++clicks; });

  // The field is written directly, without the setter, so input has to read it when the touch
  // arrives.
  button.interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  button.interactable = true;

  // Made after the button under the same parent, the veil lies above it and fills the whole
  // screen.
  auto& veil = MakeWidget<Image>(root(), "Veil", {0, 0}, {1080, 1920});
  Tap({540, 960});
  EXPECT_EQ(clicks, 0) << "the veil above swallows the touch";
  veil.raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);

  button.sceneObject().SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetInput, TwoFingersPressIndependently) {
  // Offsets of -300 and 300 from 540 put the two centres at 240 and 840, where the fingers go
  // down.
  auto& a = MakeWidget<Button>(root(), "A", {-300, 0}, {200, 100});
  auto& b = MakeWidget<Button>(root(), "B", {300, 0}, {200, 100});
  int clicksA = 0, clicksB = 0;
  auto sa = a.onClick().Subscribe([&] { ++clicksA; });
  auto sb = b.onClick().Subscribe([&] { ++clicksB; });
  input.ProcessPointer(1, {240, 960}, PointerPhase::Began);
  input.ProcessPointer(2, {840, 960}, PointerPhase::Began);
  EXPECT_EQ(input.pressedBy(1), &a);
  EXPECT_EQ(input.pressedBy(2), &b);
  // The second finger lifts first, so one release must not end or steal the other finger's press.
  input.ProcessPointer(2, {840, 960}, PointerPhase::Ended);
  input.ProcessPointer(1, {240, 960}, PointerPhase::Ended);
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(WidgetInput, ButtonDestroyedByItsOwnListenerIsSafe) {
  auto& button = MakeWidget<Button>(root(), "Button", {0, 0}, {200, 100});
  // The button is destroyed in the middle of its own click, so ProcessPointer returns from the
  // listener to a widget that is already gone.
  auto sub = button.onClick().Subscribe([&] { engine::DestroyImmediate(&button.sceneObject()); });
  Tap({540, 960});
  StepFrames(1);
  EXPECT_EQ(engine::Find("Button"), nullptr);
}

TEST_F(WidgetInput, ToggleFlipsAndReportsRealChanges) {
  auto& toggle = MakeWidget<Toggle>(root(), "Toggle", {0, 0}, {200, 100});
  auto& check = MakeWidget<Image>(toggle.sceneObject(), "Check", {0, 0}, {50, 50});
  // The check mark lies on top of the toggle, and this lets touches fall through to the toggle's
  // own image.
  check.raycastTarget = false;
  toggle.graphic = &check;
  // Set before the listener subscribes, so the recorded list starts empty and the first tap turns
  // the toggle off.
  toggle.SetIsOn(true);
  std::vector<bool> heard;
  auto sub = toggle.onValueChanged().Subscribe([&](bool on) { heard.push_back(on); });

  Tap({540, 960});
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_FALSE(check.enabled()) << "the check mark hides while off";
  Tap({540, 960});
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(check.enabled());

  toggle.SetIsOn(true);  // no change, no news
  toggle.SetIsOn(false, /*notify=*/false);
  // The two taps account for both entries. The silent switch-off adds none, yet the check mark
  // still follows it.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_FALSE(check.enabled());
}

// A component with operations content can wire buttons to.
class ClickCounter : public engine::Behaviour {
 public:
  // Registering the method under a string is what lets a button or toggle find it by name.
  static void Describe(engine::TypeBuilder& t) { t.Method("Count", &ClickCounter::Count); }
  void Count() { ++count; }
  int count = 0;
};

TEST_F(WidgetInput, ContentWiredCallsRunByName) {
  auto& button = MakeWidget<Button>(root(), "Button", {0, 0}, {200, 100});
  auto& counter = root().AddComponent<ClickCounter>();
  // Targets and methods pair up by index: entry 0 runs Count, and entry 1 finds the component but
  // no such method, which is logged while the first call still counts.
  button.onClickTargets = {engine::Ref<engine::Component>(&counter),
                           engine::Ref<engine::Component>(&counter)};
  button.onClickMethods = {"Count", "Missing"};
  button.Click();
  EXPECT_EQ(counter.count, 1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "No operation Missing"));

  auto& toggle = MakeWidget<Toggle>(root(), "Toggle", {300, 0}, {100, 100});
  toggle.onValueChangedTargets = {engine::Ref<engine::Component>(&counter)};
  toggle.onValueChangedMethods = {"Count"};
  // Flipping whatever the current value is guarantees a real change, since setting the same value
  // sends no event.
  toggle.SetIsOn(!toggle.isOn);
  EXPECT_EQ(counter.count, 2);
}

TEST_F(WidgetInput, ClonedWidgetsKeepTheirSettings) {
  auto& toggle = MakeWidget<Toggle>(root(), "Toggle", {100, 200}, {120, 80});
  toggle.isOn = false;
  toggle.interactable = false;
  // Passing a component clones the object it sits on and returns the matching component of the
  // copy, so its RectTransform can be checked too.
  auto& copy = engine::Instantiate(toggle, &root());
  EXPECT_FALSE(copy.isOn);
  EXPECT_FALSE(copy.interactable);
  auto* rt = copy.GetComponent<engine::RectTransform>();
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(100, 200));
  EXPECT_EQ(rt->sizeDelta(), glm::vec2(120, 80));
}

}  // namespace

namespace {

class ScriptedTouchesOnWidgets : public testing_support::TestWorld {};

TEST_F(ScriptedTouchesOnWidgets, TapsFromTheInputSystemClickButtons) {
  engine::Screen::SetSize(1080, 1920);
  auto& canvas = ui_testing::MakeCanvas();
  // An offset of -400 from the centre puts the button at y 560, where the scripted touches land.
  auto& button = ui_testing::MakeWidget<engine::Button>(canvas.sceneObject(), "Play", {0, -400}, {300, 120});
  int clicks = 0;
  auto sub = button.onClick().Subscribe([&] { ++clicks; });
  auto& input = engine::GetInputSystem();
  input.script().Tap({540, 560}, 2);
  input.script().Drag({540, 560}, {100, 100}, 4);  // pressed, then dragged off: no click
  // The gestures are queued beforehand and play out as frames pass, so enough frames are stepped
  // for both to finish.
  StepFrames(12);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

class InterfacePause : public testing_support::TestWorld {};

TEST_F(InterfacePause, LeavingTheAppReleasesPressedWidgetsWithoutAClick) {
  engine::Screen::SetSize(1080, 1920);
  auto& canvas = ui_testing::MakeCanvas();
  auto& button = ui_testing::MakeWidget<engine::Button>(canvas.sceneObject(), "Play", {0, 0}, {300, 120});
  int clicks = 0;
  auto sub = button.onClick().Subscribe([&] { ++clicks; });
  auto& ui = engine::GetUiSystem();
  // This is the UI system's own input, since pausing the application has to reach the presses
  // stored there.
  ui.input().ProcessPointer(0, {540, 960}, engine::PointerPhase::Began);
  ASSERT_TRUE(button.pressed());
  engine().SetApplicationPaused(true);
  EXPECT_FALSE(button.pressed());
  // The late release finds no pressed widget for this pointer, because the pause already let it
  // go.
  ui.input().ProcessPointer(0, {540, 960}, engine::PointerPhase::Ended);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
