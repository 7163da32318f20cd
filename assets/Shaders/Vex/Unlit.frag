#version 300 es
precision highp float;
in vec4 v_color;
in vec4 v_uv;

uniform vec4 _Color;
uniform sampler2D _MainTex;

out vec4 fragColor;

void main() {
    fragColor = _Color * v_color * texture(_MainTex, v_uv.xy);
}
