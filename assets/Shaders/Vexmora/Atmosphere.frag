#version 300 es
// The atmosphere: a shell a little larger than the world, clear where it faces the viewer and
// glowing towards the rim, brighter on the sunlit side, with a thin bright edge where the
// light grazes it.
precision highp float;
in vec3 v_normal;
in vec4 v_tint;

uniform vec4 _Color;
uniform vec3 vex_CameraForward;
uniform vec3 vex_LightDir;

out vec4 fragColor;

void main() {
    vec3 n = normalize(v_normal);
    float facing = clamp(dot(n, -vex_CameraForward), 0.0, 1.0);
    float rim = pow(1.0 - facing, 3.0);
    float lit = clamp(dot(n, -vex_LightDir) * 0.6 + 0.55, 0.15, 1.0);
    float edge = smoothstep(0.75, 0.98, 1.0 - facing);
    vec4 c = _Color * v_tint;
    vec3 glow = mix(c.rgb, vec3(1.0), 0.25 * edge);
    fragColor = vec4(glow * (0.8 + 0.4 * lit), clamp(c.a * (rim * 1.6 + edge * 0.5) * lit, 0.0, 1.0));
}
