#version 300 es
// Glowing station parts; the instance tint is the station's energy colour this frame.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;

out vec3 v_normal;
out vec4 v_color;

void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_normal = mat3(a_model) * a_normal;
    v_color = a_color * a_instanceColor;
    gl_Position = vex_ViewProj * world;
}
