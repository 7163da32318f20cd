#version 300 es
// Fog of war: one quad over the whole screen, given in clip space, drawn after the scene.
precision highp float;
layout(location = 0) in vec3 a_position;

void main() {
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
