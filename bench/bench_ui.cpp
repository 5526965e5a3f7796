// Interface cost per frame: building a menu's draw batches and hit-testing a touch on it.
//   SKYWHEEL_ASSETS=build/release/assets build/release/bench/bench_ui
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"

namespace {

// A menu-sized screen: a veil, twelve buttons with labels, a title and a few counters.
engine::Canvas& BuildMenu() {
  // Set before the canvas exists, so its rects are laid out against the same 1080 x 1920 that
  // BuildBatches is given later.
  engine::Screen::SetSize(1080, 1920);
  auto& root = engine::CreateObject("Canvas");
  root.AddComponent<engine::RectTransform>();
  auto& canvas = root.AddComponent<engine::Canvas>();
  root.AddComponent<engine::CanvasScaler>();
  auto add = [](engine::SceneObject& parent, const std::string& name, glm::vec2 pos,
                glm::vec2 size) -> engine::SceneObject& {
    auto& o = parent.CreateChild(name);
    // The three middle pairs make pos an offset from the parent's centre, so a label at {0, 0}
    // sits centred on its button.
    o.AddComponent<engine::RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return o;
  };
  add(root, "Veil", {0, 0}, {1080, 1920}).AddComponent<engine::Image>().color = {0, 0, 0, 0.5f};
  // i % 2 picks the column (x -200 or 200) and the integer division i / 2 the row, 200 apart from
  // y -500 to 500. Button 5 lands at x 200, y 2 * 200 - 500 = -100.
  for (int i = 0; i < 12; ++i) {
    auto& b =
        add(root, "Button" + std::to_string(i), {(i % 2) * 400.0f - 200, i / 2 * 200.0f - 500}, {360, 160});
    b.AddComponent<engine::Image>();
    b.AddComponent<engine::Button>();
    auto& label = add(b, "Label", {0, 0}, {340, 140}).AddComponent<engine::TextLabel>();
    label.text = "Button " + std::to_string(i);
    label.fontSize = 48;
    label.alignment = engine::TextAnchor::MiddleCenter;
  }
  for (const char* text : {"Stage 12", "Coins 350", "Level 05", "Settings"}) {
    auto& label = add(root, text, {0, 800}, {900, 120}).AddComponent<engine::TextLabel>();
    label.text = text;
    label.fontSize = 72;
  }
  return canvas;
}

// Times a whole rebuild of the menu's batches. The engine is declared before the menu is built and
// outlives the loop, which the canvas reference relies on.
void BM_MenuBatches(benchmark::State& state) {
  engine::Engine engine;
  engine::Canvas& canvas = BuildMenu();
  std::size_t vertices = 0;
  for (auto _ : state) {
    auto batches = canvas.BuildBatches(1080, 1920);
    // Reset on each pass so the counter reports the vertices of one build, not a sum over the
    // iterations.
    vertices = 0;
    for (auto& b : batches) vertices += b.vertices.size();
    benchmark::DoNotOptimize(batches.data());
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_MenuBatches)->Unit(benchmark::kMicrosecond);

void BM_MenuTouch(benchmark::State& state) {
  engine::Engine engine;
  BuildMenu();
  engine::UiInput input;
  for (auto _ : state) {
    // 340 is 540 - 200 and 460 is 960 - 500: the centre of Button 0 when canvas units are pixels
    // counted from the lower left. Move the buttons and this point must follow.
    input.ProcessPointer(0, {340, 460}, engine::PointerPhase::Began);
    // The release at the same point with the same pointer id ends the press, so the next iteration
    // starts with a new one.
    input.ProcessPointer(0, {340, 460}, engine::PointerPhase::Ended);
  }
}
BENCHMARK(BM_MenuTouch)->Unit(benchmark::kMicrosecond);

}  // namespace
