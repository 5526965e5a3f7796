// Templates and scene files from JSON: building, references, instantiation, faults with their
// JSON paths, and writing a tree back.
#include "engine/content/template_writer.h"
#include "engine/content/templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_types.h"
#include "engine/content/json_convert.h"
#include "engine/content/resources.h"
#include "engine/core/static_reset.h"
#include "engine/math/euler.h"
#include "support/temp_assets.h"
#include "support/test_world.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Transform;

// Builds object trees, materials and scenes from JSON and checks the results as well as the exact
// fault texts. The fixture registers two test components whose Describe functions tie JSON keys to
// members. Loading goes from JSON through a checked build to a cached prototype that is not live,
// and Instantiate then makes live copies of it. Files and registrations have to be in place before
// a load, because results are cached by path, refusals included. References in the JSON are paths
// between objects, resolved separately for each copy.
enum class Mode { Walk = 0, Roll = 1, Fly = 2 };

// A small component to point references at and to count wake-ups with.
struct Part : engine::Behaviour {
  static void Describe(engine::TypeBuilder& t) {
    t.Name("TestPart");
    t.Field("weight", &Part::weight);
  }
  float weight = 0;
  // Left out of Describe, so it isn't a JSON field. It counts OnCreate calls, which shows whether
  // a component has been woken, and how often.
  int created = 0;
  void OnCreate() override { ++created; }
};

// Has a field of each kind the tests convert: numbers, text, vectors, a rotation, a colour, a
// list, an enum, references and shared assets. A key that Describe doesn't name is refused as an
// unknown field, so a new member needs a line there before a file can set it.
struct Rig : engine::Behaviour {
  static void Describe(engine::TypeBuilder& t) {
    t.Name("TestRig");
    t.Field("speed", &Rig::speed);
    t.Field("count", &Rig::count);
    t.Field("flag", &Rig::flag);
    t.Field("label", &Rig::label);
    t.Field("offset", &Rig::offset);
    t.Field("turn", &Rig::turn);
    t.Field("tint", &Rig::tint);
    t.Field("list", &Rig::list);
    t.Field("mode", &Rig::mode);
    t.Field("target", &Rig::target);
    t.Field("other", &Rig::other);
    t.Field("part", &Rig::part);
    t.Field("path", &Rig::path);
    t.Field("prefab", &Rig::prefab);
    t.Field("material", &Rig::material);
    t.Field("mesh", &Rig::mesh);
    t.Field("table", &Rig::table);
  }
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0.0f};
  glm::quat turn{1, 0, 0, 0};
  glm::vec4 tint{1.0f};
  std::vector<int> list;
  // Written by name in JSON, which works through the names that SetUp registers for this enum.
  Mode mode = Mode::Walk;
  // This and the references after it are object paths in JSON. A reference to a component type,
  // such as part, finds the fitting component on the object named.
  Ref<Transform> target;
  Ref<SceneObject> other;
  Ref<Part> part;
  std::vector<Ref<Transform>> path;
  // Unlike the other references, this one can name another template. It then holds that template's
  // shared prototype and not an object inside the copy.
  Ref<SceneObject> prefab;
  engine::MaterialPtr material;
  engine::MeshPtr mesh;
  engine::DataAssetPtr table;
};

class Templates : public testing_support::TestWorld {
 protected:
  // The base set-up comes first, then the registrations. Without them a file that uses TestPart or
  // TestRig would be refused with an unknown component type.
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterContentTypes();
    engine::TypeRegistry::Register<Part>();
    engine::TypeRegistry::Register<Rig>();
    engine::JsonConverters::RegisterEnum(typeid(Mode), {{"Walk", 0}, {"Roll", 1}, {"Fly", 2}});
  }
  // Holds the files a test writes; the loader finds them by the same path without the extension.
  testing_support::TempAssets assets;
};

// A minimal template with one child, used both as a nested copy and as the target of a template
// reference.
const char* kCoin = R"({"name": "Coin", "tag": "Coin", "children": [{"name": "Body"}]})";

