#pragma once
// What the content targets need around them: one headless engine with every type registered,
// the source assets as resource root (templates name other templates), and a quiet log.
namespace skywheel_fuzz {
void EnsureWorld();
// Every input starts with an empty log capture, so a long run does not grow without bound.
void QuietLog();
}  // namespace skywheel_fuzz
