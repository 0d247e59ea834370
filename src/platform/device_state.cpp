#include "platform/device_state.h"

namespace vellicor {

DeviceState::DeviceState()
    : renderStates{{kRsZEnable, kZbTrue},       {kRsFillMode, kFillSolid},  {kRsZWriteEnable, 1},
                   {kRsLastPixel, 1},           {kRsSrcBlend, kBlendOne},   {kRsDestBlend, kBlendZero},
                   {kRsCullMode, kCullCcw},     {kRsZFunc, kCmpLessEqual},  {kRsDitherEnable, 0},
                   {kRsAlphaBlendEnable, 0},    {kRsFogEnable, 0},          {kRsSpecularEnable, 0},
                   {kRsWrap0, 0},               {kRsLighting, 1},           {kRsAmbient, 0}},
      stageStates{{kTssColorOp, kTopModulate},   {kTssColorArg1, kTaTexture}, {kTssColorArg2, kTaCurrent},
                  {kTssAlphaOp, kTopSelectArg1}, {kTssAlphaArg1, kTaTexture}, {kTssAlphaArg2, kTaCurrent},
                  {kTssMagFilter, kTexfPoint},   {kTssMinFilter, kTexfPoint}},
      world(IdentityMatrix()),
      view(IdentityMatrix()),
      projection(IdentityMatrix()) {}

std::uint32_t DeviceState::RenderState(std::uint32_t state) const {
  auto it = renderStates.find(state);
  return it == renderStates.end() ? 0 : it->second;
}

std::uint32_t DeviceState::StageState(std::uint32_t type) const {
  auto it = stageStates.find(type);
  return it == stageStates.end() ? 0 : it->second;
}

}  // namespace vellicor
