// Interface triangles in pixels, origin bottom-left.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 _Projection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = _Projection * vec4(aPosition.xy, 0.0, 1.0);
}
