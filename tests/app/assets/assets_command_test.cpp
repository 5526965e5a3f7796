// `skywheel assets check`: every fault of every file, exit 1 on any; the shipped content is clean.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/commands.h"
#include "engine/content/resources.h"
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using testing::HasSubstr;
using testing::Not;

// Runs the assets command in this process on folders the tests build, then checks its exit code
// and what it printed. A typical test fills folder_ through Write, calls Run, and reads out_ and
// err_, which hold the text of the latest call only. The resource root is shared by the whole
// process, so it is saved before each test and put back after it. Damaged fonts, shaders and
// sounds are made from real files found through SKYWHEEL_ASSETS. A second fixture, further down,
// loads shipped prefabs and animations straight through the engine.
class AssetsCommand : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. The
    // folder is not created here; the first Write makes it.
    folder_ = std::filesystem::temp_directory_path() / ("skywheel-check-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    previous_ = engine::Resources::Root();
  }
  void TearDown() override {
    engine::Resources::SetRoot(previous_);
    std::filesystem::remove_all(folder_);
  }
  // The temporary stream closes at the end of its statement, so the file is complete before Run
  // reads it. Opening truncates, which lets a test overwrite a good file with a damaged one.
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((folder_ / file).parent_path());
    std::ofstream(folder_ / file) << text;
  }
  // What the game loads by name with no content file pointing at it: its two scenes and the
  // fonts, so a small folder is a whole one.
  void WriteWhatTheGameLoads() {
    Write("Scenes/Splash.json", R"({"objects": []})");
    Write("Scenes/Main.json", R"({"objects": []})");
    // The fonts are real copies because the check opens them: an empty one is reported as not
    // being a TrueType font.
    for (const char* font : {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf"}) Write(font, Shipped(font));
  }
  // Read in binary so that fonts and pictures keep every byte. SKYWHEEL_ASSETS must be set, as a
  // path cannot be built from a null pointer.
  static std::string Shipped(const std::string& file) {
    std::ifstream in(std::filesystem::path(std::getenv("SKYWHEEL_ASSETS")) / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  int Run(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Mesa keeps a little of what a GL context sets up until the process ends.
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();
#endif
    const int rc = skywheel::RunAssetsCommand(args, {});
#ifdef __SANITIZE_ADDRESS__
    // Closes the span opened before the command: only what this thread allocates in between is
    // left out of the leak report, so leaks in the tests themselves still show.
    __lsan_enable();
#endif
    // Both captures have to end here, since GoogleTest allows only one capture of a stream at a
    // time and the next Run starts new ones.
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return rc;
  }
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::string out_, err_;
};

TEST_F(AssetsCommand, ReportsEveryFaultAndFails) {
  WriteWhatTheGameLoads();
  // The material is a number where a path belongs, and it sits in a child, so the message must
  // give the full route through the JSON down to the field.
  Write("Prefabs/A.json", R"({"children": [{"components": [{"type": "MeshRenderer", "material": 3}]}]})");
  Write("Animations/Bad.json", R"({"asset": "AnimationClip", "curves": [{"property": "localSize.x"}]})");
  Write("Materials/Ok.json", R"({"shader": "Lit"})");
  EXPECT_EQ(Run({"check", folder_.string()}), 1);
  EXPECT_THAT(err_, HasSubstr("Prefabs/A.json: /children/0/components/0/material: "));
  EXPECT_THAT(err_, HasSubstr("Animations/Bad.json: /curves/0/property: "));
  // Four files come from WriteWhatTheGameLoads and three are written above. Only two of the seven
  // are faulty, one fault each.
  EXPECT_THAT(out_, HasSubstr("7 files"));
  EXPECT_THAT(out_, HasSubstr("2 faults"));
}

TEST_F(AssetsCommand, DecodesEverySoundAndChecksTheSoundTable) {
  const char* assets = std::getenv("SKYWHEEL_ASSETS");
  ASSERT_NE(assets, nullptr);
  std::ifstream coin(std::filesystem::path(assets) / "Sounds/Effects/Coin.ogg", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(coin)), std::istreambuf_iterator<char>());
  // A missing or nearly empty Coin.ogg stops the test here, before it is cut up below.
  ASSERT_GT(good.size(), 200u);
  std::string noise(3000, '\0');
  unsigned state = 7;
  // A linear congruential generator with a fixed start gives the same noise on every run. The
  // unsigned product wraps modulo 2^32, and the shift skips the less random low bits: from 7 the
  // state becomes 3429651764, and its bits 16 to 23 give the byte 108.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  Write("Sounds/Effects/Good.ogg", good);
  Write("Sounds/Effects/Noise.ogg", noise);
  // Begins with the marker of an Ogg page but holds no valid stream, so only the start of the
  // message is expected below, not the reason.
  Write("Sounds/Effects/OggNoise.ogg", "OggS" + noise);
  Write("Sounds/Effects/Cut.ogg", good.substr(0, good.size() / 3));
  Write("Sounds/SoundLocalAssets.json", R"({"musicLocalFiles": [],
    "soundLocalFiles": [
      {"audioName": "Coin", "audioClip": "Sounds/Effects/Good"},
      {"audioName": "Coin", "audioClip": "Sounds/Effects/Good"},
      {"audioName": "Gone", "audioClip": "Sounds/Effects/Nowhere"},
      {"audioName": "Loud", "audioClip": "Sounds/Effects/Good", "volume": "max"}]})");
  EXPECT_EQ(Run({"check", folder_.string()}), 1);
  // The table names this clip without its extension, so the text "Good.ogg" could only come from a
  // complaint about the file itself.
  EXPECT_THAT(err_, Not(HasSubstr("Good.ogg")));
  EXPECT_THAT(err_, HasSubstr("Sounds/Effects/Noise.ogg: cannot be decoded: neither OGG Vorbis nor WAV"));
  EXPECT_THAT(err_, HasSubstr("Sounds/Effects/OggNoise.ogg: cannot be decoded: "));
  EXPECT_THAT(err_, HasSubstr("Sounds/Effects/Cut.ogg: cannot be decoded: "));
  EXPECT_THAT(err_, HasSubstr("Sounds/SoundLocalAssets.json: audioName 'Coin' is used twice"));
  EXPECT_THAT(err_, HasSubstr("'Sounds/Effects/Nowhere'"));
  // Indexes count from zero: [3] is the fourth entry, "Loud", whose volume is a text.
  EXPECT_THAT(err_, HasSubstr("soundLocalFiles[3].volume must be a number"));
}

TEST_F(AssetsCommand, PassesACleanFolder) {
  WriteWhatTheGameLoads();
  Write("Prefabs/A.json",
        R"({"name": "A", "components": [{"type": "MeshRenderer", "material": "Materials/Ok"}]})");
  Write("Materials/Ok.json", R"({"shader": "Lit"})");
  EXPECT_EQ(Run({"check", folder_.string()}), 0);
  EXPECT_THAT(out_, HasSubstr("0 faults"));
  // A pass leaves the error stream empty; the count of faults goes to standard output.
  EXPECT_EQ(err_, "");
}

TEST_F(AssetsCommand, RefusesWhatItDoesNotKnow) {
  EXPECT_EQ(Run({"list"}), 1);
  EXPECT_EQ(Run({}), 1);
  // SetUp removed folder_ and nothing was written since, so this path cannot exist.
  EXPECT_EQ(Run({"check", (folder_ / "missing").string()}), 1);
  EXPECT_THAT(err_, HasSubstr("is not a folder"));
}

// Each file damaged as a disk, a download or a careless edit would, in a copy of the shipped
// folder: each is a fault the game would show, and fails the check.
TEST_F(AssetsCommand, LoadsEveryAssetAsTheGameDoes) {
  const char* shipped = std::getenv("SKYWHEEL_ASSETS");
  ASSERT_NE(shipped, nullptr);
  namespace fs = std::filesystem;
  const std::string bold = "Fonts/DejaVuSans-Bold.ttf";
  const std::string font = Shipped(bold);
  const std::string lit = Shipped("Shaders/Lit.frag");
  const std::string coin = Shipped("Sprites/UI/Coin.png");
  // The noise is as long as the real font, so its content and not its size must give it away.
  std::string noise(font.size(), '\0');
  unsigned state = 11;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  struct Case {
    const char* name;
    // The lambdas capture the strings above by reference, so they may only run inside this test.
    std::function<void()> damage;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"empty font", [&] { Write(bold, ""); }, "Fonts/DejaVuSans-Bold.ttf: Not a TrueType font"},
      {"100-byte font", [&] { Write(bold, font.substr(0, 100)); }, "the table directory is cut"},
      {"half a font", [&] { Write(bold, font.substr(0, font.size() / 2)); }, "runs past the end of the file"},
      {"random font", [&] { Write(bold, noise); }, "Fonts/DejaVuSans-Bold.ttf: Not a TrueType font"},
      {"a folder for a font",
       [&] {
         // The file has to go first, because a folder cannot be created where a file stands. The
         // name then exists without being a file, and must still count as missing.
         fs::remove(folder_ / bold);
         fs::create_directories(folder_ / bold);
       },
       "Fonts/DejaVuSans-Bold.ttf: missing"},
      {"half a shader", [&] { Write("Shaders/Lit.frag", lit.substr(0, lit.size() / 2)); },
       "Shaders/Lit: Shader 'Lit' (fragment) does not compile"},
      {"empty vertex stage", [&] { Write("Shaders/UI.vert", ""); }, "Shaders/UI: "},
      {"no scenes", [&] { fs::remove_all(folder_ / "Scenes"); }, "Scenes/Splash.json: missing"},
      {"half a sprite", [&] { Write("Sprites/UI/Coin.png", coin.substr(0, coin.size() / 2)); },
       "Sprites/UI/Coin.png: Not a picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a whole copy, so damage does not add up. The removal is also needed
    // because fs::copy, without an overwrite option, fails on files that already exist.
    fs::remove_all(folder_);
    fs::copy(shipped, folder_, fs::copy_options::recursive);
    c.damage();
    EXPECT_EQ(Run({"check", folder_.string()}), 1);
    EXPECT_THAT(err_, HasSubstr(c.fault));
  }
}

TEST_F(AssetsCommand, SaysWhenShadersCannotBeCompiled) {
  WriteWhatTheGameLoads();
  // This run needs a working GL context. The message is put together after Run returns, so a
  // failure shows the faults of this very call.
  EXPECT_EQ(Run({"check", folder_.string()}), 0) << err_;
  EXPECT_THAT(out_, HasSubstr("shader programs compiled and linked"));
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // a video driver without GL
  // Lacking GL is no fault: the exit code stays 0 and the report says the shaders were skipped.
  // The variable holds for the whole process, so it is cleared right after.
  EXPECT_EQ(Run({"check", folder_.string()}), 0) << err_;
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_THAT(out_, HasSubstr("shaders NOT compiled: no GL context"));
}

TEST_F(AssetsCommand, TheShippedContentHasNoFaults) {
  const char* shipped = std::getenv("SKYWHEEL_ASSETS");
  ASSERT_NE(shipped, nullptr) << "run through ctest, which points SKYWHEEL_ASSETS at the build's assets";
  EXPECT_EQ(Run({"check", shipped}), 0) << err_;
}

}  // namespace

