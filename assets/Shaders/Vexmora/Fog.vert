#version 300 es
// Fog of war: a full-screen pass over the strategy camera's picture (quad in clip space).
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_uv;

out vec2 v_uv;

void main() {
    v_uv = a_uv.xy;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