// Uses each Rig field once. Paths start from the file's root, a single dot is the object itself,
// and "../.." climbs from the pedal to the rider. The root's component names objects that are
// listed only later under children, so references can't be resolved until the tree stands. Bonus
// is a copy of the coin with a name and position of its own.
const char* kRider = R"({
  "name": "Rider", "tag": "Unicycle", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "TestRig", "speed": 2.5, "count": 7, "flag": true, "label": "hi",
                  "offset": [1, 2, 3], "turn": [0, 0, 45], "tint": "#ff000080", "list": [1, 2, 3],
                  "mode": "Roll", "target": "Wheel/Pedal", "other": "Seat", "part": {"object": "Seat"},
                  "path": ["Wheel", "Wheel/Pedal", "."], "prefab": {"template": "Prefabs/Coin"},
                  "material": "Materials/Red", "mesh": {"generate": "box", "size": [1, 2, 3]},
                  "table": "Sounds/Table"}],
  "children": [
    {"name": "Wheel", "children": [{"name": "Pedal", "active": false,
                                    "components": [{"type": "TestRig", "other": "../.."}]}]},
    {"name": "Seat", "components": [{"type": "TestPart", "weight": 4, "enabled": false}]},
    {"template": "Prefabs/Coin", "name": "Bonus", "transform": {"position": [0, 5, 0]}}
  ]
})";

