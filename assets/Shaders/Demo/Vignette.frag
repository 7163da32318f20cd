#version 300 es
// Darkens the picture towards its corners: 1 at the centre, 1 - _Strength at the corners.
precision highp float;
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform float _Strength;

out vec4 fragColor;

void main() {
    vec4 c = texture(_MainTex, v_uv);
    float d = length((v_uv - 0.5) * 2.0) / 1.41421356;
    float k = 1.0 - _Strength * smoothstep(0.45, 1.0, d);
    fragColor = vec4(c.rgb * k, 1.0);
}
