#version 300 es
// Plain copy of the picture so far (tinted by _Color, white by default).
precision highp float;
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, v_uv) * _Color;
}
