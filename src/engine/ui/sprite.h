#pragma once
// Pictures for images: PNG files by resource path ("Sprites/Coin"), loaded once and shared. A sprite
// is a FileTexture: its size is read at once, its pixels are decoded only for the GPU upload.
#include <string>
#include <string_view>

#include "engine/content/texture.h"

namespace engine {

// Null (with an error naming the path) when the file is missing or not a picture.
TexturePtr LoadSprite(std::string_view resourcePath);

// Lets content name a sprite by resource path in a texture field ("sprite": "Sprites/Coin").
void RegisterSpriteConverter();
// What is wrong with the picture at `resourcePath` when it is loaded and decoded as the game does;
// empty when it is fine.
std::string CheckSprite(std::string_view resourcePath);

}  // namespace engine
