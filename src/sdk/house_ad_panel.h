#pragma once
// Our own full-screen advertisement, shown by the simulated ad network: a dimmed backdrop over
// the game, a coloured card with a title, and a close button that appears after a while. Headless
// (no one to press close) it closes itself once its display time is over.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"

namespace sdk {

struct HouseAdOptions {
  std::string title = "Skywheel";
  std::string subtitle = "Roll higher. New roads every day!";
  bool rewarded = false;  // a rewarded video pays once it ran for displaySeconds
  double displaySeconds = 5.0;
  double closeButtonSeconds = 2.0;
  bool closesItself = true;
  int colourIndex = 0;  // picks the card's colour
};

class HouseAdPanel : public engine::Behaviour {
 public:
  // Draws above every other canvas.
  static constexpr int kSortingOrder = 30000;

  // A new panel on an object that survives scene loads.
  static HouseAdPanel& Open(const HouseAdOptions& options);

  // Raised once when the panel closes: whether the ad ran for its whole display time.
  engine::Event<bool>& closed() { return closed_; }
  double elapsedSeconds() const { return elapsed_; }
  bool closeButtonShown() const;
  engine::Button* closeButton() const { return closeButton_.get(); }
  const HouseAdOptions& options() const { return options_; }

  // Closes now (the close button, or the network giving up); later calls do nothing.
  void Close();

  void OnUpdate() override;
  // Taken down without a close (a shutdown): still reported as closed, so no one waits for it.
  void OnDestroy() override;

 private:
  void Build();
  void RefreshCountdown();

  HouseAdOptions options_;
  double elapsed_ = 0;
  bool closing_ = false;
  engine::Ref<engine::Button> closeButton_;
  engine::Ref<engine::TextLabel> countdown_;
  engine::Event<bool> closed_;
};

}  // namespace sdk
