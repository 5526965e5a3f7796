// Pictures of the roads: each segment template drawn offscreen from a camera above its start,
// with its scenery, the tiles put together in one PNG (docs/roads.png). Given stage numbers, the
// roads of those stages (drawn ones from 9 on) instead of the shipped eight.
//
//   SDL_VIDEODRIVER=offscreen build/release/tools/roads/skywheel_road_shots docs/roads.png
//   SDL_VIDEODRIVER=offscreen build/release/tools/roads/skywheel_road_shots drawn.png 9 50 100 500 1000
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/type_registration.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/math/euler.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/platform_loop.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "game/course/background_controller.h"
#include "game/course/drawn_roads.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"

namespace {

// Draws each road in an engine of its own and pastes the results into one grid, four tiles across.
// main reads the stage numbers, opens one offscreen window that all the Shoot calls share, then
// calls Shoot until it fails or the stages run out. Shoot hands its picture back through `pixels`,
// and main relies on it being exactly one tile in size. Bad arguments exit with 1, failures while
// drawing or writing with 2.
constexpr int kTileWidth = 360;
constexpr int kTileHeight = 640;
constexpr int kColumns = 4;

// `index` into the shipped list, or with `stage` set, that stage's road.
bool Shoot(engine::platform::GlWindow& window, int index, int stage, std::vector<std::uint8_t>& pixels) {
  engine::Engine e;
  engine::Screen::SetSize(kTileWidth, kTileHeight);
  auto& renderer = e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
  skywheel::RegisterAllTypes();
  e.scenes().Register("Roads", [](engine::Scene&) {});
  e.scenes().LoadNow("Roads");
  const auto* list = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
  const auto* scenery = engine::Resources::LoadTemplate("Prefabs/Course/BackgroundController");
  if (!list || !scenery) return false;
  const auto& roads = list->GetComponent<RoadController>()->listRoadLevels;
  const RoadLevel* proto = nullptr;
  // A drawn road has to be laid first, since its template is then loaded by the path the laying
  // returns. `index` becomes stage - 1, so stage 9 gives 8.
  if (stage >= course::kFirstDrawnStage) {
    const auto drawn = course::LayDrawnRoad(stage);
    if (!drawn) return false;
    const auto* made = engine::Resources::LoadTemplate(drawn->resourcePath);
    proto = made ? made->GetComponent<RoadLevel>() : nullptr;
    index = stage - 1;
  } else {
    if (stage > 0) index = stage - 1;
    // This check also ends a run without stage numbers: main keeps raising `index` until it passes
    // the last shipped road.
    if (index >= static_cast<int>(roads.size()) || !roads[index]) return false;
    proto = roads[index].get();
  }
  if (!proto) return false;
  auto* bg = engine::Instantiate(*scenery).GetComponent<BackgroundController>();
  RoadLevel& road = engine::Instantiate(*proto);
  // `index` goes to the scenery as well, so it must already be settled for both kinds of road.
  if (bg) bg->CreateOneBackgoundStage(road, index);
  auto& sun = engine::CreateObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();
  auto& eye = engine::CreateObject("Camera");
  eye.transform().SetPosition({0, 150, -90});
  eye.transform().LookAt({0, -20, 215});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = 62;
  camera.farClipPlane = 900;
  camera.backgroundColor = {0.55f, 0.78f, 0.95f, 1};
  for (int i = 0; i < 3; ++i) {
    engine::platform::PumpEvents(e, &window);
    e.Frame();
  }
  int w = 0, h = 0;
  // Another size counts as failure, because main copies rows of a fixed length and would read
  // outside a smaller picture.
  return renderer.ReadScreen(pixels, w, h) && w == kTileWidth && h == kTileHeight;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> stages;
  // argv[1] is the output, so stages start at argv[2]. atoi gives 0 for plain text, which the
  // check below turns away along with negative numbers.
  for (int i = 2; i < argc; ++i) {
    const int stage = std::atoi(argv[i]);
    if (stage < 1) {
      std::fprintf(stderr, "skywheel_road_shots: '%s' is not a stage number\n", argv[i]);
      return 1;
    }
    stages.push_back(stage);
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: skywheel_road_shots OUTPUT.png [STAGE...]\n");
    return 1;
  }
  std::string error;
  auto window = engine::platform::GlWindow::OpenOffscreen(kTileWidth, kTileHeight, &error);
  if (!window) {
    std::fprintf(stderr, "skywheel_road_shots: no offscreen GL: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> tiles;
  // Without stages the loop has no limit of its own and stops when Shoot returns false. Tiles
  // finished before a failure are still written.
  for (int i = 0; stages.empty() || i < static_cast<int>(stages.size()); ++i) {
    std::vector<std::uint8_t> pixels;
    if (!Shoot(*window, i, stages.empty() ? 0 : stages[static_cast<std::size_t>(i)], pixels)) break;
    tiles.push_back(std::move(pixels));
  }
  if (tiles.empty()) {
    std::fprintf(stderr, "skywheel_road_shots: no road could be drawn\n");
    return 2;
  }
  // Rounds up, so a part-filled row gets its full height: 5 tiles give (5 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(tiles.size()) + kColumns - 1) / kColumns;
  const int gap = 6;
  // Gaps lie only between tiles: 4 * 360 + 3 * 6 = 1458 wide.
  const int width = kColumns * kTileWidth + (kColumns - 1) * gap;
  const int height = rows * kTileHeight + (rows - 1) * gap;
  // Filling with 255 leaves the gaps and any unused cells opaque white.
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 255);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    const int x0 = static_cast<int>(t % kColumns) * (kTileWidth + gap);
    // Rows run bottom-up (as GL reads them), so the first road's row goes last.
    const int row = rows - 1 - static_cast<int>(t / kColumns);
    const int y0 = row * (kTileHeight + gap);
    for (int y = 0; y < kTileHeight; ++y) {
      const auto* src = &tiles[t][static_cast<std::size_t>(y) * kTileWidth * 4];
      auto* dst = &sheet[(static_cast<std::size_t>(y0 + y) * width + x0) * 4];
      std::copy(src, src + kTileWidth * 4, dst);
    }
  }
  if (!engine::WritePng(argv[1], width, height, sheet, &error)) {
    std::fprintf(stderr, "skywheel_road_shots: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s: %zu roads, %dx%d\n", argv[1], tiles.size(), width, height);
  return 0;
}
