#pragma once
// Fixed slots of the preference store; a slot's key is the name of its value ("Level").
#include <cstdint>
#include <string>

enum class SaveID : std::int32_t {
  None = 0,
  Debug = 1,
  Score = 1000,
  Level = 2000,
  CurrentLevel = 2001,
  SelectedLevel = 2002,
  Money = 3000,
  Skin = 4000,
  HeadSkin = 4100,
  BodySkin = 4101,
  FootSkin = 4102,
  HeadSkinFlags = 4200,
  BodySkinFlags = 4201,
  FootSkinFlags = 4202,
};

// The slot's key; a number that names no slot gives its decimal digits.
std::string ToString(SaveID id);
