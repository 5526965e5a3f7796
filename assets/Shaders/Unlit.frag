// Flat colour without lighting: glowing parts, markers, debug shapes.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = vColor * texture(_MainTex, vUv); }
