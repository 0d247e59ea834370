/*
 * Builds the power-on state a device starts from and answers lookups into it. The constructor
 * gives each RenderState and StageState code its default, and the three transforms start as
 * identity.
 */
#include "platform/device_state.h"

namespace vellicor {

// Default culling is kCullCcw, so with clockwise front faces the counter-clockwise triangles are
// dropped until a caller changes it. Stage 0 multiplies the texture by the current colour
// (kTopModulate of kTaTexture and kTaCurrent) and takes alpha from the texture alone.
DeviceState::DeviceState()
    : renderStates{{RenderState::ZEnable, kZbTrue},        {RenderState::FillMode, kFillSolid},
                   {RenderState::ZWriteEnable, 1},          {RenderState::LastPixel, 1},
                   {RenderState::SrcBlend, kBlendOne},      {RenderState::DestBlend, kBlendZero},
                   {RenderState::CullMode, kCullCcw},       {RenderState::ZFunc, kCmpLessEqual},
                   {RenderState::DitherEnable, 0},          {RenderState::AlphaBlendEnable, 0},
                   {RenderState::FogEnable, 0},             {RenderState::SpecularEnable, 0},
                   {RenderState::Wrap0, 0},                 {RenderState::Lighting, 1},
                   {RenderState::Ambient, 0}},
      stageStates{{StageState::ColorOp, kTopModulate},     {StageState::ColorArg1, kTaTexture},
                  {StageState::ColorArg2, kTaCurrent},     {StageState::AlphaOp, kTopSelectArg1},
                  {StageState::AlphaArg1, kTaTexture},     {StageState::AlphaArg2, kTaCurrent},
                  {StageState::MagFilter, kTexfPoint},     {StageState::MinFilter, kTexfPoint}},
      world(IdentityMatrix()),
      view(IdentityMatrix()),
      projection(IdentityMatrix()) {}

// A code that is not in the map reads as 0 and is not inserted, so this const lookup leaves the
// map unchanged; the stage lookup below works the same way.
std::uint32_t DeviceState::RenderStateValue(RenderState state) const {
  auto it = renderStates.find(state);
  return it == renderStates.end() ? 0 : it->second;
}

std::uint32_t DeviceState::StageStateValue(StageState type) const {
  auto it = stageStates.find(type);
  return it == stageStates.end() ? 0 : it->second;
}

}  // namespace vellicor
