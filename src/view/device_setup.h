// Creating the graphics device, its fixed states and the scene light.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/math.h"
#include "platform/device.h"
#include "platform/gl_device.h"

namespace vellicor {

// Makes the device with `create` and sets the fixed states every drawing
// routine relies on. Any failure (no device, an exception from `create` or
// from a state call) becomes GameError(kErrorDevice, "Unable to create device.").
std::unique_ptr<Device> InitDevice(const std::function<std::unique_ptr<Device>()>& create);
// The game's device: a GlDevice with a back buffer of the view's pixel size
// (width x height, e.g. 766 x 424) in the GL context current now. The owner
// sets its present handler and shows its colour texture.
std::unique_ptr<GlDevice> InitDevice(std::uint32_t viewPixelWidth, std::uint32_t viewPixelHeight);

// The fixed states, in the order the drawing code's expectations were set up.
void SetFixedStates(Device& device);

// Sets the scene light (index 0, directional along (1, -3, 1), white diffuse
// and specular), turns lighting and specular on and sets the global ambient
// to grey 100/255 with alpha 0. Returns the light for LightVector.
Light InitLights(Device& device);
// The light as the shadows need it: (direction, w) with w = 0 for a
// directional light and 1 otherwise.
Vector4 LightVector(const Light& light);

}  // namespace vellicor
