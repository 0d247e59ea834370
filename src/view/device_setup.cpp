/*
 * Creates the graphics device, sets the fixed render and texture states every drawing routine
 * starts from, and sets up the one scene light. The GL overload hands the generic InitDevice a
 * factory for a GlDevice and casts the result back. InitLights returns the light so that
 * LightVector can turn it into the shadows' vector.
 */
#include "view/device_setup.h"

#include "core/error.h"

namespace vellicor {

std::unique_ptr<Device> InitDevice(const std::function<std::unique_ptr<Device>()>& create) {
  try {
    std::unique_ptr<Device> device = create();
    if (!device) throw GameError(kErrorDevice, "Unable to create device.");
    SetFixedStates(*device);
    return device;
  } catch (const std::exception&) {
    throw GameError(kErrorDevice, "Unable to create device.");
  }
}

std::unique_ptr<GlDevice> InitDevice(std::uint32_t viewPixelWidth, std::uint32_t viewPixelHeight) {
  std::unique_ptr<Device> device = InitDevice([&]() -> std::unique_ptr<Device> {
    return std::make_unique<GlDevice>(viewPixelWidth, viewPixelHeight);
  });
  // The cast holds because the lambda above only ever makes a GlDevice.
  return std::unique_ptr<GlDevice>(static_cast<GlDevice*>(device.release()));
}

void SetFixedStates(Device& device) {
  device.SetRenderState(RenderState::CullMode, kCullCcw);
  // Colour is the texture times the vertex diffuse; alpha comes from the diffuse alone unless a
  // routine switches AlphaArg1 to the texture, as the shadows do.
  device.SetTextureStageState(0, StageState::ColorOp, kTopModulate);
  device.SetTextureStageState(0, StageState::ColorArg2, kTaDiffuse);
  device.SetTextureStageState(0, StageState::ColorArg1, kTaTexture);
  device.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  device.SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
  device.SetTextureStageState(0, StageState::MinFilter, kTexfLinear);
  device.SetTextureStageState(0, StageState::MagFilter, kTexfLinear);
  // These are only the blend factors; blending stays off until a routine sets AlphaBlendEnable.
  device.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
  device.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
  device.SetRenderState(RenderState::DitherEnable, 1);
  device.SetRenderState(RenderState::FogEnable, 0);
  device.SetRenderState(RenderState::FillMode, kFillSolid);
  device.SetRenderState(RenderState::LastPixel, 1);
  device.SetRenderState(RenderState::ZEnable, kZbTrue);
}

Light InitLights(Device& device) {
  Light light;
  light.Type = kLightDirectional;
  light.Diffuse = MakeVector4(1, 1, 1, 1);
  light.Specular = MakeVector4(1, 1, 1, 1);
  light.Ambient = MakeVector4(0, 0, 0, 0);
  light.Position = MakeVector3(0, 0, 0);
  light.Direction = MakeVector3(1, -3, 1);
  device.SetLight(0, light);
  device.LightEnable(0, true);
  device.SetRenderState(RenderState::Lighting, 1);
  device.SetRenderState(RenderState::SpecularEnable, 1);
  device.SetRenderState(RenderState::Ambient, PackColourBytes(100, 100, 100, 0));
  return light;
}

Vector4 LightVector(const Light& light) {
  // With w = 0 the vector reads as a direction, not a point.
  return {light.Direction.x, light.Direction.y, light.Direction.z, light.Type == kLightDirectional ? 0.0f : 1.0f};
}

}  // namespace vellicor
