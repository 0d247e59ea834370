/*
 * Turns the device state recorded by the setters into GL state at each draw, checks every draw
 * against its buffers before GL sees it, clears the back buffer, and makes the buffers and
 * textures the game asks for. Each draw runs its checks first, then Prepare, which picks a cached
 * shader program for the state, binds the target and sets every GL state, uniform and vertex
 * attribute it uses. Then DrawnBox and NoteDrawn widen the region a later Clear must treat as
 * changed. Clear reads that region to decide whether clearing the whole target gives the same
 * picture as clearing only the viewport.
 */
#include "platform/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/device_state.h"
#include "platform/gl_device_impl.h"
#include "platform/gl_program_cache.h"
#include "platform/gl_shader_sources.h"
#include "core/error.h"

namespace vellicor {

using namespace gl_detail;

// Rebinds everything a draw needs, because the owner may have drawn with GL since the last call.
// Stream 0 must already be checked as present, since its vertex layout is read without a null
// test.
void GlDevice::Impl::Prepare() {
  const DeviceState& s = state;
  const bool pretransformed = (s.fvf & kFvfXyzRhw) != 0;
  const bool wrap = (s.RenderStateValue(RenderState::Wrap0) & kWrapU) != 0 && !pretransformed;
  auto* texture = static_cast<GlTexture*>(s.texture);
  const bool lighting = s.RenderStateValue(RenderState::Lighting) != 0;

  Vector3 direction[kShaderLights], diffuse[kShaderLights], specular[kShaderLights], lightAmbient[kShaderLights];
  int count = 0;
  // Lights are taken in index order, and only enabled directional ones count. Once kShaderLights
  // are found, any later enabled light is dropped.
  for (std::uint32_t i = 0; i < kMaxLights && count < kShaderLights; ++i) {
    if (!s.lightOn[i] || s.lights[i].Type != kLightDirectional) continue;
    direction[count] = s.lights[i].Direction;
    diffuse[count] = Rgb(s.lights[i].Diffuse);
    specular[count] = Rgb(s.lights[i].Specular);
    lightAmbient[count] = Rgb(s.lights[i].Ambient);
    ++count;
  }

  ProgramKey key;
  key.pretransformed = pretransformed;
  // Screen vertices skip lighting; unlit vertices skip the lights.
  key.lighting = lighting && !pretransformed;
  key.specularOn = key.lighting && s.RenderStateValue(RenderState::SpecularEnable) != 0;
  key.lightCount = key.lighting ? count : 0;
  key.hasTexture = texture != nullptr;
  key.wrapU = wrap;
  // FoldOp and FoldArg fold unsupported operation and argument codes onto one value each, so those
  // states share a program.
  key.colorOp = FoldOp(s.StageStateValue(StageState::ColorOp));
  key.colorArg1 = FoldArg(s.StageStateValue(StageState::ColorArg1));
  key.colorArg2 = FoldArg(s.StageStateValue(StageState::ColorArg2));
  key.alphaOp = FoldOp(s.StageStateValue(StageState::AlphaOp));
  key.alphaArg1 = FoldArg(s.StageStateValue(StageState::AlphaArg1));
  key.alphaArg2 = FoldArg(s.StageStateValue(StageState::AlphaArg2));
  // Compiles and links a program the first time a key is seen, and may throw GameError from there.
  const Program& program = programs.Get(key);
  const Uniforms& u = program.uniforms;

  // Comes before any other binding, because BindTarget may first create the multisampled or
  // backdrop framebuffer.
  BindTarget();
  glUseProgram(program.name);
  glBindVertexArray(vao);
  ApplyViewport(pretransformed);
  // The owner's GL drawing or an earlier partial Clear may have left a scissor, stencil or colour
  // mask in place.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Any ZEnable value other than kZbFalse turns the depth test on. An unknown ZFunc becomes
  // GL_LEQUAL.
  if (s.RenderStateValue(RenderState::ZEnable) != kZbFalse) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunction(s.RenderStateValue(RenderState::ZFunc)));
    glDepthMask(s.RenderStateValue(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Front faces are clockwise on screen; "cull counter-clockwise" culls the backs.
  const std::uint32_t cull = s.RenderStateValue(RenderState::CullMode);
  // With kCullCcw the clockwise winding is the front, so GL_BACK removes counter-clockwise
  // triangles. With kCullCw it is the reverse. Any other value culls nothing.
  if (cull == kCullCcw || cull == kCullCw) {
    glEnable(GL_CULL_FACE);
    glFrontFace(cull == kCullCcw ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (s.RenderStateValue(RenderState::AlphaBlendEnable)) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Unknown blend codes become GL_ONE.
    glBlendFunc(BlendFactor(s.RenderStateValue(RenderState::SrcBlend)),
                BlendFactor(s.RenderStateValue(RenderState::DestBlend)));
  } else {
    glDisable(GL_BLEND);
  }
  const std::uint32_t fill = s.RenderStateValue(RenderState::FillMode);
  glPolygonMode(GL_FRONT_AND_BACK, fill == kFillPoint ? GL_POINT : fill == kFillWireframe ? GL_LINE : GL_FILL);

  // Texture stage 0.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->name : 0);
  // The sampler object overrides the texture's own filter settings. Any filter value other than
  // kTexfLinear samples nearest.
  glBindSampler(0, sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                      s.StageStateValue(StageState::MinFilter) == kTexfLinear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                      s.StageStateValue(StageState::MagFilter) == kTexfLinear ? GL_LINEAR : GL_NEAREST);
  glUniform1i(u.texture, 0);

  // Transforms and lighting.
  glUniformMatrix4fv(u.world, 1, GL_FALSE, &s.world.m[0][0]);
  glUniformMatrix4fv(u.view, 1, GL_FALSE, &s.view.m[0][0]);
  glUniformMatrix4fv(u.projection, 1, GL_FALSE, &s.projection.m[0][0]);
  glUniform2f(u.targetSize, static_cast<float>(width), static_cast<float>(height));
  // A format without normals is still lit (ambient and emissive only).
  glUniform3f(u.eye, eye.x, eye.y, eye.z);
  // Packed ARGB with the alpha dropped: 0xFF336699 gives (0.2, 0.4, 0.6).
  const PackedColour ambient = s.RenderStateValue(RenderState::Ambient);
  glUniform3f(u.globalAmbient, ((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
              (ambient & 0xFF) / 255.0f);
  const Material& m = s.material;
  glUniform4f(u.matDiffuse, m.Diffuse.x, m.Diffuse.y, m.Diffuse.z, m.Diffuse.w);
  glUniform3f(u.matAmbient, m.Ambient.x, m.Ambient.y, m.Ambient.z);
  glUniform3f(u.matSpecular, m.Specular.x, m.Specular.y, m.Specular.z);
  glUniform3f(u.matEmissive, m.Emissive.x, m.Emissive.y, m.Emissive.z);
  glUniform1f(u.matPower, m.Power);
  // When lighting is on, lightCount equals count, so the arrays are filled for exactly the lights
  // collected above.
  if (key.lightCount > 0) {
    glUniform3fv(u.lightDirection, count, &direction[0].x);
    glUniform3fv(u.lightDiffuse, count, &diffuse[0].x);
    glUniform3fv(u.lightSpecular, count, &specular[0].x);
    glUniform3fv(u.lightAmbient, count, &lightAmbient[0].x);
  }

  // Vertex layout from the format code, over stream 0.
  auto* stream = static_cast<GlVertexBuffer*>(s.stream);
  // Rebinds the GL buffer and re-sends all of its bytes only when the buffer's revision differs
  // from the one last uploaded.
  Upload(GL_ARRAY_BUFFER, stream->name, *stream, stream->uploaded);
  const GLsizei stride = static_cast<GLsizei>(s.stride);
  // Returns the current byte offset as an attribute pointer and moves past the field. The fields
  // follow in a fixed order: position, normal, diffuse, specular, texture coordinates. For
  // position, normal, diffuse and one texture set, the offsets are 0, 12, 24 and 28.
  std::uintptr_t offset = 0;
  auto at = [&offset](std::uintptr_t size) {
    const void* p = reinterpret_cast<const void*>(offset);
    offset += size;
    return p;
  };
  glEnableVertexAttribArray(0);
  if (pretransformed) glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(16));
  else glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(12));
  if (s.fvf & kFvfNormal) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(12));
  } else {
    glDisableVertexAttribArray(1);
    // A disabled attribute reads this constant instead: a zero normal, opaque white colour, and
    // texture coordinates (0, 0).
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
  }
  if (s.fvf & kFvfDiffuse) {
    // Packed ARGB lies in memory as the bytes B, G, R, A.
    glEnableVertexAttribArray(2);
    // Size GL_BGRA reorders the bytes so the shader sees RGBA, normalised to 0..1.
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(4));
  } else {
    glDisableVertexAttribArray(2);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  // Specular colour is never read, but its four bytes still shift the texture coordinates that
  // follow.
  if (s.fvf & kFvfSpecular) at(4);
  if (s.fvf & kFvfTex1) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(8));
  } else {
    glDisableVertexAttribArray(3);
    glVertexAttrib2f(3, 0.0f, 0.0f);
  }
}

