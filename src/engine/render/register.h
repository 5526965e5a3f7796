#pragma once
namespace engine {
// Registers the renderer's components (Camera, MeshRenderer, Light, ParticleSystem) by name.
void RegisterRenderComponents();
}  // namespace engine
