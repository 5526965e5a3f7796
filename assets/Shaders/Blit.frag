// A plain copy.
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, vUV); }
