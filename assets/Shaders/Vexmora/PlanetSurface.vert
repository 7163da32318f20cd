#version 300 es
// Planet bodies share one mesh and one material so every planet is one instanced draw. The
// instance tint carries the owner colour, and a negative alpha packs the planet's own "_Seed"
// (in 64ths) and "_Biome" (the fraction); a tint with a plain alpha uses the material's values.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;
uniform float _Seed;
uniform float _Biome;

out vec3 v_normal;
out vec3 v_local;
out vec3 v_owner;
out vec2 v_world;  // seed, biome

void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_normal = mat3(a_model) * a_normal;
    v_local = a_position * 2.0;  // the unit sphere, turning with the planet
    v_owner = a_instanceColor.rgb;
    if (a_instanceColor.a < 0.0) {
        float code = -a_instanceColor.a - 1.0;
        float q = floor(code);
        v_world = vec2(q / 64.0, code - q);
    } else {
        v_world = vec2(_Seed, _Biome);
    }
    gl_Position = vex_ViewProj * world;
}
