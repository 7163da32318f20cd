#version 300 es
// Station energy: unlit and self-glowing in the owner's colour, hotter towards the centre of
// each lens and brighter still when the colour is pushed past 1 by a firing flash.
precision highp float;
in vec3 v_normal;
in vec4 v_color;

uniform vec4 _Color;
uniform vec3 vex_CameraForward;

out vec4 fragColor;

void main() {
    vec3 glow = (_Color * v_color).rgb;
    vec3 n = dot(v_normal, v_normal) > 1e-10 ? normalize(v_normal) : -vex_CameraForward;
    float facing = abs(dot(n, -vex_CameraForward));
    // The overflow of a flash turns the core white-hot instead of clipping one channel.
    float over = max(max(glow.r, max(glow.g, glow.b)) - 1.0, 0.0);
    vec3 color = glow * (0.75 + 0.35 * facing) + vec3(over * 0.8 + 0.12 * facing * facing);
    fragColor = vec4(min(color, vec3(1.0)), 1.0);
}