TEST_F(Templates, BuildsTheTreeWithFieldsAndReferences) {
  assets.Write("Prefabs/Coin.json", kCoin);
  assets.Write("Prefabs/Rider.json", kRider);
  assets.Write("Materials/Red.json", R"({"shader": "Unlit", "color": [1, 0, 0], "floats": {"_Gloss": 0.5}})");
  assets.Write("Sounds/Table.json", R"({"soundLocalFiles": [{"audioName": "Coin"}]})");
  const SceneObject* proto = engine::Resources::LoadTemplate("Prefabs/Rider");
  ASSERT_NE(proto, nullptr) << (engine::Log::Captured().empty() ? ""
                                                                : engine::Log::Captured().front().message);
  EXPECT_FALSE(proto->live());
  EXPECT_EQ(proto, engine::Resources::LoadTemplate("Prefabs/Rider"));  // cached

  // The prototype stays out of the scene; this makes a live copy, and the checks that follow look
  // at the copy.
  SceneObject& rider = engine::Instantiate(*proto);
  EXPECT_EQ(rider.name(), "Rider");
  EXPECT_EQ(rider.tag(), "Unicycle");
  EXPECT_EQ(rider.layer(), 3);
  EXPECT_NEAR(rider.transform().localPosition().z, 3.0f, 1e-5f);
  EXPECT_NEAR(rider.transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(rider.transform().localScale(), glm::vec3(2.0f));

  auto* rig = rider.GetComponent<Rig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_FLOAT_EQ(rig->speed, 2.5f);
  EXPECT_EQ(rig->count, 7);
  EXPECT_TRUE(rig->flag);
  EXPECT_EQ(rig->label, "hi");
  EXPECT_EQ(rig->offset, glm::vec3(1, 2, 3));
  // The file gives this rotation as Euler degrees while the member is a quaternion, so it is
  // turned back into degrees to compare.
  EXPECT_NEAR(engine::ToEulerDegrees(rig->turn).z, 45.0f, 1e-3f);
  // The last two hex digits of the colour are its alpha: 0x80 is 128, so 128 / 255.
  EXPECT_NEAR(rig->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_THAT(rig->list, testing::ElementsAre(1, 2, 3));
  EXPECT_EQ(rig->mode, Mode::Roll);
  ASSERT_NE(rig->material, nullptr);
  EXPECT_EQ(rig->material->shader(), "Unlit");
  EXPECT_FLOAT_EQ(rig->material->GetFloat("_Gloss"), 0.5f);
  EXPECT_EQ(rig->material, engine::Resources::LoadMaterial("Materials/Red"));  // shared by path
  ASSERT_NE(rig->mesh, nullptr);
  // A box has 6 faces of 2 triangles each, whatever its size.
  EXPECT_EQ(rig->mesh->triangleCount(), 12u);
  ASSERT_NE(rig->table, nullptr);
  EXPECT_EQ(rig->table->path, "Sounds/Table");
  EXPECT_EQ(rig->table->data["soundLocalFiles"][0]["audioName"], "Coin");

  // References point into this copy, not at the prototype.
  SceneObject* pedal = rider.FindChild("Wheel/Pedal");
  SceneObject* seat = rider.FindChild("Seat");
  ASSERT_TRUE(pedal && seat);
  EXPECT_EQ(rig->target.get(), &pedal->transform());
  EXPECT_EQ(rig->other.get(), seat);
  // The file names only the object Seat; the component is picked by the type of the field.
  EXPECT_EQ(rig->part.get(), seat->GetComponent<Part>());
  ASSERT_EQ(rig->path.size(), 3u);
  EXPECT_EQ(rig->path[0].get(), &rider.FindChild("Wheel")->transform());
  EXPECT_EQ(rig->path[2].get(), &rider.transform());
  EXPECT_EQ(pedal->GetComponent<Rig>()->other.get(), &rider);  // "../.." from the pedal
  EXPECT_FALSE(pedal->activeSelf());
  EXPECT_FALSE(seat->GetComponent<Part>()->enabled());
  // A reference to another template is its prototype, which instantiates like any template.
  EXPECT_EQ(rig->prefab.get(), engine::Resources::LoadTemplate("Prefabs/Coin"));
  SceneObject* bonus = rider.FindChild("Bonus");
  ASSERT_NE(bonus, nullptr);
  // The tag and the child Body come from the coin's own file, while the name and position come
  // from the entry in the rider's file.
  EXPECT_EQ(bonus->tag(), "Coin");
  EXPECT_NE(bonus->FindChild("Body"), nullptr);
  EXPECT_EQ(bonus->transform().localPosition(), glm::vec3(0, 5, 0));

  // A second copy has references of its own.
  SceneObject& again = engine::Instantiate(*proto);
  EXPECT_EQ(again.GetComponent<Rig>()->target.get(), &again.FindChild("Wheel/Pedal")->transform());
}

// Compares two written forms instead of two trees: the prototype is written, built again and
// written once more, and both texts must agree. The reference checks after that make sure the
// rebuilt tree points at its own objects.
TEST_F(Templates, WritingATreeAndReadingItBackGivesTheSameTree) {
  assets.Write("Prefabs/Coin.json", kCoin);
  assets.Write("Prefabs/Rider.json", kRider);
  // The rider names this material and the table below, so both files must exist, though their
  // content doesn't matter here.
  assets.Write("Materials/Red.json", R"({"color": [1, 0, 0]})");
  assets.Write("Sounds/Table.json", R"({})");
  const SceneObject* proto = engine::Resources::LoadTemplate("Prefabs/Rider");
  ASSERT_NE(proto, nullptr);
  const nlohmann::json written = engine::TemplateWriter::Write(*proto);
  std::vector<std::string> errors;
  // Builds straight from parsed JSON without going through the resource cache. The second argument
  // is only the name that fault lines begin with.
  auto rebuilt = engine::TemplateLoader::Build(written, "written.json", errors);
  ASSERT_NE(rebuilt, nullptr) << testing::PrintToString(errors);
  // Generated meshes have no path to write, so they come back empty; everything else matches.
  nlohmann::json again = engine::TemplateWriter::Write(*rebuilt);
  EXPECT_EQ(again, written);
  const auto* rig = rebuilt->GetComponent<Rig>();
  EXPECT_EQ(rig->target.get(), &rebuilt->FindChild("Wheel/Pedal")->transform());
  EXPECT_EQ(rig->part.get(), rebuilt->FindChild("Seat")->GetComponent<Part>());
  // References to other templates are written as paths, so they lead back to the same cached
  // prototype.
  EXPECT_EQ(rig->prefab.get(), engine::Resources::LoadTemplate("Prefabs/Coin"));
  EXPECT_EQ(rig->material, engine::Resources::LoadMaterial("Materials/Red"));
}

// Building a prototype must not call OnCreate, or loading a template would already run game code.
// The call comes when the live copy is made, and just once.
TEST_F(Templates, NothingWakesBeforeTheCopyJoinsAScene) {
  assets.Write("Prefabs/Part.json", R"({"name": "P", "components": [{"type": "TestPart"}]})");
  const SceneObject* proto = engine::Resources::LoadTemplate("Prefabs/Part");
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->GetComponent<Part>()->created, 0);
  SceneObject& copy = engine::Instantiate(*proto);
  EXPECT_EQ(copy.GetComponent<Part>()->created, 1);
}

// One faulty file and the line it has to log. The what field also becomes the test's name, so it
// must stay unique after its spaces are replaced.
struct BadFile {
  const char* what;
  const char* json;
  const char* message;  // the whole fault line
};

class TemplateFaults : public Templates, public testing::WithParamInterface<BadFile> {};

TEST_P(TemplateFaults, AreReportedWithFileAndJsonPath) {
  assets.Write("Prefabs/X.json", GetParam().json);
  // A fault anywhere makes the whole load return null; there is no partly built template.
  EXPECT_EQ(engine::Resources::LoadTemplate("Prefabs/X"), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, GetParam().message))
      << "logged: "
      << (engine::Log::Captured().empty() ? "nothing" : engine::Log::Captured().front().message);
  // A rejected file stays rejected without being read again, and never half-exists.
  EXPECT_EQ(engine::Resources::LoadTemplate("Prefabs/X"), nullptr);
}

