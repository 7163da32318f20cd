#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;

out vec3 v_normal;
out vec3 v_local;
out vec4 v_tint;

void main() {
    v_normal = mat3(a_model) * a_normal;
    v_local = a_position;
    v_tint = a_instanceColor;
    gl_Position = vex_ViewProj * (a_model * vec4(a_position, 1.0));
}
