/*
 * Holds the GLSL text of the renderer's programs and assembles it into compilable sources. Mesh
 * programs are joined from an instance-loading part, WorldPosition and a main, so one main serves
 * instances fed as attributes or read from a texture. The accessors hand out views of static text,
 * and ComposeShader puts the dialect's preamble and the shared frame block ahead of a body, which
 * relies on both. Scene colours are computed in linear light and encoded by LinearToSrgb at the
 * end of the fragment stage; the stretch and overlay stages pass theirs on unconverted.
 */
#include "engine/render/detail/GlShaders.h"

#include "engine/render/ViewFade.h"

namespace engine::detail {
namespace {

// Everything that lights, fogs or projects reads the same block (std140, bound to point 0
// by the program, never by a layout qualifier, which WebGL2 lacks). The CPU side mirrors it
// in FrameBlock (GlRenderer.cpp); keep the two in step.
constexpr std::string_view kCommon = R"GLSL(
layout(std140) uniform Frame {
  mat4 uViewProjection;
  mat4 uLightViewProjection;
  mat4 uInverseViewProjection;
  vec4 uCameraPosition;   // xyz metres
  vec4 uCameraRight;      // xyz unit
  vec4 uCameraUp;         // xyz unit
  vec4 uLightDirection;   // xyz unit, toward the light; w: shadow strength 0 to 1
  vec4 uLightColor;       // rgb linear, times intensity
  vec4 uAmbientSky;       // rgb linear, times intensity: light from straight above
  vec4 uAmbientGround;    // rgb linear, times intensity: light from straight below
  vec4 uFogColor;         // rgb linear
  vec4 uFog;              // x start, y end (metres from the eye), z strength 0 to 1
  vec4 uSkyZenith;        // rgb linear
  vec4 uSkyHorizon;       // rgb linear
  vec4 uShadow;           // x texel (uv), y normal offset (metres), z fade start, w fade end
  vec4 uViewport;         // xy the window's size in pixels; z shadow taps a pixel (1 or 4)
};

vec3 LinearToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

vec3 Fogged(vec3 color, vec3 world) {
  float d = distance(world, uCameraPosition.xyz);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  return mix(color, uFogColor.rgb, f * f * (3.0 - 2.0 * f) * uFog.z);
}
)GLSL";

// A mesh instance's world matrix (three rows) and colour, as instance attributes. Each
// vertex shader's main starts with LoadInstance(), which has nothing to do here.
constexpr std::string_view kInstanceAttributes = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;   // the instance's world matrix, three rows
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;

void LoadInstance() {}
)GLSL";

// The same, drawn without instancing from a mesh laid down many times over: each vertex
// says which copy it belongs to, and the instance is read from a texture of four texels an
// instance (the rows, then the colour), 256 instances a row, from uFirst on.
constexpr std::string_view kInstancesFetched = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCopy;
uniform highp sampler2D uInstances;
uniform int uFirst;
vec4 aRow0, aRow1, aRow2, aColor;

void LoadInstance() {
  int i = uFirst + int(aCopy);
  ivec2 at = ivec2((i & 255) * 4, i >> 8);
  aRow0 = texelFetch(uInstances, at, 0);
  aRow1 = texelFetch(uInstances, at + ivec2(1, 0), 0);
  aRow2 = texelFetch(uInstances, at + ivec2(2, 0), 0);
  aColor = texelFetch(uInstances, at + ivec2(3, 0), 0);
}
)GLSL";

// Works after either instance part, since both name the rows aRow0 to aRow2. In the fetched
// variant the rows hold nothing until LoadInstance has run, so main calls that first. Each row
// keeps its translation in w, which the point's w of 1 adds: a row (2, 0, 0, 5) takes x = 3 to 11.
constexpr std::string_view kWorldPosition = R"GLSL(
vec3 WorldPosition() {
  vec4 p = vec4(aPosition, 1.0);
  return vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
}
)GLSL";

// The instance colour's alpha packs the flags in its low two bits and the fade above them,
// in the levels ViewFade writes: the shader divides by that count.
static_assert(view_fade::kFadeLevels == 15, "the opaque vertex shader reads a fade of 15 levels");
// The added 0.5 keeps an alpha that arrives slightly low from being cut to the integer below. An
// alpha of 30 gives flags 30 & 3 = 2 and level 30 >> 2 = 7, a fade of 7/15. The cofactor matrix
// needs no division by the determinant, so a box flattened to zero on one axis causes no divide by
// zero. It does change lengths (a scale of (2, 1, 1) gives factors (1, 2, 2)), which is why the
// fragment stage normalizes.
constexpr std::string_view kOpaqueVertex = R"GLSL(
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
flat out int vFlags;
flat out float vFade;

