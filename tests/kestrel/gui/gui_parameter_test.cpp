// The loosely typed parameter list.
#include <gtest/gtest.h>

#include "gui_test_support.h"

namespace gui_testing {
namespace {

// One list holding six kinds of value is read back by index through the getter for each kind, and
// four further lists without an integer at index 0 show the logged fallback.
class GuiParameterTest : public GuiWorld {};

TEST_F(GuiParameterTest, ReadingTheWrongKindLogsAndGivesTheDefault) {
  engine::TextLabel& label = engine::CreateObject("L").AddComponent<engine::TextLabel>();
  const GUIParameter p{100, true, 0.5, glm::vec3(1, 2, 3), "coins", &label};
  EXPECT_EQ(p.size(), 6u);
  EXPECT_EQ(p.GetInt(0), 100);
  EXPECT_TRUE(p.GetBool(1));
  EXPECT_EQ(p.GetFloat(2), 0.5f);
  EXPECT_EQ(p.GetVector3(3), glm::vec3(1, 2, 3));
  EXPECT_EQ(p.GetText(4), "coins");
  EXPECT_EQ(p.GetLabel(5), &label);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);

  // An empty list takes the same way out as a wrong kind: the result is 0 and the error names the
  // index. Nothing is converted, so true, 2.5 and even the text "100" do not count as integers.
  for (const GUIParameter& bad : {GUIParameter{}, GUIParameter{true}, GUIParameter{2.5f}, GUIParameter{"100"}}) {
    engine::Log::ClearCapture();
    EXPECT_EQ(bad.GetInt(0), 0);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "GUI parameter 0: expected an integer"));
  }
  engine::DestroyImmediate(&label.sceneObject());
  EXPECT_EQ(p.GetLabel(5), nullptr);  // a destroyed label reads as none
}

}  // namespace
}  // namespace gui_testing
