#pragma once
namespace engine {
// Registers AudioSource and AudioListener by name, and lets content name clips by resource path
// ("clip": "Sounds/Effects/Coin") and rolloff modes by name ("Linear"); `assets check` decodes
// every .ogg and .wav file.
void RegisterAudioComponents();
}  // namespace engine