void main() {
  LoadInstance();
  vWorld = WorldPosition();
  // The cofactor matrix turns normals the way the inverse transpose does, so stretched
  // boxes stay lit right; a mirroring matrix flips them back out.
  vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
  vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
  vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float handed = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
  vNormal = cofactor * aNormal * handed;
  vColor = aColor.rgb;
  int styleBits = int(aColor.a + 0.5);
  vFlags = styleBits & 3;
  vFade = float(styleBits >> 2) / 15.0;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)GLSL";

// Flag bit 1 lets an instance receive shadows and bit 2 leaves it unlit, though still fogged. A
// fade of 0.5 drops the dither values 0 to 7, half the pixels; a fade of 1 drops every pixel, as
// the largest threshold is 15.5/16. Shadow strength scales only the blocked share of the light:
// strength 0.8 with a reach of 0.25 leaves 1 - 0.8 × 0.75 = 0.4. Surfaces turned away from the
// light skip the map lookup, having no direct light to lose.
constexpr std::string_view kOpaqueFragment = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
flat in int vFlags;
flat in float vFade;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// A 4 × 4 ordered dither: a faded instance leaves out the share vFade of its pixels in a
// fixed screen pattern, so that what stands behind it shows through with depth kept right.
const float kDither[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                    3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);

// The share of the light that reaches `world`, from four filtered taps around it (each tap
// compares four texels and blends them, so the edge is a soft ramp about three texels
// wide), or from one where the tier asks for one. Outside the map everything is lit: the
// lookup is clamped here, not by the texture's border.
float LightReaching(vec3 world, vec3 normal) {
  vec3 p = world + normal * uShadow.y;
  vec4 lp = uLightViewProjection * vec4(p, 1.0);
  vec3 uvz = lp.xyz / lp.w * 0.5 + 0.5;
  if (uvz.x <= 0.0 || uvz.x >= 1.0 || uvz.y <= 0.0 || uvz.y >= 1.0 || uvz.z >= 1.0) return 1.0;
  if (uViewport.z < 2.0) return texture(uShadowMap, uvz);
  float d = 0.75 * uShadow.x;
  float sum = texture(uShadowMap, vec3(uvz.xy + vec2(-d, -d), uvz.z));
  sum += texture(uShadowMap, vec3(uvz.xy + vec2(d, -d), uvz.z));
  sum += texture(uShadowMap, vec3(uvz.xy + vec2(-d, d), uvz.z));
  sum += texture(uShadowMap, vec3(uvz.xy + vec2(d, d), uvz.z));
  return sum * 0.25;
}

void main() {
  if (vFade > 0.0) {
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    if ((kDither[cell.y * 4 + cell.x] + 0.5) / 16.0 < vFade) discard;
  }
  vec3 color = vColor;
  if ((vFlags & 2) == 0) {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, uLightDirection.xyz), 0.0);
    float light = ndl;
    if ((vFlags & 1) != 0 && uLightDirection.w > 0.0 && ndl > 0.0) {
      float reach = LightReaching(vWorld, n);
      float d = distance(vWorld, uCameraPosition.xyz);
      reach = mix(reach, 1.0, smoothstep(uShadow.z, uShadow.w, d));
      light *= 1.0 - uLightDirection.w * (1.0 - reach);
    }
    vec3 ambient = mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
    color = vColor * (ambient + uLightColor.rgb * light);
  }
  fragColor = vec4(LinearToSrgb(Fogged(color, vWorld)), 1.0);
}
)GLSL";

// Projects with the same matrix LightReaching looks up with, so the depths stored here and those
// compared there agree. The fade is not read, so an instance drawn here casts its whole shadow
// however faded it is.
constexpr std::string_view kShadowVertex = R"GLSL(
void main() {
  LoadInstance();
  gl_Position = uLightViewProjection * vec4(WorldPosition(), 1.0);
}
)GLSL";

// Declares no colour output: the pass yields depth alone, which the rasteriser supplies without
// help from the shader.
constexpr std::string_view kShadowFragment = R"GLSL(
void main() {}
)GLSL";