// The paths in the messages count from zero, so /children/2/components/0/speed is the first
// component of the third child. For a list or vector the path goes down to the element, as in
// /list/1. The last two cases name the template or resource instead, as their faults belong to no
// single place in the JSON.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateFaults,
    testing::Values(
        BadFile{"wrong type",
                R"({"children": [{}, {}, {"components": [{"type": "TestRig", "speed": "fast"}]}]})",
                "Prefabs/X.json: /children/2/components/0/speed: expected a number"},
        BadFile{"unknown component", R"({"components": [{"type": "Nope"}]})",
                "Prefabs/X.json: /components/0/type: unknown component type 'Nope'"},
        BadFile{"unknown field", R"({"components": [{"type": "TestRig", "sped": 1}]})",
                "Prefabs/X.json: /components/0/sped: unknown field 'sped' of TestRig"},
        BadFile{"inside a list", R"({"components": [{"type": "TestRig", "list": [1, 2.5]}]})",
                "Prefabs/X.json: /components/0/list/1: expected a whole number"},
        BadFile{"inside a vector", R"({"transform": {"position": [0, "up", 0]}})",
                "Prefabs/X.json: /transform/position/1: expected a number"},
        BadFile{"missing object", R"({"components": [{"type": "TestRig", "target": "Nowhere"}]})",
                "Prefabs/X.json: /components/0/target: no object at 'Nowhere'"},
        BadFile{"wrong component", R"({"name": "A", "components": [{"type": "TestRig", "part": "."}]})",
                "Prefabs/X.json: /components/0/part: object 'A' has no component that fits this field"},
        BadFile{"unknown enum value", R"({"components": [{"type": "TestRig", "mode": "Swim"}]})",
                "Prefabs/X.json: /components/0/mode: unknown value 'Swim'"},
        BadFile{"unknown key", R"({"nmae": "A"})", "Prefabs/X.json: /nmae: unknown key 'nmae'"},
        BadFile{"override of no copy", R"({"overrides": []})",
                "Prefabs/X.json: /overrides: only a copy of a template has components to override"},
        BadFile{"bad material", R"({"components": [{"type": "TestRig", "material": {"colour": 1}}]})",
                "Prefabs/X.json: /components/0/material/colour: unknown key 'colour'"},
        BadFile{"missing template", R"({"children": [{"template": "Prefabs/Gone"}]})",
                "Prefabs/X.json: /children/0/template: template 'Prefabs/Gone' couldn't be loaded"},
        BadFile{"contains itself", R"({"children": [{"template": "Prefabs/X"}]})",
                "Template 'Prefabs/X' contains itself"},
        BadFile{"not JSON", R"({"name": )", "Resource 'Prefabs/X' is not valid JSON"}),
    [](const testing::TestParamInfo<BadFile>& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "not JSON"
      // becomes "not_JSON".
      std::string name = info.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// The build goes on after a fault, so one load reports all three. The count fault comes before the
// speed fault although the text has them the other way round, because nlohmann::json keeps object
// keys sorted.
TEST_F(Templates, EveryFaultOfAFileIsCollected) {
  std::vector<std::string> errors;
  auto root = engine::TemplateLoader::Build(
      nlohmann::json::parse(
          R"({"components": [{"type": "Nope"}, {"type": "TestRig", "speed": true, "count": 1.5}]})"),
      "F.json", errors);
  EXPECT_EQ(root, nullptr);
  EXPECT_THAT(errors, testing::ElementsAre("F.json: /components/0/type: unknown component type 'Nope'",
                                           "F.json: /components/1/count: expected a whole number",
                                           "F.json: /components/1/speed: expected a number"));
}

TEST_F(Templates, DeepFilesAreRefusedBeforeAnythingWalksThem) {
  std::string deep;
  // Each round opens an object and a list, so the text nests about 40000 levels deep against a
  // limit of 128. Code that calls itself once per level could run out of stack on such a tree, so
  // the depth has to be checked first.
  for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  assets.Write("Prefabs/Deep.json", deep);
  assets.Write("Scenes/Deep.json", R"({"objects": [)" + deep + "]}");
  EXPECT_EQ(engine::Resources::LoadTemplate("Prefabs/Deep"), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Resource 'Prefabs/Deep' is nested deeper than 128 levels"));
  // Lets the scene loader look for a file under Scenes/ by the scene's name. The depth limit must
  // hold on this way in as well as for templates.
  engine::InstallSceneFiles(engine().scenes());
  EXPECT_FALSE(engine().scenes().LoadNow("Deep"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Resource 'Scenes/Deep' is nested deeper than 128 levels"));
}

// A path without a file gives null and an error that contains the full path, so the log tells
// which template was asked for.
TEST_F(Templates, AMissingTemplateIsReportedByName) {
  EXPECT_EQ(engine::Resources::LoadTemplate("Prefabs/Game/Stage/Nothing"), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Prefabs/Game/Stage/Nothing"));
}

TEST_F(Templates, SceneFilesLoadWhenNoBuilderHasTheName) {
  // The camera refers to an object that comes after it in the file, so references are resolved
  // once all objects are built. The leading slash makes the path start at the scene's roots and
  // not at the camera.
  assets.Write("Scenes/Level.json", R"({"objects": [
      {"name": "Camera", "components": [{"type": "TestRig", "other": "/Player/Body"}]},
      {"name": "Player", "children": [{"name": "Body", "components": [{"type": "TestPart"}]}]}]})");
  engine::InstallSceneFiles(engine().scenes());
  ASSERT_TRUE(engine().scenes().LoadNow("Level"));
  SceneObject* camera = engine::Find("Camera");
  SceneObject* body = engine::Find("Player/Body");
  ASSERT_TRUE(camera && body);
  EXPECT_EQ(camera->GetComponent<Rig>()->other.get(), body);
  // Objects of a scene file go live with the load, so OnCreate has run once without any
  // Instantiate.
  EXPECT_EQ(body->GetComponent<Part>()->created, 1);
}

// The first object is valid and only the second is faulty, yet neither may appear: the file is
// checked as a whole before anything joins the scene. A name with no file at all fails to load
// too.
TEST_F(Templates, ABadSceneFileLoadsNothing) {
  assets.Write("Scenes/Broken.json",
               R"({"objects": [{"name": "Fine", "components": [{"type": "TestPart"}]}, {"name": 5}]})");
  engine::InstallSceneFiles(engine().scenes());
  EXPECT_FALSE(engine().scenes().LoadNow("Broken"));
  EXPECT_EQ(engine::Find("Fine"), nullptr);
  EXPECT_TRUE(
      engine::Log::Contains(engine::LogLevel::Error, "Scenes/Broken.json: /objects/1/name: expected a text"));
  EXPECT_FALSE(engine().scenes().LoadNow("Unknown"));
}

TEST_F(Templates, MaterialFilesCarryEveryKindOfParameter) {
  assets.Write("Materials/Fog.json", R"({"shader": "HeightFog", "color": "#336699", "renderQueue": 3000,
      "floats": {"_FogHeight": -120}, "vectors": {"_Band": [1, 2, 3, 4]},
      "matrices": {"_M": [2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1]}})");
  auto m = engine::Resources::LoadMaterial("Materials/Fog");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader(), "HeightFog");
  // In "#336699" the middle pair of digits is green, 0x66 or 102, so the value is 102 / 255 = 0.4.
  EXPECT_NEAR(m->color().g, 0x66 / 255.0f, 1e-6f);
  EXPECT_EQ(m->renderQueue, 3000);
  EXPECT_FLOAT_EQ(m->GetFloat("_FogHeight"), -120.0f);
  EXPECT_EQ(m->GetVector("_Band"), glm::vec4(1, 2, 3, 4));
  // The matrix is diagonal, so this element is 2 whether the sixteen numbers are read by rows or
  // by columns.
  EXPECT_FLOAT_EQ(m->GetMatrix("_M")[1][1], 2.0f);

  assets.Write("Materials/Bad.json", R"({"floats": {"_A": "x"}})");
  // One bad parameter refuses the whole material, just as one bad field refuses a template.
  EXPECT_EQ(engine::Resources::LoadMaterial("Materials/Bad"), nullptr);
  EXPECT_TRUE(
      engine::Log::Contains(engine::LogLevel::Error, "Materials/Bad.json: /floats/_A: expected a number"));
}

TEST_F(Templates, ClearingTheCacheEmptiesReferencesToPrototypes) {
  assets.Write("Prefabs/Coin.json", kCoin);
  // Templates are handed out as const, while the reference takes a pointer that isn't, hence the
  // cast.
  Ref<SceneObject> proto(const_cast<SceneObject*>(engine::Resources::LoadTemplate("Prefabs/Coin")));
  ASSERT_TRUE(proto);
  // Clearing destroys the cached prototypes. A raw pointer from LoadTemplate would dangle after
  // this, whereas a reference turns empty and can be tested.
  engine::Resources::ClearCache();
  EXPECT_FALSE(proto);
}

}  // namespace

