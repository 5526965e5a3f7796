// One triangle over the screen at the far plane: drawn after the opaque scene under the depth
// test, so only the pixels nothing covers pay for the sky. View rays are linear across the
// screen, so they are worked out at the corners.
uniform mat4 _InvViewProjection;  // rotation only: the sky stays put while the camera moves
out vec3 vDir;
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
uniform mat4 _InvViewProjectionWorld;  // with the camera's position
out float vAbove;                      // the far plane's height over the fog layer
#endif
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = _InvViewProjection * vec4(p, 1.0, 1.0);
  vec4 near = _InvViewProjection * vec4(p, -1.0, 1.0);
  vDir = far.xyz / far.w - near.xyz / near.w;
#ifdef HEIGHT_FOG
  vec4 farWorld = _InvViewProjectionWorld * vec4(p, 1.0, 1.0);
  vAbove = HeightFogAbove(farWorld.y / farWorld.w);
#endif
  gl_Position = vec4(p, 1.0, 1.0);
}
