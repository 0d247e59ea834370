// Copies between memory and device buffers. Sizes and offsets are in bytes
// (vertex count x vertex size, index count x 2); flags are lock flags, which
// no caller needs (pass 0). A range outside the buffer throws
// GameError(kPlatformError) and copies nothing.
#pragma once

#include <cstdint>

#include "platform/device.h"

namespace vellicor {

void FillVertexBuffer(VertexBuffer& buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t flags,
                      const void* data);
void ReadVertexBuffer(const VertexBuffer& buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t flags,
                      void* data);
void FillIndexBuffer(IndexBuffer& buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t flags,
                     const void* data);

}  // namespace vellicor
