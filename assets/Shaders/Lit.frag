// Low-poly lighting: a sky/ground ambient, one sun with a soft wrap, and its shadow map.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
out vec4 fragColor;

uniform sampler2D _MainTex;
uniform sampler2D _ShadowMap;
uniform vec3 _LightDir;  // the way the light travels
uniform vec3 _LightColor;
uniform vec3 _AmbientSky;
uniform vec3 _AmbientGround;
uniform float _ShadowOn;  // shadow strength, 0 = no shadow map
uniform float _ShadowTexel;

float Shadow(vec3 n) {
  if (_ShadowOn <= 0.0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, -_LightDir), 0.0, 1.0);
  float bias = 0.0012 + 0.004 * slope;
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      float d = texture(_ShadowMap, p.xy + vec2(float(x), float(y)) * _ShadowTexel * 1.2).r;
      lit += p.z - bias > d ? 0.0 : 1.0;
    }
  }
  return mix(1.0, lit / 9.0, _ShadowOn);
}

void main() {
  vec3 n = normalize(vNormal);
  vec4 base = vColor * texture(_MainTex, vUv);
  float ndl = dot(n, -_LightDir);
  float diffuse = clamp(ndl * 0.85 + 0.15, 0.0, 1.0);
  vec3 ambient = mix(_AmbientGround, _AmbientSky, n.y * 0.5 + 0.5);
  float shadow = ndl > 0.0 ? Shadow(n) : mix(1.0, 0.0, _ShadowOn);
  vec3 color = base.rgb * (ambient + _LightColor * diffuse * shadow);
  fragColor = vec4(color, base.a);
}
