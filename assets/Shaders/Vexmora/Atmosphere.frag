#version 300 es
// A thin glowing shell: clear where it faces the viewer, bright towards the rim.
precision highp float;
in vec3 v_normal;
in vec4 v_tint;

uniform vec4 _Color;
uniform vec3 vex_CameraForward;

out vec4 fragColor;

void main() {
    vec3 n = normalize(v_normal);
    float facing = abs(dot(n, -vex_CameraForward));
    float rim = pow(1.0 - facing, 2.5);
    vec4 c = _Color * v_tint;
    fragColor = vec4(c.rgb, c.a * rim);
}
