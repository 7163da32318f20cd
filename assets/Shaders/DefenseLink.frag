#version 300 es
// A defense link reads as a channel of energy between two planets: a hot core with a soft
// glow across the ribbon, pulses running along it (offset per link by its phase so the map
// does not throb in unison), and ends that fade into the planets' rims. An emphasised link
// (its planet selected in the defence panel) runs brighter and faster.
precision highp float;
in vec4 v_color;
in vec4 v_link;

uniform vec4 vex_Time;

out vec4 fragColor;

void main() {
    float along = clamp(v_link.x, 0.0, 1.0);
    float across = clamp(abs(v_link.y), 0.0, 1.0);
    float phase = v_link.z;
    float emphasis = clamp(v_link.w, 0.0, 1.0);
    float t = vex_Time.x;

    float core = exp(-across * across * 10.0);
    float glow = 1.0 - across * across;
    float speed = 0.35 + 0.5 * emphasis;
    float wave = fract(along * 3.0 - t * speed + phase);
    float pulse = smoothstep(0.0, 0.18, wave) * (1.0 - smoothstep(0.18, 0.5, wave));
    float ends = smoothstep(0.0, 0.12, along) * smoothstep(0.0, 0.12, 1.0 - along);

    float energy = min(1.0, glow * 0.45 + core * (0.6 + 0.4 * pulse) + pulse * glow * 0.25 * (1.0 + emphasis));
    vec3 hot = mix(v_color.rgb, vec3(1.0), core * (0.35 + 0.25 * emphasis));
    float a = v_color.a * energy * ends;
    // Blended additively (source alpha, one): the alpha is the link's strength.
    fragColor = vec4(hot, a);
}