// The scene's picture stretched over the window's framebuffer, filtered: one triangle over
// the whole screen.
constexpr std::string_view kStretchVertex = R"GLSL(
out vec2 vUv;
void main() {
  vUv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The triangle's uv corners are (0, 0), (2, 0) and (0, 2), so the part inside the screen spans
// exactly 0 to 1. The colour is copied as it is because the scene's stages have already encoded
// it; encoding twice would wash it out.
constexpr std::string_view kStretchFragment = R"GLSL(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)GLSL";

// With z equal to w the depth comes out as exactly 1.0. Against a buffer cleared to 1 that passes
// a less-or-equal test but fails a strict less.
constexpr std::string_view kSkyVertex = R"GLSL(
out vec2 vNdc;
void main() {
  // One triangle over the whole screen, at the far plane.
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = corner * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)GLSL";

constexpr std::string_view kSkyFragment = R"GLSL(
in vec2 vNdc;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 sky;
  if (dir.y >= 0.0) {
    sky = mix(uSkyHorizon.rgb, uSkyZenith.rgb, pow(dir.y, 0.55));
  } else {
    sky = mix(uSkyHorizon.rgb, uFogColor.rgb, smoothstep(0.0, -0.15, dir.y));
  }
  float sun = max(dot(dir, uLightDirection.xyz), 0.0);
  sky += uLightColor.rgb * (0.12 * pow(sun, 16.0) + 2.0 * smoothstep(0.9994, 0.9997, sun));
  fragColor = vec4(LinearToSrgb(sky), 1.0);
}
)GLSL";

// Camera-facing quads and glyphs in the world: each instance is a centre and two half
// axes, so the CPU decides which way a quad faces.
constexpr std::string_view kSpriteVertex = R"GLSL(
layout(location = 0) in vec4 aCenter;  // xyz metres; w: shape (0 solid, 1 soft disc, 2 glyph)
layout(location = 1) in vec4 aAxisU;   // xyz half width along the quad's right; w: 1 fogged, 0 not
layout(location = 2) in vec4 aAxisV;   // xyz half height along the quad's up
layout(location = 3) in vec4 aUv;      // atlas uv at the quad's -U -V corner (xy) and +U +V corner (zw)
layout(location = 4) in vec4 aColor;   // rgb linear, a opacity
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out int vShape;
flat out float vFog;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vLocal = corner * 2.0 - 1.0;
  vFog = aAxisU.w;
  vUv = mix(aUv.xy, aUv.zw, corner);
  vColor = aColor;
  vShape = int(aCenter.w + 0.5);
  vWorld = aCenter.xyz + aAxisU.xyz * vLocal.x + aAxisV.xyz * vLocal.y;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)GLSL";

// The soft disc is solid to 0.3 of the half size, half opaque at 0.65 and empty from 1, so the
// quad's corners are discarded. The output needs a blend of one and one minus source alpha. Alpha
// multiplies the encoded colour, so blending happens on sRGB values.
constexpr std::string_view kSpriteFragment = R"GLSL(
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
flat in int vShape;
flat in float vFog;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float alpha = 1.0;
  vec3 shade = vec3(1.0);
  if (vShape == 1) {
    // A full core that fades out toward the rim, a little darker underneath.
    alpha = 1.0 - smoothstep(0.3, 1.0, length(vLocal));
    shade = vec3(mix(0.8, 1.0, vLocal.y * 0.5 + 0.5));
  } else if (vShape == 2) {
    alpha = texture(uAtlas, vUv).r;
  }
  alpha *= vColor.a;
  if (alpha <= 0.002) discard;
  // Premultiplied, so puffs and glyphs blend in any order without dark fringes.
  vec3 color = vColor.rgb * shade;
  if (vFog > 0.5) color = Fogged(color, vWorld);
  fragColor = vec4(LinearToSrgb(color) * alpha, alpha);
}
)GLSL";

