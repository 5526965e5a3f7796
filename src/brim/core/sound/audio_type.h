#pragma once

namespace Brim::Core::Sound {

// Only one Music entry is current at a time; sounds and interface sounds overlap freely.
enum class AudioType { Music = 0, Sound = 1, UISound = 2 };

}  // namespace Brim::Core::Sound