namespace {

// Two copies of the same hammer stand side by side and only one has overrides, so a change that
// leaked into the shared template would show in the other. An override picks its component by
// type, on the copy's root or on the child that "object" names.
TEST_F(Templates, ACopyOfATemplateCanOverrideItsComponentsFields) {
  assets.Write("Prefabs/Hammer.json", R"({"name": "Hammer", "components": [{"type": "TestRig", "speed": 1}],
      "children": [{"name": "Head", "components": [{"type": "TestPart", "weight": 1}]}]})");
  assets.Write("Prefabs/Segment.json", R"({"name": "Segment", "children": [
      {"template": "Prefabs/Hammer", "name": "Late", "overrides": [
         {"component": "TestRig", "speed": 2.5, "target": "Late/Head", "other": "./Head"},
         {"object": "Head", "component": "TestPart", "weight": 9, "enabled": false}]},
      {"template": "Prefabs/Hammer", "name": "Early"}]})");
  const SceneObject* proto = engine::Resources::LoadTemplate("Prefabs/Segment");
  ASSERT_NE(proto, nullptr);
  SceneObject& segment = engine::Instantiate(*proto);
  SceneObject* late = segment.FindChild("Late");
  auto* rig = late->GetComponent<Rig>();
  EXPECT_FLOAT_EQ(rig->speed, 2.5f);
  // A reference in an override is a path like any other: from the file's root, or from the object.
  EXPECT_EQ(rig->target.get(), &late->FindChild("Head")->transform());
  // The file says "./Head", which starts at the object that owns the component; "Late/Head" starts
  // at the file's root. Both lead to the same child.
  EXPECT_EQ(rig->other.get(), late->FindChild("Head"));
  EXPECT_FLOAT_EQ(late->FindChild("Head")->GetComponent<Part>()->weight, 9.0f);
  EXPECT_FALSE(late->FindChild("Head")->GetComponent<Part>()->enabled());
  EXPECT_FLOAT_EQ(segment.FindChild("Early")->GetComponent<Rig>()->speed,
                  1.0f);  // the template itself is untouched
}

}  // namespace

