// A device that draws nothing and records every call, in order, with its
// arguments. Drawing code runs against it unchanged (buffers and textures are
// real objects that hold their bytes), so tests can check the order of calls,
// the restored base state and "no call at all".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/device_state.h"

namespace vellicor {

struct DeviceCall {
  std::string name;                // the method: "SetRenderState", "DrawPrimitive", "Marker", ...
  std::vector<std::uint32_t> args; // integer arguments in order; a resource is its Id(), none is 0
  Matrix4 matrix;                  // SetTransform
  Material material;               // SetMaterial
  Light light;                     // SetLight
  Viewport viewport;               // SetViewport
  float z = 0;                     // Clear
  std::string label;               // Marker
  // "SetRenderState(27, 1)", "SetTransform(256)", "Marker(Sprite.Begin)".
  std::string Text() const;
};

class RecordingDevice : public Device {
 public:
  RecordingDevice() = default;

  const std::vector<DeviceCall>& Calls() const { return calls_; }
  std::vector<std::string> CallTexts() const;  // Text() of every call, in order
  void ClearCalls() { calls_.clear(); }
  // The state the calls so far have left behind.
  const DeviceState& State() const { return state_; }
  // Lets the next `count` buffer creations succeed and fails every later one
  // (returns nullptr); -1 (the default) never fails.
  void SetBufferBudget(int count) { bufferBudget_ = count; }

  void SetRenderState(RenderState state, std::uint32_t value) override;
  std::uint32_t GetRenderState(RenderState state) const override { return state_.RenderStateValue(state); }
  void SetTextureStageState(std::uint32_t stage, StageState type, std::uint32_t value) override;
  std::uint32_t GetTextureStageState(std::uint32_t stage, StageState type) const override;
  void SetTransform(Transform kind, const Matrix4& matrix) override;
  Matrix4 GetTransform(Transform kind) const override;
  void SetMaterial(const Material& material) override;
  void SetLight(std::uint32_t index, const Light& light) override;
  void LightEnable(std::uint32_t index, bool enable) override;
  void SetViewport(const Viewport& viewport) override;
  void SetVertexShader(std::uint32_t fvf) override;
  void SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override;
  void SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) override;
  void SetTexture(std::uint32_t stage, Texture* texture) override;
  void DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
  void DrawIndexedPrimitive(Primitive type, std::uint32_t minIndex, std::uint32_t numVertices,
                            std::uint32_t startIndex, std::uint32_t primitiveCount) override;
  void Clear(std::uint32_t flags, PackedColour colour, float z, std::uint32_t stencil) override;
  void BeginScene() override;
  void EndScene() override;
  void Present() override;
  std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                                   std::uint32_t pool) override;
  std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                 Format format, std::uint32_t pool) override;
  std::unique_ptr<Texture> CreateTexture(std::uint32_t width, std::uint32_t height,
                                         const std::uint32_t* argb) override;
  void Marker(const char* label) override;

 private:
  DeviceCall& Record(const char* name, std::vector<std::uint32_t> args);
  bool TakeBuffer();

  std::vector<DeviceCall> calls_;
  DeviceState state_;
  std::uint32_t nextId_ = 1;
  int bufferBudget_ = -1;
};

}  // namespace vellicor