#include "engine/anim/anim_assets.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/register.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "engine/spline/spline_mesh.h"
#include "support/test_world.h"

namespace {

// The shipped course pieces and animations, as the game will use them.
class ShippedContent : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    // The base sets up the world first. The types are registered before any test loads a template,
    // since templates name their components by text.
    TestWorld::SetUp();
    engine::RegisterAnimTypes();
    engine::RegisterSplineTypes();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
  }
};

TEST_F(ShippedContent, ARoadPieceGivesItsRendererAndColliderTheSameBentSurface) {
  const engine::SceneObject* proto = engine::Resources::LoadTemplate("Prefabs/Course/RoadPiece");
  ASSERT_NE(proto, nullptr);
  engine::SceneObject& piece = engine::Instantiate(*proto);
  engine::SceneObject* surface = piece.FindChild("Surface");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->tag(), "Road");
  auto* bent = surface->GetComponent<engine::SplineProfileMesh>();
  // Stops before the mesh is used if either the component or its mesh is absent.
  ASSERT_TRUE(bent && bent->mesh());
  EXPECT_GT(bent->mesh()->triangleCount(), 50u);
  // Renderer and collider must both hold the mesh the spline component made, so that what is drawn
  // and what is hit cannot differ.
  EXPECT_EQ(surface->GetComponent<engine::MeshRenderer>()->mesh, bent->mesh());
  EXPECT_EQ(surface->GetComponent<engine::MeshCollider>()->sharedMesh, bent->mesh());
}

