/*
 * Makes the interface usable from content: it registers the component types, the sprite converter,
 * file checks for fonts and pictures, and the names of enumeration values. The checks are only
 * stored here and run later, once per file handed to them, adding a line to the fault list for
 * each bad one.
 */
#include "engine/ui/ui_types.h"

#include "engine/content/asset_check.h"
#include "engine/content/json_convert.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"

namespace engine {

void RegisterUiTypes() {
  // Selectable, the base of Button and Toggle, is not registered here itself.
  TypeRegistry::Register<RectTransform>();
  TypeRegistry::Register<Canvas>();
  TypeRegistry::Register<CanvasScaler>();
  TypeRegistry::Register<Image>();
  TypeRegistry::Register<TextLabel>();
  TypeRegistry::Register<Button>();
  TypeRegistry::Register<Toggle>();
  TypeRegistry::Register<SafeAreaTop>();
  RegisterSpriteConverter();
  // Every font and picture must load as the game loads it: a bad one would only show in play.
  for (const char* extension : {".ttf", ".otf"}) {
    // The extension is captured by value; it points to a string literal, so it stays valid after
    // the loop ends.
    AssetChecks::RegisterFileKind(extension, [extension](const std::string& file,
                                                         std::vector<std::string>& faults) {
      // Resource paths carry no extension, so it is cut off: "Fonts/A.ttf" has 11 characters, less
      // 4 leaves "Fonts/A".
      const std::string fault = Font::Check(file.substr(0, file.size() - std::string_view(extension).size()));
      if (!fault.empty()) faults.push_back(file + ": " + fault);
    });
  }
  for (const char* extension : {".png", ".jpg"}) {
    AssetChecks::RegisterFileKind(extension, [extension](const std::string& file,
                                                         std::vector<std::string>& faults) {
      // An empty result means the picture decoded; otherwise the text is the reason, listed after
      // the file name.
      const std::string fault = CheckSprite(file.substr(0, file.size() - std::string_view(extension).size()));
      if (!fault.empty()) faults.push_back(file + ": " + fault);
    });
  }

  // The numbers here and below must equal the enumerators' values, so a changed enumeration needs
  // its table changed too.
  JsonConverters::RegisterEnum(typeid(CanvasRenderMode),
                               {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}});
  JsonConverters::RegisterEnum(typeid(CanvasScaleMode),
                               {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
  JsonConverters::RegisterEnum(typeid(SelectableTransition), {{"None", 0}, {"ColorTint", 1}});
  JsonConverters::RegisterEnum(typeid(FontStyle), {{"Normal", 0}, {"Bold", 1}});
  JsonConverters::RegisterEnum(typeid(TextOverflow), {{"Wrap", 0}, {"Overflow", 1}});
  // Values run row by row, three to a row: MiddleRight is row 1, column 2, so 1 * 3 + 2 = 5.
  JsonConverters::RegisterEnum(typeid(TextAnchor), {{"UpperLeft", 0},
                                                    {"UpperCenter", 1},
                                                    {"UpperRight", 2},
                                                    {"MiddleLeft", 3},
                                                    {"MiddleCenter", 4},
                                                    {"MiddleRight", 5},
                                                    {"LowerLeft", 6},
                                                    {"LowerCenter", 7},
                                                    {"LowerRight", 8}});
}

}  // namespace engine
