// The state a device holds between calls, with the pipeline's power-on
// defaults. Both devices keep one, so a recording answers Get* exactly as the
// renderer would.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/device.h"

namespace vellicor {

inline constexpr std::uint32_t kMaxLights = 8;

struct DeviceState {
  DeviceState();
  std::uint32_t RenderStateValue(RenderState state) const;
  std::uint32_t StageStateValue(StageState type) const;  // stage 0

  std::unordered_map<RenderState, std::uint32_t> renderStates;
  std::unordered_map<StageState, std::uint32_t> stageStates;
  Matrix4 world, view, projection;
  Material material;
  std::array<Light, kMaxLights> lights{};
  std::array<bool, kMaxLights> lightOn{};
  Viewport viewport;
  std::uint32_t fvf = 0;
  VertexBuffer* stream = nullptr;
  std::uint32_t stride = 0;
  IndexBuffer* indices = nullptr;
  std::uint32_t baseVertex = 0;
  Texture* texture = nullptr;
};

}  // namespace vellicor
