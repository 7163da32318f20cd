#version 300 es
// Fog of war. Each screen point's view ray (_Origin + u _Right + v _Up, along _Direction) meets
// the map plane y = 0; the visibility mask (_Mask, 1 = seen) is read there over the 128 x 128
// map. Hidden space keeps a faint trace of what lies under it inside a slowly drifting veil of
// dark blue haze, so the map's shape stays readable while nothing in it can be made out.
// Blended over the finished picture: alpha is the share of the picture taken away.
precision highp float;

uniform sampler2D _Mask;
uniform sampler2D _Veil;  // tileable cloud pattern
uniform vec4 _Origin;
uniform vec4 _Right;
uniform vec4 _Up;
uniform vec4 _Direction;
uniform vec4 vex_Time;
uniform vec4 vex_ScreenSize;

out vec4 fragColor;

void main() {
    vec2 uv = gl_FragCoord.xy * vex_ScreenSize.zw;
    vec3 start = _Origin.xyz + uv.x * _Right.xyz + uv.y * _Up.xyz;
    vec3 dir = _Direction.xyz;
    float along = abs(dir.y) > 1e-5 ? -start.y / dir.y : 0.0;
    vec2 map = (start + dir * along).xz;
    float seen = texture(_Mask, (map + 64.0) / 128.0).r;
    // Beyond the mask's square nothing is ever seen.
    if (any(greaterThan(abs(map), vec2(64.0)))) seen = 0.0;

    // Open space is left alone: no blending at all where the fog has fully lifted.
    if (seen > 0.996) discard;
    // The veil drifts slowly across the map.
    float veil = texture(_Veil, map * 0.018 + vec2(vex_Time.x * 0.003, vex_Time.x * 0.002)).r;
    vec3 haze = vec3(0.010, 0.016, 0.034) * (0.55 + 0.9 * veil);
    // Fully hidden: a fifth of the picture is left, under the haze.
    const float darkness = 0.8;
    float fog = 1.0 - smoothstep(0.0, 1.0, seen);
    fragColor = vec4(haze / darkness, darkness * fog);
}
