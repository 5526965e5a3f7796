/*
 * Maps a slot value to the literal text that serves as its store key. Stored entries are found by
 * these texts, so changing one cuts its slot off from data already saved.
 */
#include "game/data/save_id.h"

std::string ToString(SaveID id) {
  // Named values return inside the switch; only an unnamed one, such as 2003, falls through to
  // become "2003".
  switch (id) {
    case SaveID::None:
      return "None";
    case SaveID::Debug:
      return "Debug";
    case SaveID::Score:
      return "Score";
    case SaveID::Level:
      return "Level";
    case SaveID::CurrentLevel:
      return "CurrentLevel";
    case SaveID::SelectedLevel:
      return "SelectedLevel";
    case SaveID::Money:
      return "Money";
    case SaveID::Skin:
      return "Skin";
    case SaveID::HeadSkin:
      return "HeadSkin";
    case SaveID::BodySkin:
      return "BodySkin";
    case SaveID::FootSkin:
      return "FootSkin";
    case SaveID::HeadSkinFlags:
      return "HeadSkinFlags";
    case SaveID::BodySkinFlags:
      return "BodySkinFlags";
    case SaveID::FootSkinFlags:
      return "FootSkinFlags";
  }
  // An enum formats an unnamed value as its number.
  return std::to_string(static_cast<std::int32_t>(id));
}
