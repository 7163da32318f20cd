#version 300 es
// Worlds: every planet is one of four climates chosen by its biome (ocean worlds, continents
// with ice caps, dune deserts, volcanic rock veined with lava), laid out by its seed so no two
// neighbours look alike, lit by the sun with a soft terminator, sea glint and an inner haze.
// The owner's colour paints the whole world so the map still reads at a glance; the climate's
// own palette only shades it.
precision highp float;
in vec3 v_normal;
in vec3 v_local;
in vec3 v_owner;
in vec2 v_world;

uniform vec4 _Color;
uniform vec3 vex_LightDir;
uniform vec3 vex_LightColor;
uniform vec3 vex_Ambient;
uniform vec3 vex_CameraForward;
uniform vec4 vex_Time;
uniform vec4 _RimLightDir;    // the warm rim light, handed over by the game (w unused)
uniform vec4 _RimLightColor;

out vec4 fragColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i + vec3(0, 0, 0)), hash(i + vec3(1, 0, 0)), f.x),
                   mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                   mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

float fbm(vec3 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 5; ++i) {
        v += a * noise(p);
        p = p * 2.03 + vec3(1.7, 9.2, 3.1);
        a *= 0.5;
    }
    return v;
}

// One climate's surface: brightness pattern, palette, wetness (sea glint), glow (lava).
struct Surface {
    float lum;
    vec3 palette;
    float wet;
    float glow;
    float clouds;
};

Surface Ocean(vec3 p, float h, float d) {
    float land = smoothstep(0.6, 0.63, h);
    Surface s;
    s.lum = mix(0.3 + 0.12 * d, 0.8 + 0.15 * d, land);
    s.palette = mix(vec3(0.2, 0.42, 0.85), vec3(0.55, 0.75, 0.45), land);
    s.wet = 1.0 - land;
    s.glow = 0.0;
    s.clouds = 1.0;
    return s;
}

Surface Continents(vec3 p, float h, float d) {
    float land = smoothstep(0.47, 0.51, h);
    float cap = smoothstep(0.72, 0.8, abs(p.z) + 0.12 * (d - 0.5));
    float ridge = 1.0 - abs(2.0 * fbm(p * 4.0 + 3.0) - 1.0);
    Surface s;
    s.lum = mix(0.3 + 0.1 * d, 0.6 + 0.35 * ridge * d, land);
    s.lum = mix(s.lum, 1.05, cap);
    s.palette = mix(mix(vec3(0.2, 0.4, 0.8), vec3(0.45, 0.7, 0.35), land), vec3(0.95), cap);
    s.wet = (1.0 - land) * (1.0 - cap);
    s.glow = 0.0;
    s.clouds = 0.8;
    return s;
}

Surface Desert(vec3 p, float h, float d) {
    float dunes = 0.5 + 0.5 * sin(p.z * 22.0 + d * 9.0 + h * 6.0);
    float canyon = 1.0 - smoothstep(0.0, 0.035, abs(h - 0.5));
    Surface s;
    s.lum = (0.72 + 0.22 * dunes) * (1.0 - 0.55 * canyon) * (0.85 + 0.3 * d);
    s.palette = mix(vec3(0.9, 0.7, 0.45), vec3(0.6, 0.35, 0.25), canyon);
    s.wet = 0.0;
    s.glow = 0.0;
    s.clouds = 0.25;
    return s;
}

Surface Volcanic(vec3 p, vec3 o, float h, float d) {
    float veins = 1.0 - smoothstep(0.0, 0.03, abs(fbm(p * 2.6 + o * 0.9 + 5.0) - 0.5));
    Surface s;
    s.lum = 0.38 + 0.3 * d * d + 0.2 * h;
    s.palette = vec3(0.45, 0.4, 0.4);
    s.wet = 0.0;
    s.glow = veins * (0.6 + 0.4 * sin(vex_Time.x * 1.7 + h * 20.0));
    s.clouds = 0.1;
    return s;
}

