/*
 * Forwards static time queries and settings to the TimeState of the current engine; no value is
 * cached here.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace

// Inside a physics step this gives the fixed step, so the same movement code works in both kinds
// of update.
float Time::deltaTime() { return T().inPhysicsStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::realtimeSinceStartup() { return T().realtimeSinceStartup; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::timeScale() { return T().timeScale; }
// Negative scales become 0.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
int Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace engine
