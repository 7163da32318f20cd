#version 300 es
// Fighter hulls: the mesh's mask colour picks hull (r low), trim (r high) and glowing parts
// (g: exhausts and canopy). The owner's colour paints the trim and the glow so fleets read by
// colour at any zoom; a fleet cosmetic ("_SkinAmount" towards "_HullColor" and "_TrimColor")
// repaints hull and trim. Faceted metal: a hard sun glint on the flat panels, a little rim light.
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
uniform vec3 vex_CameraForward;

out vec4 fragColor;

void main() {
    vec3 owner = _Color.rgb * v_tint.rgb;
    float skin = clamp(_SkinAmount, 0.0, 1.0);
    vec3 hull = mix(mix(vec3(0.3, 0.33, 0.38), owner, 0.4), _HullColor.rgb, skin);
    vec3 trim = mix(owner, _TrimColor.rgb, skin);
    float trimMask = smoothstep(0.3, 0.7, v_mask.r);
    vec3 base = mix(hull, trim, trimMask);

    vec3 n = normalize(v_normal);
    vec3 l = -vex_LightDir;
    vec3 view = -vex_CameraForward;
    // Thin wings are seen from both sides: light the side that faces the viewer.
    if (dot(n, view) < 0.0) n = -n;
    float ndl = max(dot(n, l), 0.0);
    float glint = pow(max(dot(n, normalize(l + view)), 0.0), 28.0) * (0.35 + 0.3 * (1.0 - trimMask));
    float rim = pow(1.0 - clamp(dot(n, view), 0.0, 1.0), 2.0) * 0.25;
    vec3 color = base * (vex_Ambient + vex_LightColor * (0.25 + 0.75 * ndl)) + vex_LightColor * glint + owner * rim;
    // Exhausts and canopy burn in the owner's colour, hot towards white.
    color = mix(color, owner * 1.25 + vec3(0.2), v_mask.g);
    fragColor = vec4(color, 1.0);
}