// Only screen-space, non-indexed, filled triangles are bounded by their own vertices. For these, x
// and y are the first two floats of each vertex.
PixelBox GlDevice::Impl::DrawnBox(Primitive type, bool indexed, std::uint32_t first,
                                  std::uint32_t count) const {
  const DeviceState& s = state;
  const bool triangles =
      type == Primitive::TriangleList || type == Primitive::TriangleStrip || type == Primitive::TriangleFan;
  const std::uint32_t fill = s.RenderStateValue(RenderState::FillMode);
  // Points and lines may reach a pixel beyond the viewport's edge.
  if (!triangles || fill == kFillPoint || fill == kFillWireframe) return TargetBox();
  // Triangles in space are clipped to the viewport.
  if ((s.fvf & kFvfXyzRhw) == 0) return ViewportBox();
  // The indices are not walked here, so an indexed screen draw may touch any pixel.
  if (indexed) return TargetBox();
  // Screen triangles cover only pixels whose centres lie inside them; one
  // pixel of margin on every side keeps the box on the safe side.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  const std::uint8_t* bytes = s.stream->Bytes();
  for (std::uint32_t i = 0; i < count; ++i) {
    float xy[2];
    std::memcpy(xy, bytes + static_cast<std::size_t>(first + i) * s.stride, sizeof xy);
    // NaN fails every comparison, and values beyond ±1e6 could overflow the conversion, so both
    // fall back to the whole target.
    if (!(xy[0] > -1e6f && xy[0] < 1e6f && xy[1] > -1e6f && xy[1] < 1e6f)) return TargetBox();
    if (i == 0 || xy[0] < minX) minX = xy[0];
    if (i == 0 || xy[0] > maxX) maxX = xy[0];
    if (i == 0 || xy[1] < minY) minY = xy[1];
    if (i == 0 || xy[1] > maxY) maxY = xy[1];
  }
  // Vertices with x from 10.5 to 20.2 give columns [9, 22): floor 10 and ceil 21, each widened by
  // one.
  return {static_cast<std::int64_t>(std::floor(minX)) - 1, static_cast<std::int64_t>(std::floor(minY)) - 1,
          static_cast<std::int64_t>(std::ceil(maxX)) + 1, static_cast<std::int64_t>(std::ceil(maxY)) + 1};
}

