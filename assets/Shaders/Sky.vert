// The sky over the screen at the far plane, as a grid of cells: drawn after the opaque scene under
// the depth test, so only the pixels nothing covers pay for it. The gradient, the glow round the
// sun and the fog change smoothly with the view direction, so they are worked out at the grid's
// corners and the pixels only blend them; only the sun's small bright disc is per pixel.
uniform mat4 _InvViewProjection;  // rotation only: the sky stays put while the camera moves
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
uniform vec3 _SunDir;  // towards the sun
uniform vec4 _SunColor;
uniform int _SkyColumns;
uniform int _SkyRows;
out vec3 vColor;
out vec3 vDir;
out float vClear;  // how much of the sun's disc shows through the fog
#ifdef HEIGHT_FOG
#include "HeightFogCommon.glsl"
uniform mat4 _InvViewProjectionWorld;  // with the camera's position
#endif
void main() {
  // Two triangles per cell; corner c of the six picks the cell's left/right and bottom/top.
  int cell = gl_VertexID / 6;
  int c = gl_VertexID - cell * 6;
  int dx = (c == 1 || c == 2 || c == 4) ? 1 : 0;
  int dy = (c == 2 || c == 4 || c == 5) ? 1 : 0;
  int column = cell - (cell / _SkyColumns) * _SkyColumns + dx;
  int row = cell / _SkyColumns + dy;
  vec2 p = vec2(float(column) / float(_SkyColumns), float(row) / float(_SkyRows)) * 2.0 - 1.0;
  vec4 far = _InvViewProjection * vec4(p, 1.0, 1.0);
  vec4 near = _InvViewProjection * vec4(p, -1.0, 1.0);
  vDir = far.xyz / far.w - near.xyz / near.w;
  vec3 dir = normalize(vDir);
  float h = dir.y;
  // Up towards the top colour, down towards the bottom one: one curve, its exponent by side.
  bool up = h >= 0.0;
  float k = pow(clamp(abs(h), 0.0, 1.0), up ? 0.55 : 0.6);
  vec3 color = mix(_SkyHorizon.rgb, up ? _SkyTop.rgb : _SkyBottom.rgb, k);
  float sun = max(dot(dir, normalize(_SunDir)), 0.0);
  float sun2 = sun * sun, sun4 = sun2 * sun2;  // sun^8 by squaring
  color += _SunColor.rgb * (sun4 * sun4 * 0.18);
  vClear = 1.0;
#ifdef HEIGHT_FOG
  vec4 farWorld = _InvViewProjectionWorld * vec4(p, 1.0, 1.0);
  float above = HeightFogAbove(farWorld.y / farWorld.w);
  color = HeightFog(color, above, 1.0);
  vClear = 1.0 - HeightFogAmount(above, 1.0);
#endif
  vColor = color;
  gl_Position = vec4(p, 1.0, 1.0);
}
