#version 300 es
// Fog of war: one quad over the whole screen, given in clip space, drawn after the scene.
// The strategy camera is orthographic, so the map point under a screen point (where its view
// ray _Origin + u _Right + v _Up, along _Direction, meets the plane y = 0) is an affine
// function of the screen: it is worked out at the four corners and interpolated, which costs
// the fragment stage nothing.
precision highp float;
layout(location = 0) in vec3 a_position;

uniform vec4 _Origin;
uniform vec4 _Right;
uniform vec4 _Up;
uniform vec4 _Direction;
uniform vec4 vex_Time;

out vec2 v_map;    // world x, z on the map plane
out vec3 v_waves;  // phases of the veil's three slow waves

void main() {
    vec2 uv = a_position.xy * 0.5 + 0.5;
    vec3 start = _Origin.xyz + uv.x * _Right.xyz + uv.y * _Up.xyz;
    vec3 dir = _Direction.xyz;
    float along = abs(dir.y) > 1e-5 ? -start.y / dir.y : 0.0;
    vec2 map = (start + dir * along).xz;
    v_map = map;
    // Waves 10 to 20 units long running in three directions none of which follows the map's
    // axes, drifting a little every second: the haze never lines up into squares.
    float t = vex_Time.x;
    v_waves = vec3(dot(map, vec2(0.31, 0.17)) + t * 0.05, dot(map, vec2(-0.12, 0.29)) - t * 0.04,
                   dot(map, vec2(0.41, -0.47)) + t * 0.03);
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