namespace {

TEST_F(Templates, MadeContentLoadsLikeAFileUntilItIsReplacedOrRemoved) {
  using engine::Resources;
  // The file is written first and stays there throughout, so the name shows which source won: Coin
  // from the made content, FromFile from the file.
  assets.Write("Generated/Coin.json", R"({"name": "FromFile"})");
  Resources::SetMadeJson("Generated/Coin", nlohmann::json::parse(kCoin));
  // It comes before a file of the same path, and other templates use it by its path.
  Ref<SceneObject> coin(const_cast<SceneObject*>(Resources::LoadTemplate("Generated/Coin")));
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->name(), "Coin");
  assets.Write("Prefabs/Purse.json", R"({"name": "Purse", "children": [{"template": "Generated/Coin"}]})");
  const SceneObject* purse = Resources::LoadTemplate("Prefabs/Purse");
  ASSERT_NE(purse, nullptr);
  EXPECT_NE(purse->FindChild("Coin/Body"), nullptr);

  // Replaced: the template is built afresh from the new content (and a refused one is tried again).
  Resources::SetMadeJson("Generated/Coin", nlohmann::json::parse(R"({"name": 5})"));
  // Setting new content destroys the prototype built from the old, so references to it turn empty
  // at once, before the next load.
  EXPECT_FALSE(coin);
  // The text is valid JSON but a name must be text, so the build refuses it. There is no falling
  // back to the file while made content exists for the path.
  EXPECT_EQ(Resources::LoadTemplate("Generated/Coin"), nullptr);
  Resources::SetMadeJson("Generated/Coin", nlohmann::json::parse(R"({"name": "Gem"})"));
  // A refusal is normally remembered for its path. Setting the content again has to drop that
  // memory, or this load would still return null.
  ASSERT_NE(Resources::LoadTemplate("Generated/Coin"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Generated/Coin")->name(), "Gem");

  // Removed: the file of that path shows again. A clearing of the caches keeps what was made...
  Resources::RemoveMadeJson("Generated/Coin");
  ASSERT_NE(Resources::LoadTemplate("Generated/Coin"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Generated/Coin")->name(), "FromFile");
  Resources::SetMadeJson("Generated/Gem", nlohmann::json::parse(R"({"name": "Gem"})"));
  // Only built results are dropped here. The made JSON itself is kept, so the next load builds the
  // template from it again.
  Resources::ClearCache();
  EXPECT_NE(Resources::LoadTemplate("Generated/Gem"), nullptr);
  // ...and a fresh engine starts without it.
  engine::StaticResets::RunAll();
  // No file stands behind this path, so once the reset has dropped the made content nothing is
  // left to load.
  EXPECT_EQ(Resources::LoadTemplate("Generated/Gem"), nullptr);
}

}  // namespace
