#version 300 es
// A hexagonal energy shell in the owner's colour: a faint fill, a bright rim and a hex lattice
// that shimmers slowly. "_Strength" fades the whole dome (the last half second of a shield).
precision highp float;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_tint;

uniform vec4 _Color;
uniform float _Strength;
uniform vec3 vex_CameraForward;
uniform vec4 vex_Time;

out vec4 fragColor;

// Distance to the nearest edge of a hexagon cell of a flat hex grid.
float HexEdge(vec2 p) {
    const vec2 s = vec2(1.0, 1.7320508);
    vec4 h = vec4(p, p - vec2(0.5, 1.0)) / s.xyxy;
    vec4 c = floor(h) + 0.5;
    vec4 a = vec4(p - c.xy * s, p - (c.zw + 0.5) * s);
    vec2 q = dot(a.xy, a.xy) < dot(a.zw, a.zw) ? a.xy : a.zw;
    q = abs(q);
    return 0.5 - max(dot(q, s * 0.5), q.x);
}

void main() {
    vec3 n = normalize(v_normal);
    float facing = abs(dot(n, -vex_CameraForward));
    float rim = pow(1.0 - facing, 2.2);
    vec3 d = normalize(v_local);
    vec2 uv = vec2(atan(d.z, d.x) * 2.0, d.y * 5.0);
    float edge = HexEdge(uv * 2.2);
    float lattice = 1.0 - smoothstep(0.0, 0.07, edge);
    float shimmer = 0.75 + 0.25 * sin(vex_Time.x * 3.0 + d.y * 9.0);
    vec4 c = _Color * v_tint;
    float strength = clamp(_Strength, 0.0, 1.0);
    float alpha = (0.16 + 0.55 * rim + 0.4 * lattice * shimmer) * strength * c.a;
    vec3 glow = mix(c.rgb, vec3(1.0), 0.35 * lattice + 0.25 * rim);
    fragColor = vec4(glow, clamp(alpha, 0.0, 1.0));
}
