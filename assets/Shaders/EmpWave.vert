#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;

out vec2 v_uv;
out vec4 v_tint;

void main() {
    v_uv = a_uv.xy;
    v_tint = a_instanceColor;
    gl_Position = vex_ViewProj * (a_model * vec4(a_position, 1.0));
}
