// The game in a web page: the stored preferences are read from IndexedDB first, then the game
// starts on the page's canvas and the browser runs its frames.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/input/haptics.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs_folder.h"
#include "engine/platform/web/web_canvas.h"
#include "engine/platform/web/web_loop.h"
#include "engine/platform/web/web_storage.h"
#include "engine/render/render_system.h"
#include "game/flow/player_view.h"

namespace {

// Where IndexedDB is mounted, and the preference folder inside it.
constexpr const char* kPersistentRoot = "/persist";
constexpr const char* kPrefsFolder = "/persist/skywheel";
// The most pixels the 3D scene is drawn in (SKYWHEEL_PIXEL_BUDGET).
constexpr int kScenePixelBudget = 1000000;

std::unique_ptr<engine::platform::web::WebCanvas> gCanvas;
std::unique_ptr<engine::Engine> gEngine;

// Tells the page (its status line and tests) that frames are running; once for the first frame.
EM_JS(void, skywheel_js_frame, (int frame), {
  var s = Module.skywheel || (Module.skywheel = {});
  s.frames = frame + 1;
  if (frame === 0) {
    s.firstFrameMs = performance.now();
    console.log('skywheel: first frame at ' + s.firstFrameMs.toFixed(0) + ' ms');
    if (Module.onFirstFrame) Module.onFirstFrame();
  }
});

EM_JS(void, skywheel_js_vibrate, (int milliseconds), {
  if (window.skywheelVibrate) window.skywheelVibrate(milliseconds);
});

EM_JS(void, skywheel_js_fail, (const char* message), {
  var text = UTF8ToString(message);
  console.error('skywheel: ' + text);
  if (Module.onFailure) Module.onFailure(text);
});

void Start(bool persistent) {
  // The canvas is multisampled by the browser (see WebCanvas); a second, resolved pass of the
  // renderer's own would only cost time, and WebGL refuses its resolve onto the page.
  setenv("SKYWHEEL_ANTIALIASING", "off", 0);
  // A phone's screen has up to three pixels to the page pixel: the 3D scene is drawn in at most
  // about a 720p frame's pixels and stretched, the interface at the screen's own.
  setenv("SKYWHEEL_PIXEL_BUDGET", std::to_string(kScenePixelBudget).c_str(), 0);
  std::string error;
  gCanvas = engine::platform::web::WebCanvas::Open("#canvas", &error, kScenePixelBudget);
  if (!gCanvas) {
    skywheel_js_fail(error.c_str());
    return;
  }
  engine::EngineOptions eo;
  gEngine = std::make_unique<engine::Engine>(eo);
  engine::platform::web::UpdateScreenSize(*gCanvas);
  gEngine->AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
  engine::Haptics::SetVibrator([](int milliseconds) { skywheel_js_vibrate(milliseconds); });
  // The preference store's folder is the one kept in IndexedDB. When the browser gives no
  // storage it is plain memory: the game plays, and the log says progress lasts for this visit.
  (void)persistent;
  engine::SetPlatformDataFolder([]() -> std::optional<std::filesystem::path> {
    std::error_code ec;
    std::filesystem::create_directories(kPrefsFolder, ec);
    if (ec) return std::nullopt;
    return std::filesystem::path(kPrefsFolder);
  });
  skywheel::CommonOptions options;
  skywheel::InstallGame(*gEngine, options);
  engine::platform::web::WebLoopOptions lo;
  lo.afterFrame = [](int frame) {
    skywheel_js_frame(frame);
    // During a run the back gesture pauses it; elsewhere it leaves the page as usual.
    const PlayerView* player = PlayerView::Instance.get();
    engine::platform::web::TakeBackGesture(player && player->gameState == GameState::Started);
  };
  engine::platform::web::StartWebLoop(*gEngine, *gCanvas, std::move(lo));
}

}  // namespace

extern "C" {
// For the page and tests: one object found by "tag:NAME" or by name (active objects only), as
// JSON: {"found":true,"active":true,"position":[x,y,z]} or {"found":false}; plus the frame count,
// the scene, the pause state, this frame's touches, how often preferences reached storage and how
// many back gestures came to the game.
EMSCRIPTEN_KEEPALIVE const char* skywheel_probe(const char* query) {
  static std::string out;
  out = "{";
  if (gEngine) {
    const std::string q = query ? query : "";
    engine::Scenes& scenes = gEngine->scenes();
    engine::SceneObject* o = q.rfind("tag:", 0) == 0 ? scenes.FindWithTag(q.substr(4)) : scenes.Find(q);
    if (o) {
      const glm::vec3 p = o->transform().position();
      char buf[160];
      std::snprintf(buf, sizeof buf, "\"found\":true,\"active\":%s,\"position\":[%.4f,%.4f,%.4f]",
                    o->activeInHierarchy() ? "true" : "false", p.x, p.y, p.z);
      out += buf;
    } else {
      out += "\"found\":false";
    }
    out += ",\"scene\":\"" + scenes.active().name() + "\"";
    out += ",\"frame\":" + std::to_string(gEngine->time().frameCount);
    out += ",\"screen\":[" + std::to_string(engine::Screen::width()) + "," + std::to_string(engine::Screen::height()) + "]";
    out += ",\"paused\":" + std::string(gEngine->applicationPaused() ? "true" : "false");
    // This frame's touches: finger, phase, pixels (y up).
    out += ",\"touches\":[";
    const auto& touches = engine::Input::touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%s{\"finger\":%d,\"phase\":%d,\"x\":%.1f,\"y\":%.1f}", i ? "," : "",
                    touches[i].fingerId, static_cast<int>(touches[i].phase), touches[i].position.x,
                    touches[i].position.y);
      out += buf;
    }
    out += "]";
  } else {
    out += "\"found\":false,\"frame\":0";
  }
  out += ",\"saves\":" + std::to_string(engine::platform::web::PersistCount());
  out += ",\"backs\":" + std::to_string(engine::platform::web::BackGestures()) + "}";
  return out.c_str();
}
}

int main() {
  // The game starts once stored progress has been read; the runtime stays alive after main.
  engine::platform::web::MountPersistentFolder(kPersistentRoot, Start);
  return 0;
}
