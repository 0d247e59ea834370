// The device's shader programs, one per combination of the switches a draw
// needs, built on first use and kept for the device's life.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vellicor {

struct Uniforms {
  GLint world, view, projection, targetSize, eye, globalAmbient;
  GLint matDiffuse, matAmbient, matSpecular, matEmissive, matPower;
  GLint lightDirection, lightDiffuse, lightSpecular, lightAmbient;
  GLint texture;

  void Find(GLuint p) {
    auto at = [p](const char* n) { return glGetUniformLocation(p, n); };
    world = at("uWorld"); view = at("uView"); projection = at("uProjection");
    targetSize = at("uTargetSize"); eye = at("uEye");
    globalAmbient = at("uGlobalAmbient"); matDiffuse = at("uMatDiffuse"); matAmbient = at("uMatAmbient");
    matSpecular = at("uMatSpecular"); matEmissive = at("uMatEmissive"); matPower = at("uMatPower");
    lightDirection = at("uLightDirection"); lightDiffuse = at("uLightDiffuse");
    lightSpecular = at("uLightSpecular"); lightAmbient = at("uLightAmbient");
    texture = at("uTexture");
  }
};

// The switches a draw's shaders are built for. A software renderer runs both
// sides of a branch on a uniform and samples the texture even where the
// result is thrown away, so each combination gets a program of its own with
// the switches as constants. Values the shaders do not tell apart are folded
// together, so the set of programs stays small.
struct ProgramKey {
  bool pretransformed = false, lighting = false, specularOn = false, hasTexture = false, wrapU = false;
  int lightCount = 0;
  int colorOp = 1, colorArg1 = 0, colorArg2 = 0, alphaOp = 1, alphaArg1 = 0, alphaArg2 = 0;

  std::uint32_t Code() const {
    auto op = [](int o) { return static_cast<std::uint32_t>(o - 1); };         // 0..3
    auto arg = [](int a) { return static_cast<std::uint32_t>(a == 2 ? 1 : 0); };  // 0..1
    return (pretransformed ? 1u : 0u) | (lighting ? 2u : 0u) | (specularOn ? 4u : 0u) | (hasTexture ? 8u : 0u) |
           (wrapU ? 16u : 0u) | static_cast<std::uint32_t>(lightCount) << 5 | op(colorOp) << 8 |
           arg(colorArg1) << 10 | arg(colorArg2) << 11 | op(alphaOp) << 12 | arg(alphaArg1) << 14 |
           arg(alphaArg2) << 15;
  }
  std::string Defines() const {
    auto b = [](bool v) { return v ? "true" : "false"; };
    return "#version 330 core\n#define PRETRANSFORMED " + std::string(b(pretransformed)) + "\n#define LIGHTING " +
           b(lighting) + "\n#define SPECULAR_ON " + b(specularOn) + "\n#define LIGHT_COUNT " +
           std::to_string(lightCount) + "\n#define WRAP_U " + b(wrapU) + "\n#define HAS_TEXTURE " + b(hasTexture) +
           "\n#define COLOR_OP " + std::to_string(colorOp) + "\n#define COLOR_ARG1 " + std::to_string(colorArg1) +
           "\n#define COLOR_ARG2 " + std::to_string(colorArg2) + "\n#define ALPHA_OP " + std::to_string(alphaOp) +
           "\n#define ALPHA_ARG1 " + std::to_string(alphaArg1) + "\n#define ALPHA_ARG2 " +
           std::to_string(alphaArg2) + "\n";
  }
};

// Stage operations and arguments as the fragment stage tells them apart.
int FoldOp(std::uint32_t op);
int FoldArg(std::uint32_t arg);

struct Program {
  GLuint name = 0;
  Uniforms uniforms{};
};

class ProgramCache {
 public:
  // The program for the key, built (compiled and linked) the first time;
  // throws GameError(kPlatformError) with the compiler's log on failure.
  const Program& Get(const ProgramKey& key);
  // Deletes every program; the GL context must still be current.
  void DeleteAll();

 private:
  std::unordered_map<std::uint32_t, Program> programs_;
};

}  // namespace vellicor
