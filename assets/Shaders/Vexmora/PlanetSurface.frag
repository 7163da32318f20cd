#version 300 es
// A lit world: continents and seas from layered value noise over the sphere, banded a little
// by latitude, tinted towards the owner's colour so the map reads at a glance.
precision highp float;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_tint;
in vec2 v_mapPos;

uniform vec4 _Color;
uniform float _Seed;   // used when the tint carries no seed (alpha 1 on a lone material)
uniform float _Biome;
uniform vec3 vex_LightDir;
uniform vec3 vex_LightColor;
uniform vec3 vex_Ambient;
uniform vec3 vex_CameraForward;

out vec4 fragColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i + vec3(0, 0, 0)), hash(i + vec3(1, 0, 0)), f.x),
                   mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                   mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

float fbm(vec3 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) {
        v += a * noise(p);
        p *= 2.03;
        a *= 0.5;
    }
    return v;
}

void main() {
    float seed = v_tint.a < 0.999 ? v_tint.a * 31.0 : _Seed;
    float biome = fract(sin(dot(v_mapPos, vec2(0.13, 0.17)) + _Biome) * 0.5 + 0.5);
    vec3 p = v_local * 1.7 + vec3(seed * 3.1, seed * 1.7, seed * 2.3);
    float land = fbm(p);
    float bands = 0.5 + 0.5 * sin(v_local.y * (6.0 + biome * 6.0) + land * 4.0);
    vec3 owner = v_tint.rgb * _Color.rgb;
    vec3 sea = owner * 0.42;
    vec3 ground = mix(owner * 0.85, vec3(0.85, 0.8, 0.7) * owner + owner * 0.35, bands * 0.35);
    float coast = smoothstep(0.45, 0.55, land);
    vec3 base = mix(sea, ground, coast);
    base *= 0.85 + 0.3 * fbm(p * 3.0 + 11.0);

    vec3 l = -vex_LightDir;
    vec3 n = dot(v_normal, v_normal) > 1e-10 ? normalize(v_normal) : l;
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l - vex_CameraForward);
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), 24.0) * 0.24 * (1.0 - coast) : 0.0;
    vec3 color = base * (vex_Ambient + vex_LightColor * ndl) + vec3(spec) * vex_LightColor;
    // A little light of its own keeps the owner colour readable on the night side.
    color += owner * 0.12;
    fragColor = vec4(color, 1.0);
}
