// The GLSL sources of the device's one shader pair. Each program is built from
// them with a block of #defines in front (see ProgramKey): the switches of a
// draw become constants, not uniforms.
#pragma once

namespace vellicor {

// Lights the vertex stage adds up; its arrays have this many entries.
inline constexpr int kShaderLights = 4;

extern const char* const kVertexSource;
extern const char* const kFragmentSource;

}  // namespace vellicor
