#version 300 es
// Fighter hulls: the mesh's mask colour picks hull (r low), trim (r high) and glowing parts
// (g); the owner's colour paints the trim and the glow so fleets read by colour.
precision highp float;
in vec3 v_normal;
in vec4 v_mask;
in vec4 v_tint;

uniform vec4 _Color;
uniform float _SkinAmount;
uniform vec4 _HullColor;
uniform vec4 _TrimColor;
uniform vec3 vex_LightDir;
uniform vec3 vex_LightColor;
uniform vec3 vex_Ambient;

out vec4 fragColor;

void main() {
    vec3 owner = _Color.rgb * v_tint.rgb;
    vec3 hull = mix(owner * 0.55 + vec3(0.12), _HullColor.rgb, clamp(_SkinAmount, 0.0, 1.0));
    vec3 trim = mix(owner, _TrimColor.rgb, clamp(_SkinAmount, 0.0, 1.0));
    vec3 base = mix(hull, trim, smoothstep(0.3, 0.7, v_mask.r));
    vec3 n = normalize(v_normal);
    float ndl = abs(dot(n, -vex_LightDir));
    vec3 color = base * (vex_Ambient + vex_LightColor * ndl);
    color = mix(color, owner * 1.3 + vec3(0.15), v_mask.g);
    fragColor = vec4(color, 1.0);
}