Surface Blend(Surface a, Surface b, float t) {
    Surface s;
    s.lum = mix(a.lum, b.lum, t);
    s.palette = mix(a.palette, b.palette, t);
    s.wet = mix(a.wet, b.wet, t);
    s.glow = mix(a.glow, b.glow, t);
    s.clouds = mix(a.clouds, b.clouds, t);
    return s;
}

void main() {
    float seed = v_world.x;
    // The map is seen from above, so the worlds' poles lie along their local z: ice caps and
    // latitude bands show at the rim, not as a blot in the middle of the view.
    // Map biomes cluster around the middle of the noise's range: spread them over the climates.
    float biome = clamp((v_world.y - 0.28) / 0.44, 0.0, 1.0);
    vec3 p = normalize(v_local);
    vec3 o = vec3(seed * 3.1, seed * 1.7, seed * 2.3);
    float h = fbm(p * 1.7 + o);
    float d = fbm(p * 6.0 + o + 7.0);

    float k = biome * 3.0;
    Surface s;
    if (k < 1.0) s = Blend(Ocean(p, h, d), Continents(p, h, d), smoothstep(0.6, 1.0, k));
    else if (k < 2.0) s = Blend(Continents(p, h, d), Desert(p, h, d), smoothstep(1.6, 2.0, k));
    else s = Blend(Desert(p, h, d), Volcanic(p, o, h, d), smoothstep(2.6, 3.0, k));

    vec3 owner = v_owner * _Color.rgb;
    // Unclaimed worlds stay grey so they read as nobody's: the climate tints them least.
    float saturation = max(owner.r, max(owner.g, owner.b)) - min(owner.r, min(owner.g, owner.b));
    float climate = 0.14 * (0.35 + 0.65 * clamp(saturation * 1.5, 0.0, 1.0));
    vec3 albedo = 0.9 * s.lum * mix(owner, s.palette * (0.5 + 0.5 * owner), climate);

    // Clouds drift slowly over the turning world and drop a faint shadow.
    vec3 drift = vec3(vex_Time.x * 0.015, -vex_Time.x * 0.01, 0.0);
    // Stretched along the latitudes, as winds draw them.
    vec3 cp = vec3(p.x * 2.2, p.y * 2.2, p.z * 6.0) + o * 0.7 + drift + 13.0;
    float cloud = smoothstep(0.56, 0.78, fbm(cp + 0.6 * fbm(p * 3.0 + o))) * s.clouds;
    vec3 cloudColor = mix(vec3(0.92), owner, 0.35);
    albedo = mix(albedo * (1.0 - 0.25 * cloud), cloudColor, cloud * 0.55);

    vec3 l = -vex_LightDir;
    vec3 n = dot(v_normal, v_normal) > 1e-10 ? normalize(v_normal) : l;
    float ndl = dot(n, l);
    // Light wraps a little past the terminator, as through an atmosphere.
    float diffuse = clamp((ndl + 0.1) / 1.1, 0.0, 1.0);
    vec3 view = -vex_CameraForward;
    vec3 hv = normalize(l + view);
    float glint = ndl > 0.0 ? pow(max(dot(n, hv), 0.0), 40.0) * 0.45 * s.wet * (1.0 - cloud) : 0.0;
    vec3 color = albedo * (vex_Ambient + vex_LightColor * diffuse) + vec3(glint) * vex_LightColor;

    // The warm rim light catches the limb on its side of the world.
    float limbWarm = 1.0 - clamp(dot(n, view), 0.0, 1.0);
    color += _RimLightColor.rgb * max(dot(n, -_RimLightDir.xyz), 0.0) * pow(limbWarm, 1.5) * 0.9;
    // Haze thickens towards the limb in the owner's colour.
    float limb = 1.0 - clamp(dot(n, view), 0.0, 1.0);
    color += owner * pow(limb, 3.0) * 0.35 * (0.35 + diffuse);
    // Lava glows on the night side too.
    color += vec3(1.0, 0.42, 0.1) * s.glow * (0.9 - 0.4 * diffuse);
    // A little light of its own keeps the owner colour readable on the night side.
    color += owner * 0.1;
    // Soft shoulder instead of a hard clip, so bright owners keep their detail in full sun.
    color = 1.0 - exp(-color * 1.35);
    fragColor = vec4(color, 1.0);
}
