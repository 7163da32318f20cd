#version 300 es
// Lambert diffuse plus ambient and a Blinn highlight whose size follows _Smoothness; _Metallic
// tints the highlight with the surface colour and darkens the diffuse part.
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_uv;

uniform vec4 _Color;
uniform float _Smoothness;
uniform float _Metallic;
uniform sampler2D _MainTex;
uniform vec3 vex_LightDir;
uniform vec3 vex_LightColor;
uniform vec3 vex_Ambient;
uniform vec3 vex_CameraForward;

out vec4 fragColor;

void main() {
    vec4 base = _Color * v_color * texture(_MainTex, v_uv.xy);
    vec3 l = -vex_LightDir;
    vec3 n = dot(v_normal, v_normal) > 1e-10 ? normalize(v_normal) : l;
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l - vex_CameraForward);
    float shininess = mix(4.0, 256.0, clamp(_Smoothness, 0.0, 1.0));
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * _Smoothness : 0.0;
    vec3 specColor = mix(vec3(0.04), base.rgb, clamp(_Metallic, 0.0, 1.0));
    vec3 diffuse = base.rgb * (1.0 - 0.8 * clamp(_Metallic, 0.0, 1.0));
    vec3 color = diffuse * (vex_Ambient + vex_LightColor * ndl) + specColor * spec * vex_LightColor;
    fragColor = vec4(color, base.a);
}