TEST_F(ShippedContent, TheRiderControllerReactsToItsFiveTriggers) {
  auto controller = engine::AnimAssets::LoadController("Animations/Rider/Rider");
  ASSERT_NE(controller, nullptr);
  auto& rider = engine::CreateObject("Rider");
  rider.CreateChild("Body").CreateChild("Head");
  auto& animator = rider.AddComponent<engine::Animator>();
  animator.SetController(controller);
  // The triggers follow one another on the same animator, so each state must be reachable from the
  // one before. With idle2 ahead of idle1, the last row is a real change of state.
  for (const auto& [trigger, state] :
       std::vector<std::pair<std::string, std::string>>{{"get_coin", "GetCoin"},
                                                        {"get_revive", "GetRevive"},
                                                        {"win", "Win"},
                                                        {"idle2", "Idle2"},
                                                        {"idle1", "Idle1"}}) {
    animator.SetTrigger(trigger);
    // One frame must be enough for a trigger to change the state.
    StepFrames(1);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, state) << trigger;
  }
  // A reaction plays once and hands back to the idle.
  animator.SetTrigger("get_coin");
  // The loop ended in Idle1, so this covers the way into the reaction and back; 0.6 s has to
  // outlast both.
  StepSeconds(0.6);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "Idle1");
}

}  // namespace
