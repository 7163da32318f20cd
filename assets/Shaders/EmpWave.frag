#version 300 es
// The EMP shockwave on a flat quad: a jagged bright front that runs from the centre to the rim
// as "_Progress" goes 0..1, a violet wash behind it and crackling streaks, all fading out.
precision highp float;
in vec2 v_uv;
in vec4 v_tint;

uniform vec4 _Color;
uniform float _Progress;

out vec4 fragColor;

void main() {
    vec2 p = v_uv * 2.0 - 1.0;
    float r = length(p);
    if (r > 1.0) discard;
    float a = clamp(_Progress, 0.0, 1.0);
    float angle = atan(p.y, p.x);
    float front = 1.0 - pow(1.0 - a, 2.6);
    float jag = 0.03 * sin(angle * 23.0 + a * 40.0) + 0.02 * sin(angle * 57.0 - a * 25.0);
    float band = 1.0 - smoothstep(0.0, 0.09, abs(r - front + jag));
    float wash = (1.0 - smoothstep(front - 0.05, front + 0.02, r)) * 0.28;
    float streak = pow(max(0.0, sin(angle * 9.0 + r * 14.0 - a * 18.0)), 14.0) * step(r, front) * 0.6;
    float fade = pow(1.0 - a, 0.7);
    vec4 c = _Color * v_tint;
    float alpha = clamp((band + wash + streak) * fade * c.a, 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, vec3(1.0), band * 0.45), alpha);
}
