#version 300 es
// Engine trails: one batched mesh of strips, already in world space; the colour rides on the
// vertices so every fleet's trail keeps its owner's colour in the one draw.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;

out vec4 v_color;
out vec2 v_uv;

void main() {
    v_color = a_color * a_instanceColor;
    v_uv = a_uv.xy;
    gl_Position = vex_ViewProj * (a_model * vec4(a_position, 1.0));
}