namespace {
void CheckDraw(bool ok, const std::string& what) {
  if (!ok) throw GameError(kPlatformError, "draw call rejected: " + what);
}
}  // namespace

// The serial rises before any check, so a draw that is empty or rejected still counts as a change.
void GlDevice::DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  ++impl_->pictureSerial;
  const DeviceState& s = impl_->state;
  const std::uint32_t count = PrimitiveVertexCount(type, primitiveCount);
  if (count == 0) return;
  CheckDraw(s.stream != nullptr, "no vertex buffer on stream 0");
  CheckDraw(FvfVertexSize(s.fvf) != 0 && s.stride >= FvfVertexSize(s.fvf), "stride smaller than the vertex format");
  // The last vertex needs only its format's size, not a whole stride. For start 10, 3 vertices,
  // stride 32 and a 24-byte format, that is 12 × 32 + 24 = 408 bytes. The arithmetic is 64-bit so
  // it cannot wrap.
  CheckDraw((static_cast<std::uint64_t>(startVertex) + count - 1) * s.stride + FvfVertexSize(s.fvf) <=
                s.stream->Length(),
            "vertices past the end of the vertex buffer");
  // Runs only after every check, so a rejected draw changes no GL state.
  impl_->Prepare();
  // Recorded before the draw, while the vertex bytes on the processor match what will be uploaded.
  impl_->NoteDrawn(impl_->DrawnBox(type, false, startVertex, count));
  glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
}

