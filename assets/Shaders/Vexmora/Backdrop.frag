#version 300 es
// The nebula far below the map: unlit, so it never competes with the planets. Its dark, slow
// gradients would band in eight bits per channel, so the picture is dithered by a pixel's worth.
precision highp float;
in vec2 v_uv;

uniform vec4 _Color;
uniform sampler2D _MainTex;

out vec4 fragColor;

float Dither(vec2 pixel) { return fract(sin(dot(pixel, vec2(12.9898, 78.233))) * 43758.5453) - 0.5; }

void main() {
    vec3 nebula = (_Color * texture(_MainTex, v_uv)).rgb;
    fragColor = vec4(nebula + vec3(Dither(gl_FragCoord.xy) / 255.0), 1.0);
}
