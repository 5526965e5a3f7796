/*
 * Builds a full-screen ad from UI objects, counts its running time and reports once how it ended.
 * Open stores the options before it builds, because the layout reads them. Each update adds real
 * time, reveals the close button when due, refreshes the countdown and may close the panel; the
 * button goes through the same Close. Close and OnDestroy share closing_, so whichever comes first
 * raises the event and the other stays silent.
 */
#include "sdk/house_ad_panel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace sdk {

namespace {

// Card colours, one per ad in turn: bright, flat, readable under white text.
constexpr std::array<glm::vec4, 4> kCardColours = {{
    {0.93f, 0.42f, 0.25f, 1.0f},
    {0.20f, 0.55f, 0.86f, 1.0f},
    {0.36f, 0.70f, 0.34f, 1.0f},
    {0.62f, 0.36f, 0.78f, 1.0f},
}};

engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
  auto& object = parent.CreateChild(name);
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.Set(anchor, anchor, {0.5f, 0.5f}, position, size);
  return rect;
}

engine::TextLabel& Label(engine::SceneObject& parent, const std::string& name, const std::string& text,
                         glm::vec2 position, glm::vec2 size, float fontSize, bool bold) {
  auto& rect = Place(parent, name, {0.5f, 0.5f}, position, size);
  auto& label = rect.sceneObject().AddComponent<engine::TextLabel>();
  label.text = text;
  label.fontSize = fontSize;
  label.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.color = {1.0f, 1.0f, 1.0f, 1.0f};
  return label;
}

}  // namespace

HouseAdPanel& HouseAdPanel::Open(const HouseAdOptions& options) {
  auto& root = engine::CreateObject("HouseAd");
  engine::KeepAcrossSceneLoads(root);
  auto& panel = root.AddComponent<HouseAdPanel>();
  panel.options_ = options;
  panel.Build();
  return panel;
}

void HouseAdPanel::Build() {
  auto& root = sceneObject();
  root.AddComponent<engine::RectTransform>();
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = {1080.0f, 1920.0f};
  scaler.matchWidthOrHeight = 0.5f;

  // The backdrop catches every touch, so nothing reaches the game's interface below.
  auto& backdropObject = root.CreateChild("Backdrop");
  backdropObject.AddComponent<engine::RectTransform>().Stretch();
  auto& backdrop = backdropObject.AddComponent<engine::Image>();
  backdrop.color = {0.05f, 0.06f, 0.10f, 0.92f};
  backdrop.raycastTarget = true;

  // The second modulo brings negative indexes into 0..3 as well: -1 % 4 is -1, plus 4 is 3, and 3
  // % 4 stays 3; an index of 5 gives 1. The 4 must match the size of kCardColours.
  const int colour = ((options_.colourIndex % 4) + 4) % 4;
  auto& cardRect = Place(root, "Card", {0.5f, 0.5f}, {0.0f, 40.0f}, {860.0f, 1180.0f});
  auto& card = cardRect.sceneObject().AddComponent<engine::Image>();
  card.color = kCardColours[static_cast<std::size_t>(colour)];
  auto& cardObject = cardRect.sceneObject();
  Label(cardObject, "Tag", options_.rewarded ? "Rewarded video" : "Advertisement", {0.0f, 520.0f},
        {760.0f, 60.0f}, 38.0f, false);
  Label(cardObject, "Title", options_.title, {0.0f, 120.0f}, {780.0f, 200.0f}, 120.0f, true);
  Label(cardObject, "Subtitle", options_.subtitle, {0.0f, -80.0f}, {760.0f, 160.0f}, 48.0f, false);
  countdown_ = &Label(cardObject, "Countdown", "", {0.0f, -480.0f}, {760.0f, 70.0f}, 40.0f, false);

  // Anchored to the top right corner with its centre 110 units inwards; half of the 140 wide
  // button is 70, which leaves a margin of 40.
  auto& buttonRect = Place(root, "Close", {1.0f, 1.0f}, {-110.0f, -110.0f}, {140.0f, 140.0f});
  auto& buttonObject = buttonRect.sceneObject();
  auto& buttonImage = buttonObject.AddComponent<engine::Image>();
  buttonImage.color = {0.96f, 0.96f, 0.96f, 0.95f};
  auto& button = buttonObject.AddComponent<engine::Button>();
  Label(buttonObject, "Label", "X", {0.0f, 0.0f}, {140.0f, 140.0f}, 64.0f, true).color = {0.12f, 0.13f, 0.16f,
                                                                                          1.0f};
  button.onClick().Subscribe([this] { Close(); });
  closeButton_ = &button;
  // With a delay of zero or less the button is there from the start; otherwise OnUpdate switches
  // it on.
  buttonObject.SetActive(options_.closeButtonSeconds <= 0);
  RefreshCountdown();
}

bool HouseAdPanel::closeButtonShown() const {
  return closeButton_ && closeButton_->sceneObject().activeSelf();
}

void HouseAdPanel::OnUpdate() {
  if (closing_) return;
  // Real time: an ad runs on even if the game slows its clock.
  elapsed_ += engine::Time::unscaledDeltaTime();
  if (closeButton_ && !closeButton_->sceneObject().activeSelf() && elapsed_ >= options_.closeButtonSeconds) {
    closeButton_->sceneObject().SetActive(true);
  }
  RefreshCountdown();
  // Without closesItself the panel stays open after the countdown ends, until the button or other
  // code closes it.
  if (options_.closesItself && elapsed_ >= options_.displaySeconds) Close();
}

void HouseAdPanel::RefreshCountdown() {
  if (countdown_) {
    // Rounds up, so with 5 s to show and 0.4 s elapsed the 4.6 s left read as 5, and 0 is reached
    // only when the time is fully over. The max keeps an overrun from going negative.
    const int left = static_cast<int>(std::ceil(std::max(0.0, options_.displaySeconds - elapsed_)));
    if (left > 0) {
      countdown_->text = options_.rewarded ? "Reward in " + std::to_string(left) + " s"
                                           : "Ends in " + std::to_string(left) + " s";
    } else {
      countdown_->text = options_.rewarded ? "Reward earned" : "";
    }
  }
}

// Sets closing_ before raising the event, so a subscriber that calls Close again returns at once.
// The reported value is true only when the display time was reached: closing after 3 of 5 seconds
// gives false.
void HouseAdPanel::Close() {
  if (closing_) return;
  closing_ = true;
  // A subscriber may destroy this panel while the event is raised, so the Ref is checked before
  // the object is touched again.
  engine::Ref<HouseAdPanel> self(this);
  closed_.Raise(elapsed_ >= options_.displaySeconds);
  if (self) engine::Destroy(&sceneObject());
}

// After Close the flag is already set and nothing is raised twice. A panel destroyed from
// elsewhere reports here, by the same time rule.
void HouseAdPanel::OnDestroy() {
  if (closing_) return;
  closing_ = true;
  closed_.Raise(elapsed_ >= options_.displaySeconds);
}

}  // namespace sdk
