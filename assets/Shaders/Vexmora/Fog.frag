#version 300 es
// Fog of war. The visibility mask (_Mask, 1 = seen) is read at the map point under the pixel
// (v_map, interpolated from the screen's corners). Hidden space keeps a faint trace of what
// lies under it inside a slowly drifting veil of dark blue haze, so the map's shape stays
// readable while nothing in it can be made out. Blended over the finished picture: alpha is
// the share of the picture taken away.
// Software renderers (headless runs) pay for every texture read of every pixel, so the mask is
// the only one: the veil is three sine waves, and open space stops right after that read.
precision highp float;

uniform sampler2D _Mask;

in vec2 v_map;
in vec3 v_waves;

out vec4 fragColor;

void main() {
    // Beyond the mask's square nothing is ever seen (and nothing needs reading).
    float seen = 0.0;
    if (all(lessThanEqual(abs(v_map), vec2(64.0)))) {
        seen = textureLod(_Mask, v_map * (1.0 / 128.0) + 0.5, 0.0).r;
        // Open space is left alone: no blending at all where the fog has fully lifted.
        if (seen > 0.996) discard;
    }
    vec3 s = sin(v_waves);
    float veil = 0.5 + (s.x + s.y + 0.5 * s.z) * 0.2;
    vec3 haze = vec3(0.010, 0.016, 0.034) * (0.55 + 0.9 * veil);
    // Fully hidden: a fifth of the picture is left, under the haze.
    const float darkness = 0.8;
    float fog = 1.0 - smoothstep(0.0, 1.0, seen);
    // The darkened picture is a few grey levels deep; in eight bits its slow gradients (the
    // nebula's, the veil's) would fall into flat patches with stepped edges, and the fog takes
    // away the dither the picture under it had. A pixel's worth of dither on the result breaks
    // the steps up (the haze is never darker than the dither is deep, so nothing clips).
    vec2 p = gl_FragCoord.xy;
    float dither = fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))) - 0.5;
    fragColor = vec4((haze + vec3(dither / 255.0)) / darkness, darkness * fog);
}
