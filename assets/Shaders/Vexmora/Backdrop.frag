#version 300 es
// The nebula far below the map: unlit, so it never competes with the planets.
precision highp float;
in vec2 v_uv;

uniform vec4 _Color;
uniform sampler2D _MainTex;

out vec4 fragColor;

void main() {
    fragColor = vec4((_Color * texture(_MainTex, v_uv)).rgb, 1.0);
}
