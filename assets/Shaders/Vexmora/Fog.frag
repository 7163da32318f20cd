#version 300 es
// Fog of war. Each screen point's view ray (_Origin + u _Right + v _Up, along _Direction) meets
// the map plane y = 0; the visibility mask (_Mask, 1 = seen) is read there over the 128 x 128
// map. Hidden space keeps a faint trace of what lies under it inside a slowly drifting veil of
// dark blue haze, so the map's shape stays readable while nothing in it can be made out.
precision highp float;
in vec2 v_uv;

uniform sampler2D _MainTex;
uniform sampler2D _Mask;
uniform vec4 _Origin;
uniform vec4 _Right;
uniform vec4 _Up;
uniform vec4 _Direction;
uniform vec4 vex_Time;

out vec4 fragColor;

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float ValueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = Hash(i), b = Hash(i + vec2(1.0, 0.0)), c = Hash(i + vec2(0.0, 1.0)), d = Hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float Veil(vec2 p, float t) {
    float n = ValueNoise(p * 0.09 + vec2(t * 0.011, t * 0.007)) * 0.6;
    n += ValueNoise(p * 0.23 - vec2(t * 0.017, -t * 0.013)) * 0.3;
    n += ValueNoise(p * 0.61 + vec2(-t * 0.02, t * 0.025)) * 0.1;
    return n;
}

void main() {
    vec4 scene = texture(_MainTex, v_uv);
    vec3 start = _Origin.xyz + v_uv.x * _Right.xyz + v_uv.y * _Up.xyz;
    vec3 dir = _Direction.xyz;
    float along = abs(dir.y) > 1e-5 ? -start.y / dir.y : 0.0;
    vec2 map = (start + dir * along).xz;
    float seen = texture(_Mask, (map + 64.0) / 128.0).r;
    // Beyond the mask's square nothing is ever seen.
    if (any(greaterThan(abs(map), vec2(64.0)))) seen = 0.0;

    float veil = Veil(map, vex_Time.x);
    vec3 haze = vec3(0.010, 0.016, 0.034) * (0.55 + 0.9 * veil);
    vec3 hidden = scene.rgb * 0.2 + haze;
    // A soft edge: the last third of the fade is pulled towards the veil a little faster.
    float open = smoothstep(0.0, 1.0, seen);
    fragColor = vec4(mix(hidden, scene.rgb, open), 1.0);
}
