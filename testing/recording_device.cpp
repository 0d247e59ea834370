/*
 * Logs each device call as a name with integer arguments, plus any matrix, material, light,
 * viewport, depth or marker label. It also keeps a copy of the state the calls set, so that the
 * getters answer as a device would. Tests read the log as text through CallTexts. Buffer creation
 * draws on a budget, so a test can make it fail, while textures are never refused; each created
 * object takes the next id.
 */
#include "testing/recording_device.h"

namespace vellicor {

// Markers show their label in place of arguments, as Marker(shadows); other calls list their
// numbers, as SetViewport(0, 0, 766, 424).
std::string DeviceCall::Text() const {
  std::string text = name + "(";
  if (name == "Marker") {
    text += label;
  } else {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) text += ", ";
      text += std::to_string(args[i]);
    }
  }
  return text + ")";
}

std::vector<std::string> RecordingDevice::CallTexts() const {
  std::vector<std::string> texts;
  texts.reserve(calls_.size());
  for (const DeviceCall& call : calls_) texts.push_back(call.Text());
  return texts;
}

// Returns the appended entry, so that the caller can fill in the fields that do not fit as
// integers, such as a matrix or a label.
DeviceCall& RecordingDevice::Record(const char* name, std::vector<std::uint32_t> args) {
  DeviceCall& call = calls_.emplace_back();
  call.name = name;
  call.args = std::move(args);
  return call;
}

// A budget of zero refuses every buffer, and a budget below zero never runs down, so it allows any
// number. A positive budget allows that many more and then refuses: a budget of 2 grants two
// buffers and fails the third.
bool RecordingDevice::TakeBuffer() {
  if (bufferBudget_ == 0) return false;
  if (bufferBudget_ > 0) --bufferBudget_;
  return true;
}

void RecordingDevice::SetRenderState(RenderState state, std::uint32_t value) {
  Record("SetRenderState", {static_cast<std::uint32_t>(state), value});
  state_.renderStates[state] = value;
}

void RecordingDevice::SetTextureStageState(std::uint32_t stage, StageState type, std::uint32_t value) {
  Record("SetTextureStageState", {stage, static_cast<std::uint32_t>(type), value});
  // Only stage 0 is tracked; GetTextureStageState answers 0 for any other stage.
  if (stage == 0) state_.stageStates[type] = value;
}

std::uint32_t RecordingDevice::GetTextureStageState(std::uint32_t stage, StageState type) const {
  return stage == 0 ? state_.StageStateValue(type) : 0;
}

void RecordingDevice::SetTransform(Transform kind, const Matrix4& matrix) {
  Record("SetTransform", {static_cast<std::uint32_t>(kind)}).matrix = matrix;
  if (kind == Transform::World) state_.world = matrix;
  if (kind == Transform::View) state_.view = matrix;
  if (kind == Transform::Projection) state_.projection = matrix;
}

// Any kind other than view or projection reads back the world matrix.
Matrix4 RecordingDevice::GetTransform(Transform kind) const {
  if (kind == Transform::View) return state_.view;
  if (kind == Transform::Projection) return state_.projection;
  return state_.world;
}

void RecordingDevice::SetMaterial(const Material& material) {
  Record("SetMaterial", {}).material = material;
  state_.material = material;
}

void RecordingDevice::SetLight(std::uint32_t index, const Light& light) {
  Record("SetLight", {index}).light = light;
  // Indices at or past kMaxLights are still logged but change no state.
  if (index < kMaxLights) state_.lights[index] = light;
}

void RecordingDevice::LightEnable(std::uint32_t index, bool enable) {
  Record("LightEnable", {index, enable ? 1u : 0u});
  if (index < kMaxLights) state_.lightOn[index] = enable;
}

void RecordingDevice::SetViewport(const Viewport& viewport) {
  Record("SetViewport", {viewport.X, viewport.Y, viewport.Width, viewport.Height}).viewport = viewport;
  state_.viewport = viewport;
}

void RecordingDevice::SetVertexShader(std::uint32_t fvf) {
  Record("SetVertexShader", {fvf});
  state_.fvf = fvf;
}

void RecordingDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  // Buffers appear in the log by id, with 0 for null; only stream 0's buffer and stride are kept.
  Record("SetStreamSource", {stream, buffer ? buffer->Id() : 0u, stride});
  if (stream == 0) {
    state_.stream = buffer;
    state_.stride = stride;
  }
}

void RecordingDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  Record("SetIndices", {buffer ? buffer->Id() : 0u, baseVertexIndex});
  state_.indices = buffer;
  state_.baseVertex = baseVertexIndex;
}

void RecordingDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  Record("SetTexture", {stage, texture ? texture->Id() : 0u});
  // As with the stage states, only stage 0's texture is tracked.
  if (stage == 0) state_.texture = texture;
}

void RecordingDevice::DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  Record("DrawPrimitive", {static_cast<std::uint32_t>(type), startVertex, primitiveCount});
}

void RecordingDevice::DrawIndexedPrimitive(Primitive type, std::uint32_t minIndex, std::uint32_t numVertices,
                                           std::uint32_t startIndex, std::uint32_t primitiveCount) {
  Record("DrawIndexedPrimitive", {static_cast<std::uint32_t>(type), minIndex, numVertices, startIndex, primitiveCount});
}

void RecordingDevice::Clear(std::uint32_t flags, PackedColour colour, float z, std::uint32_t stencil) {
  // The depth is stored beside the entry, since a float does not fit the integer arguments.
  Record("Clear", {flags, colour, stencil}).z = z;
}

void RecordingDevice::BeginScene() { Record("BeginScene", {}); }
void RecordingDevice::EndScene() { Record("EndScene", {}); }
void RecordingDevice::Present() { Record("Present", {}); }

std::unique_ptr<VertexBuffer> RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                                  std::uint32_t fvf, std::uint32_t pool) {
  Record("CreateVertexBuffer", {length, usage, fvf, pool});
  // The call is logged even when it fails; a zero-length request is refused without spending the
  // budget.
  if (length == 0 || !TakeBuffer()) return nullptr;
  return std::make_unique<VertexBuffer>(nextId_++, length, fvf);
}

std::unique_ptr<IndexBuffer> RecordingDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                                Format format, std::uint32_t pool) {
  Record("CreateIndexBuffer", {length, usage, static_cast<std::uint32_t>(format), pool});
  if (length == 0 || !TakeBuffer()) return nullptr;
  return std::make_unique<IndexBuffer>(nextId_++, length);
}

std::unique_ptr<Texture> RecordingDevice::CreateTexture(std::uint32_t width, std::uint32_t height,
                                                        const std::uint32_t* /*argb*/) {
  Record("CreateTexture", {width, height});
  // Textures skip the budget, and their pixels are not kept.
  return std::make_unique<Texture>(nextId_++, width, height);
}

void RecordingDevice::Marker(const char* label) { Record("Marker", {}).label = label; }

}  // namespace vellicor
