#include "engine/ui/ui_types.h"

#include "engine/content/json_convert.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry::Register<RectTransform>();
  TypeRegistry::Register<Canvas>();
  TypeRegistry::Register<CanvasScaler>();
  TypeRegistry::Register<Image>();
  TypeRegistry::Register<TextLabel>();
  TypeRegistry::Register<Button>();
  TypeRegistry::Register<Toggle>();
  TypeRegistry::Register<SafeAreaTop>();
  RegisterSpriteConverter();

  JsonConverters::RegisterEnum(typeid(CanvasRenderMode),
                               {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}});
  JsonConverters::RegisterEnum(typeid(CanvasScaleMode),
                               {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
  JsonConverters::RegisterEnum(typeid(SelectableTransition), {{"None", 0}, {"ColorTint", 1}});
  JsonConverters::RegisterEnum(typeid(FontStyle), {{"Normal", 0}, {"Bold", 1}});
  JsonConverters::RegisterEnum(typeid(TextOverflow), {{"Wrap", 0}, {"Overflow", 1}});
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
