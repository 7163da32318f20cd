#version 300 es
// Defense-link ribbons: one dynamic mesh for every link. uv.x runs along the link (0..1),
// uv.y across it (-1..+1), uv.z is the link's phase and uv.w its emphasis.
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instanceColor;

uniform mat4 vex_ViewProj;

out vec4 v_color;
out vec4 v_link;

void main() {
    v_color = a_color * a_instanceColor;
    v_link = a_uv;
    gl_Position = vex_ViewProj * (a_model * vec4(a_position, 1.0));
}
