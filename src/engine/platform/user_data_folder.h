#pragma once
// The per-user data folder as the platform reports it (SDL), for the preference store on
// platforms without a folder rule of their own.
namespace engine {
// Installs the platform's folder as the preference store's provider; call once at start.
void InstallPlatformDataFolder();
}  // namespace engine
