#version 300 es
// Planet bodies share one mesh and one material so every planet is one instanced draw: the
// owner colour rides in the instance tint and the surface seed (0..31, as seed / 31) in its
// alpha; the biome follows from where the planet sits on the map.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;

out vec3 v_normal;
out vec3 v_local;
out vec4 v_tint;
out vec2 v_mapPos;

void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_normal = mat3(a_model) * a_normal;
    v_local = a_position * 2.0;
    v_tint = a_instanceColor;
    v_mapPos = a_model[3].xz;
    gl_Position = vex_ViewProj * world;
}
