#version 300 es
// Brushed station metal: diffuse and ambient light, a tight highlight, fine panel seams and a
// cool rim so the dark hull still reads against deep space.
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_local;

uniform vec4 _Color;
uniform vec3 vex_LightDir;
uniform vec3 vex_LightColor;
uniform vec3 vex_Ambient;
uniform vec3 vex_CameraForward;

out vec4 fragColor;

void main() {
    vec3 base = (_Color * v_color).rgb;
    vec3 l = -vex_LightDir;
    vec3 n = dot(v_normal, v_normal) > 1e-10 ? normalize(v_normal) : l;
    // Culling is off for the open rails: light the side that faces the camera.
    if (dot(n, vex_CameraForward) > 0.0) n = -n;
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l - vex_CameraForward);
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), 48.0) * 0.55 : 0.0;
    // Panel seams every 0.18 units of the station's own space.
    vec3 cell = abs(fract(v_local / 0.18) - 0.5);
    float seam = smoothstep(0.47, 0.5, max(max(cell.x, cell.y), cell.z));
    float rim = pow(1.0 - max(dot(n, -vex_CameraForward), 0.0), 3.0);
    vec3 color = base * (vex_Ambient * 1.4 + vex_LightColor * ndl) * (1.0 - 0.35 * seam);
    color += mix(vec3(0.04), base + 0.1, 0.6) * spec * vex_LightColor;
    color += vec3(0.10, 0.16, 0.24) * rim;
    fragColor = vec4(color, 1.0);
}
