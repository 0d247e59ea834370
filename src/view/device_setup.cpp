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
  return std::unique_ptr<GlDevice>(static_cast<GlDevice*>(device.release()));
}

void SetFixedStates(Device& device) {
  device.SetRenderState(kRsCullMode, kCullCcw);
  device.SetTextureStageState(0, kTssColorOp, kTopModulate);
  device.SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
  device.SetTextureStageState(0, kTssColorArg1, kTaTexture);
  device.SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
  device.SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
  device.SetTextureStageState(0, kTssMinFilter, kTexfLinear);
  device.SetTextureStageState(0, kTssMagFilter, kTexfLinear);
  device.SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  device.SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
  device.SetRenderState(kRsDitherEnable, 1);
  device.SetRenderState(kRsFogEnable, 0);
  device.SetRenderState(kRsFillMode, kFillSolid);
  device.SetRenderState(kRsLastPixel, 1);
  device.SetRenderState(kRsZEnable, kZbTrue);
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
  device.SetRenderState(kRsLighting, 1);
  device.SetRenderState(kRsSpecularEnable, 1);
  device.SetRenderState(kRsAmbient, PackColourBytes(100, 100, 100, 0));
  return light;
}

Vector4 LightVector(const Light& light) {
  return {light.Direction.x, light.Direction.y, light.Direction.z, light.Type == kLightDirectional ? 0.0f : 1.0f};
}

}  // namespace vellicor
