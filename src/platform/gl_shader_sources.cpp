/*
 * Holds the GLSL text of the device's one shader pair, with no #version line and no values for the
 * upper-case switch macros. Each program gets these from the ProgramKey::Defines block put in
 * front, so every const bool and const int here is a compile-time constant. The vertex stage does
 * one of two things. It maps pretransformed screen pixels to clip space: x = 0 gives -1, x =
 * uTargetSize.x gives 1, and y = 0 gives +1 at the top. Otherwise it applies world, view and
 * projection and, with lighting on, sums emissive, ambient, per-light diffuse and specular. The
 * uniform names must match the ones Uniforms::Find looks up.
 */
#include "platform/gl_shader_sources.h"

namespace vellicor {

// Vertex stage. Matrices are uploaded as stored (row by row); GLSL reads them
// column by column, so M * v here is the game's row-vector product v x M.
const char* const kVertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aUv;

uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProjection;
const bool uPretransformed = PRETRANSFORMED;
uniform vec2 uTargetSize;
const bool uLighting = LIGHTING;
const bool uSpecularOn = SPECULAR_ON;
uniform vec3 uEye;
uniform vec3 uGlobalAmbient;
uniform vec4 uMatDiffuse;
uniform vec3 uMatAmbient;
uniform vec3 uMatSpecular;
uniform vec3 uMatEmissive;
uniform float uMatPower;
const int uLightCount = LIGHT_COUNT;
uniform vec3 uLightDirection[4];
uniform vec3 uLightDiffuse[4];
uniform vec3 uLightSpecular[4];
uniform vec3 uLightAmbient[4];

out vec4 fsDiffuse;
out vec3 fsSpecular;
out vec2 fsUv;
// u twice: as it is, and turned half a round. On a triangle that crosses the
// 0/1 seam the second one varies little; see the fragment stage.
out float fsUSeam;

void main() {
  fsUv = aUv;
  fsUSeam = fract(aUv.x + 0.5) - 0.5;
  if (uPretransformed) {
    // Screen pixels from the top-left corner; the viewport covers the target.
    gl_Position = vec4(aPosition.x / uTargetSize.x * 2.0 - 1.0,
                       1.0 - aPosition.y / uTargetSize.y * 2.0, aPosition.z, 1.0);
    fsDiffuse = aDiffuse;
    fsSpecular = vec3(0.0);
    return;
  }
  vec4 world = uWorld * vec4(aPosition.xyz, 1.0);
  gl_Position = uProjection * (uView * world);
  if (!uLighting) {
    fsDiffuse = aDiffuse;
    fsSpecular = vec3(0.0);
    return;
  }
  vec3 n = mat3(uWorld) * aNormal;
  float len = length(n);
  if (len > 0.0) n /= len;
  vec3 toEye = normalize(uEye - world.xyz / world.w);
  vec3 colour = uMatEmissive + uMatAmbient * uGlobalAmbient;
  vec3 specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l = -normalize(uLightDirection[i]);
    colour += uMatAmbient * uLightAmbient[i];
    float nl = dot(n, l);
    if (nl > 0.0) {
      colour += uMatDiffuse.rgb * uLightDiffuse[i] * nl;
      if (uSpecularOn) {
        float nh = max(dot(n, normalize(l + toEye)), 0.0);
        if (nh > 0.0) specular += uMatSpecular * uLightSpecular[i] * pow(nh, uMatPower);
      }
    }
  }
  fsDiffuse = vec4(clamp(colour, 0.0, 1.0), clamp(uMatDiffuse.a, 0.0, 1.0));
  fsSpecular = clamp(specular, 0.0, 1.0);
}
)";

// The stage numbers here match what ProgramKey::Code keeps apart. Operate gives op 2 → arg1, 3 →
// arg2, 4 → product, and any other value → diffuse. Argument 2 is the texel and anything else is
// the diffuse colour; with COLOR_OP 4 and args 2 and 0 the colour is texel × diffuse. For the
// seam, take vertices with u 0.9 and 0.1. fract(u) sweeps 0.9..0.1 across the whole texture, while
// fsUSeam sweeps -0.1..0.1. That has the smaller fwidth, so it is sampled, and it reaches the
// texture at 0.9..1.0 through the repeating sampler.
const char* const kFragmentSource = R"(
in vec4 fsDiffuse;
in vec3 fsSpecular;
in vec2 fsUv;
in float fsUSeam;
uniform sampler2D uTexture;
const bool uSpecularOn = SPECULAR_ON;
const bool uWrapU = WRAP_U;
const bool uHasTexture = HAS_TEXTURE;
const int uColorOp = COLOR_OP;
const int uColorArg1 = COLOR_ARG1;
const int uColorArg2 = COLOR_ARG2;
const int uAlphaOp = ALPHA_OP;
const int uAlphaArg1 = ALPHA_ARG1;
const int uAlphaArg2 = ALPHA_ARG2;
out vec4 fragColour;

vec4 Argument(int which, vec4 texel) { return which == 2 ? texel : fsDiffuse; }
vec4 Operate(int op, vec4 a1, vec4 a2) {
  if (op == 2) return a1;
  if (op == 3) return a2;
  if (op == 4) return a1 * a2;
  return fsDiffuse;  // a disabled first stage passes the diffuse colour on
}

void main() {
  vec2 uv = fsUv;
  // The cylindrical wrap of u: interpolate u the short way round the seam.
  // fract(u) and the half-turned u name the same texel wherever neither
  // crosses its own seam; across a seam the crossing one changes fast, so
  // the one that changes slower on screen is the short way round.
  if (uWrapU) {
    float u = fract(uv.x);
    uv.x = fwidth(fsUSeam) < fwidth(u) ? fsUSeam : u;
  }
  vec4 texel = uHasTexture ? texture(uTexture, uv) : vec4(1.0);
  vec3 rgb = Operate(uColorOp, Argument(uColorArg1, texel), Argument(uColorArg2, texel)).rgb;
  float a = Operate(uAlphaOp, Argument(uAlphaArg1, texel), Argument(uAlphaArg2, texel)).a;
  // Without specular the stage adds zero; a program that never reads the
  // interpolant spares the rasteriser three of them.
  if (uSpecularOn) rgb += fsSpecular;
  fragColour = vec4(clamp(rgb, 0.0, 1.0), a);
}
)";

}  // namespace vellicor