// minIndex and numVertices are not trusted. The index scan below bounds the vertices instead.
void GlDevice::DrawIndexedPrimitive(Primitive type, std::uint32_t /*minIndex*/, std::uint32_t /*numVertices*/,
                                    std::uint32_t startIndex, std::uint32_t primitiveCount) {
  ++impl_->pictureSerial;
  const DeviceState& s = impl_->state;
  const std::uint32_t count = PrimitiveVertexCount(type, primitiveCount);
  if (count == 0) return;
  CheckDraw(s.stream != nullptr && s.indices != nullptr, "no vertex or index buffer");
  CheckDraw(FvfVertexSize(s.fvf) != 0 && s.stride >= FvfVertexSize(s.fvf), "stride smaller than the vertex format");
  // Indices are 16-bit, two bytes each.
  CheckDraw((static_cast<std::uint64_t>(startIndex) + count) * 2 <= s.indices->Length(),
            "indices past the end of the index buffer");
  // Every index must name a vertex inside the stream.
  const auto* indices = reinterpret_cast<const std::uint16_t*>(s.indices->Bytes()) + startIndex;
  std::uint32_t highest = 0;
  // Each draw walks all of its indices on the processor, adding baseVertex to the highest one.
  for (std::uint32_t i = 0; i < count; ++i) highest = std::max<std::uint32_t>(highest, indices[i]);
  CheckDraw((static_cast<std::uint64_t>(highest) + s.baseVertex) * s.stride + FvfVertexSize(s.fvf) <=
                s.stream->Length(),
            "an index names a vertex past the end of the vertex buffer");
  impl_->Prepare();
  impl_->NoteDrawn(impl_->DrawnBox(type, true, 0, 0));
  auto* ib = static_cast<GlIndexBuffer*>(s.indices);
  // The element-array binding belongs to the vertex array, so it is bound after Prepare has bound
  // vao.
  Upload(GL_ELEMENT_ARRAY_BUFFER, ib->name, *ib, ib->uploaded);
  glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * 2),
                           static_cast<GLint>(s.baseVertex));
}

// Stencil is ignored. Colour and depth are cleared within the viewport only, but the whole target
// is cleared when that cannot change the picture.
void GlDevice::Clear(std::uint32_t flags, PackedColour colour, float z, std::uint32_t /*stencil*/) {
  Impl& d = *impl_;
  ++d.pictureSerial;
  d.BindTarget();
  // Clearing covers the viewport only, like drawing.
  const Viewport& vp = d.state.viewport;
  const PixelBox box = d.ViewportBox();
  KnownOutside<PackedColour>& colourOutside = d.ColourOutside();
  KnownOutside<float>& depthOutside = d.DepthOutside();
  // A buffer already matches outside the viewport when everything changed there lies inside the
  // viewport and the rest holds this same clear value.
  const bool colourAlike =
      !(flags & kClearTarget) || (box.Contains(colourOutside.changed) && colourOutside.value == colour);
  const bool depthAlike = !(flags & kClearZBuffer) || (box.Contains(depthOutside.changed) && depthOutside.value == z);
  const bool whole = box.Contains(d.TargetBox()) || (colourAlike && depthAlike);
  if (whole) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    // Rows are flipped. With a height of 600 and a viewport at Y 0 that is 599 rows tall, the
    // scissor starts at GL row 1.
    glScissor(static_cast<GLint>(vp.X), static_cast<GLint>(d.height) - static_cast<GLint>(vp.Y + vp.Height),
              static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
  }
  // Updated before the clear, recording whether the clear reached outside the viewport.
  if (flags & kClearTarget) colourOutside.Cleared(box, colour, whole);
  if (flags & kClearZBuffer) depthOutside.Cleared(box, z, whole);
  GLbitfield mask = 0;
  if (flags & kClearTarget) {
    // Prepare may have left colour or depth writes masked, and glClear honours the masks.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 ((colour >> 24) & 0xFF) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearZBuffer) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  glDisable(GL_SCISSOR_TEST);
}

void GlDevice::BeginScene() {}
// Only submits the queued commands; it does not wait for them.
void GlDevice::EndScene() { glFlush(); }

void GlDevice::Present() {
  // Resolve runs before the handler, so the colour texture holds the finished frame when the
  // window shows it.
  impl_->Resolve();
  if (impl_->presentHandler) impl_->presentHandler();
}

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t /*usage*/,
                                                           std::uint32_t fvf, std::uint32_t /*pool*/) {
  // An empty buffer yields nullptr. Data reaches GL only at the first draw that uses the buffer.
  if (length == 0) return nullptr;
  return std::make_unique<GlVertexBuffer>(impl_->nextId++, length, fvf);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t /*usage*/,
                                                         Format format, std::uint32_t /*pool*/) {
  // Only 16-bit indices are offered, matching the GL_UNSIGNED_SHORT draws.
  if (length == 0 || format != Format::Index16) return nullptr;
  return std::make_unique<GlIndexBuffer>(impl_->nextId++, length);
}

std::unique_ptr<Texture> GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height,
                                                 const std::uint32_t* argb) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(limit) ||
      height > static_cast<std::uint32_t>(limit)) {
    throw GameError(kPlatformError, "texture of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels is not possible");
  }
  auto texture = std::make_unique<GlTexture>(impl_->nextId++, width, height);
  // This changes unit 0's binding. That is harmless, because Prepare rebinds stage 0 at every
  // draw.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture->name);
  // Rows are read tightly packed, width × 4 bytes each, whatever the owner set before.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Row 0 (the picture's top) becomes t = 0, where v = 0 samples.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, argb);
  // With only level 0 declared, the texture is complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return texture;
}

}  // namespace vellicor
