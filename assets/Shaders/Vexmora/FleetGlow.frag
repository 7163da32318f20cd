#version 300 es
// uv.x runs across the strip, uv.y from the engine (0) to the tail (1): hot and narrow at the
// nozzle, soft and fading towards the end, so stacked strips read as one exhaust plume.
precision highp float;
in vec4 v_color;
in vec2 v_uv;

uniform vec4 _Color;

out vec4 fragColor;

void main() {
    float across = 1.0 - abs(v_uv.x * 2.0 - 1.0);
    float along = 1.0 - clamp(v_uv.y, 0.0, 1.0);
    float glow = pow(across, 1.6) * pow(along, 1.3);
    vec4 c = v_color * _Color;
    fragColor = vec4(c.rgb * (0.8 + 0.6 * along), c.a * glow);
}