// The 2D overlay, in pixels with y up from the bottom left; rounded rectangles are cut by
// their distance to the corner, with a one-pixel soft edge.
constexpr std::string_view kOverlayVertex = R"GLSL(
layout(location = 0) in vec4 aRect;    // x y w h, pixels
layout(location = 1) in vec4 aUv;      // atlas uv at the rectangle's min (xy) and max (zw) corners
layout(location = 2) in vec4 aColor;   // sRGB, straight alpha
layout(location = 3) in vec4 aStyle;   // x corner radius (pixels), y 1 for atlas coverage
out vec2 vPixel;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vRect;
flat out vec4 vStyle;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vPixel = aRect.xy + corner * aRect.zw;
  vUv = mix(aUv.xy, aUv.zw, corner);
  vColor = aColor;
  vRect = aRect;
  vStyle = aStyle;
  gl_Position = vec4(vPixel / uViewport.xy * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The radius is held to half the shorter side, so an oversized one gives a pill. In a 100 × 40
// rectangle with radius 10, a pixel (47, 17) from the centre has q = (7, 7) and d of about -0.1,
// hence a coverage of 0.6. A radius of 0 skips the cut and leaves the edges hard.
constexpr std::string_view kOverlayFragment = R"GLSL(
in vec2 vPixel;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vRect;
flat in vec4 vStyle;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float alpha = vColor.a;
  if (vStyle.y > 0.5) {
    alpha *= texture(uAtlas, vUv).r;
  }
  float radius = min(vStyle.x, 0.5 * min(vRect.z, vRect.w));
  if (radius > 0.0) {
    vec2 halfSize = 0.5 * vRect.zw;
    vec2 q = abs(vPixel - (vRect.xy + halfSize)) - (halfSize - radius);
    float d = length(max(q, 0.0)) - radius;
    alpha *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (alpha <= 0.002) discard;
  fragColor = vec4(vColor.rgb * alpha, alpha);
}
)GLSL";

}  // namespace

// GLSL wants the version directive before any other code, so this text must come first. The views
// point at string literals and stay valid for the whole run.
std::string_view ShaderPreamble(GlDialect dialect) {
  if (dialect == GlDialect::Es30) {
    // ES has no default precision for floats in a fragment stage, nor for shadow samplers, so
    // bodies using them would not compile without these lines. Plain sampler2D would otherwise
    // default to lowp.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  }
  // Desktop GLSL needs no precision lines. Version 3.30 is also the first to accept the layout
  // locations on vertex inputs that the bodies use.
  return "#version 330 core\n";
}

// Appends the parts in order with no separator. The GLSL literals here begin and end with a line
// break, so neighbours cannot run together on one line.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// The body must carry no version line and must not redeclare a name from kCommon, which goes into
// every stage, even one that uses nothing from it. The result is a copy and does not depend on
// `body` staying alive.
std::string ComposeShader(GlDialect dialect, std::string_view body) {
  std::string text(ShaderPreamble(dialect));
  text.append(kCommon);
  text.append(body);
  return text;
}

// ShaderSource holds only views, so the joined strings are static: with locals, `vertex` would
// dangle after the return. The first call builds both variants, whichever was asked for, and later
// calls reuse them.
const ShaderSource& OpaqueShader(bool fetched) {
  static const std::string instanced = Joined({kInstanceAttributes, kWorldPosition, kOpaqueVertex});
  static const std::string pulled = Joined({kInstancesFetched, kWorldPosition, kOpaqueVertex});
  // The order must match the index below: 0 for attributes, 1 for fetched. Both share one fragment
  // stage, as the vertex outputs are the same.
  static const ShaderSource sources[2] = {{"opaque", instanced, kOpaqueFragment},
                                          {"opaque (fetched instances)", pulled, kOpaqueFragment}};
  return sources[fetched ? 1 : 0];
}
// Built and kept like OpaqueShader. `fetched` must agree with the vertex layout bound for the
// draw: location 2 is a matrix row in one variant and a copy number in the other.
const ShaderSource& ShadowShader(bool fetched) {
  static const std::string instanced = Joined({kInstanceAttributes, kWorldPosition, kShadowVertex});
  static const std::string pulled = Joined({kInstancesFetched, kWorldPosition, kShadowVertex});
  static const ShaderSource sources[2] = {{"shadow", instanced, kShadowFragment},
                                          {"shadow (fetched instances)", pulled, kShadowFragment}};
  return sources[fetched ? 1 : 0];
}
// Takes a draw of three vertices and reads no attributes, since the corners come from gl_VertexID.
const ShaderSource& StretchShader() {
  static const ShaderSource source{"stretch", kStretchVertex, kStretchFragment};
  return source;
}
const ShaderSource& SkyShader() {
  static const ShaderSource source{"sky", kSkyVertex, kSkyFragment};
  return source;
}
// Expects four vertices an instance as a triangle strip: gl_VertexID 0 to 3 gives the corners (0,
// 0), (1, 0), (0, 1) and (1, 1).
const ShaderSource& SpriteShader() {
  static const ShaderSource source{"sprite", kSpriteVertex, kSpriteFragment};
  return source;
}
// Uses the sprite's corner order and premultiplied output. Its position has z = 0, mid-range in
// depth, so a depth test could let nearer scene pixels hide it.
const ShaderSource& OverlayShader() {
  static const ShaderSource source{"overlay", kOverlayVertex, kOverlayFragment};
  return source;
}

}  // namespace engine::detail
