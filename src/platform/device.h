// The graphics device the game draws with: a small fixed-function 3D API.
//
// The game talks to this interface in the terms of the classic fixed-function
// pipeline it was designed around: numbered render and texture-stage states,
// world / view / projection transforms, one material, directional lights,
// vertex formats given as flexible-vertex-format codes, vertex and index
// buffers, and scenes that end with Present. The numeric codes are the ones
// the drawing code passes, so a call reads the same here as in any reference
// for that pipeline.
//
// Two implementations: GlDevice (gl_device.h) renders with OpenGL 3.3 core;
// RecordingDevice (recording_device.h) only records the calls for tests.
//
// Conventions: matrices are row-vector (p x M, translation in row 4); the
// world frame is left-handed; front faces are clockwise on screen; packed
// colours are ARGB (alpha in bits 24..31). Screen pixels have their origin at
// the top-left corner of the back buffer.
//
// Resources (buffers, textures) are created by a device and must be released
// before it; they keep their contents in memory, so reading a buffer back
// never touches the graphics driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"

namespace vellicor {

// ---- Render states (SetRenderState) and their values --------------------
inline constexpr std::uint32_t kRsZEnable = 7;           // kZbFalse / kZbTrue
inline constexpr std::uint32_t kRsFillMode = 8;          // kFill*
inline constexpr std::uint32_t kRsZWriteEnable = 14;     // 0 / 1
inline constexpr std::uint32_t kRsLastPixel = 16;        // lines only; kept, no effect
inline constexpr std::uint32_t kRsSrcBlend = 19;         // kBlend*
inline constexpr std::uint32_t kRsDestBlend = 20;        // kBlend*
inline constexpr std::uint32_t kRsCullMode = 22;         // kCull*
inline constexpr std::uint32_t kRsZFunc = 23;            // kCmp*
inline constexpr std::uint32_t kRsDitherEnable = 26;     // kept, no effect
inline constexpr std::uint32_t kRsAlphaBlendEnable = 27; // 0 / 1
inline constexpr std::uint32_t kRsFogEnable = 28;        // kept, no effect (always off)
inline constexpr std::uint32_t kRsSpecularEnable = 29;   // 0 / 1
inline constexpr std::uint32_t kRsWrap0 = 128;           // 0 or kWrapU: texture u wraps round a cylinder
inline constexpr std::uint32_t kRsLighting = 137;        // 0 / 1
inline constexpr std::uint32_t kRsAmbient = 139;         // packed ARGB global ambient

inline constexpr std::uint32_t kZbFalse = 0;
inline constexpr std::uint32_t kZbTrue = 1;
inline constexpr std::uint32_t kFillPoint = 1;
inline constexpr std::uint32_t kFillWireframe = 2;
inline constexpr std::uint32_t kFillSolid = 3;
inline constexpr std::uint32_t kBlendZero = 1;
inline constexpr std::uint32_t kBlendOne = 2;
inline constexpr std::uint32_t kBlendSrcColor = 3;
inline constexpr std::uint32_t kBlendInvSrcColor = 4;
inline constexpr std::uint32_t kBlendSrcAlpha = 5;
inline constexpr std::uint32_t kBlendInvSrcAlpha = 6;
inline constexpr std::uint32_t kBlendDestAlpha = 7;
inline constexpr std::uint32_t kBlendInvDestAlpha = 8;
inline constexpr std::uint32_t kBlendDestColor = 9;
inline constexpr std::uint32_t kBlendInvDestColor = 10;
inline constexpr std::uint32_t kCullNone = 1;
inline constexpr std::uint32_t kCullCw = 2;   // clockwise faces are culled
inline constexpr std::uint32_t kCullCcw = 3;  // counter-clockwise faces are culled
inline constexpr std::uint32_t kCmpNever = 1;
inline constexpr std::uint32_t kCmpLess = 2;
inline constexpr std::uint32_t kCmpEqual = 3;
inline constexpr std::uint32_t kCmpLessEqual = 4;
inline constexpr std::uint32_t kCmpGreater = 5;
inline constexpr std::uint32_t kCmpNotEqual = 6;
inline constexpr std::uint32_t kCmpGreaterEqual = 7;
inline constexpr std::uint32_t kCmpAlways = 8;
inline constexpr std::uint32_t kWrapU = 1;

// ---- Texture-stage states (SetTextureStageState, stage 0) ----------------
inline constexpr std::uint32_t kTssColorOp = 1;
inline constexpr std::uint32_t kTssColorArg1 = 2;
inline constexpr std::uint32_t kTssColorArg2 = 3;
inline constexpr std::uint32_t kTssAlphaOp = 4;
inline constexpr std::uint32_t kTssAlphaArg1 = 5;
inline constexpr std::uint32_t kTssAlphaArg2 = 6;
inline constexpr std::uint32_t kTssMagFilter = 16;
inline constexpr std::uint32_t kTssMinFilter = 17;

inline constexpr std::uint32_t kTopDisable = 1;
inline constexpr std::uint32_t kTopSelectArg1 = 2;
inline constexpr std::uint32_t kTopSelectArg2 = 3;
inline constexpr std::uint32_t kTopModulate = 4;
inline constexpr std::uint32_t kTaDiffuse = 0;
inline constexpr std::uint32_t kTaCurrent = 1;  // on stage 0 the same as kTaDiffuse
inline constexpr std::uint32_t kTaTexture = 2;
inline constexpr std::uint32_t kTexfNone = 0;
inline constexpr std::uint32_t kTexfPoint = 1;
inline constexpr std::uint32_t kTexfLinear = 2;

// ---- Transforms, primitives, formats, pools, clear flags -----------------
inline constexpr std::uint32_t kTsView = 2;
inline constexpr std::uint32_t kTsProjection = 3;
inline constexpr std::uint32_t kTsWorld = 256;

inline constexpr std::uint32_t kPtPointList = 1;
inline constexpr std::uint32_t kPtLineList = 2;
inline constexpr std::uint32_t kPtLineStrip = 3;
inline constexpr std::uint32_t kPtTriangleList = 4;
inline constexpr std::uint32_t kPtTriangleStrip = 5;
inline constexpr std::uint32_t kPtTriangleFan = 6;

// Flexible-vertex-format bits; components lie in this order in a vertex.
inline constexpr std::uint32_t kFvfXyz = 0x002;     // x, y, z floats
inline constexpr std::uint32_t kFvfXyzRhw = 0x004;  // x, y in screen pixels, z 0..1, rhw: already transformed
inline constexpr std::uint32_t kFvfNormal = 0x010;  // nx, ny, nz floats
inline constexpr std::uint32_t kFvfDiffuse = 0x040; // packed ARGB
inline constexpr std::uint32_t kFvfSpecular = 0x080;// packed ARGB (skipped by the renderer)
inline constexpr std::uint32_t kFvfTex1 = 0x100;    // tu, tv floats
inline constexpr std::uint32_t kFvfVertex = 0x112;          // Vertex
inline constexpr std::uint32_t kFvfShadowVertex = 0x042;    // ShadowVertex
inline constexpr std::uint32_t kFvfBillboardVertex = 0x142; // BillboardVertex
inline constexpr std::uint32_t kFvfScreenVertex = 0x144;    // ScreenVertex (the sprite's quads)

inline constexpr std::uint32_t kPoolDefault = 0;
inline constexpr std::uint32_t kPoolManaged = 1;
inline constexpr std::uint32_t kFmtA8R8G8B8 = 21;
inline constexpr std::uint32_t kFmtX8R8G8B8 = 22;
inline constexpr std::uint32_t kFmtIndex16 = 101;

inline constexpr std::uint32_t kClearTarget = 1;
inline constexpr std::uint32_t kClearZBuffer = 2;

inline constexpr std::uint32_t kLightPoint = 1;
inline constexpr std::uint32_t kLightSpot = 2;
inline constexpr std::uint32_t kLightDirectional = 3;

// Byte size of one vertex of the format (0 for a format without position).
std::uint32_t FvfVertexSize(std::uint32_t fvf);

// ---- Values passed to the device -----------------------------------------
// Colours are r, g, b, a in 0..1 (Vector4 x, y, z, w).
struct Material {
  Vector4 Diffuse, Ambient, Specular, Emissive;
  float Power = 0;  // specular exponent
  friend bool operator==(const Material&, const Material&) = default;
};

struct Light {
  std::uint32_t Type = kLightDirectional;
  Vector4 Diffuse, Specular, Ambient;
  Vector3 Position;   // world units; unused by a directional light
  Vector3 Direction;  // world frame, need not be unit length
  float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
  float Theta = 0, Phi = 0;  // radians
  friend bool operator==(const Light&, const Light&) = default;
};

// Vertex layouts of the meshes, exactly as they lie in the buffers.
struct Vertex {  // kFvfVertex
  float x, y, z;     // table units
  float nx, ny, nz;  // unit normal
  float tu, tv;
};
struct ShadowVertex {  // kFvfShadowVertex
  float x, y, z;
  PackedColour diffuse;
};
struct BillboardVertex {  // kFvfBillboardVertex
  float x, y, z;
  PackedColour diffuse;
  float tu, tv;
};
struct ScreenVertex {  // kFvfScreenVertex: x, y in back-buffer pixels (pixel edges), z 0..1
  float x, y, z, rhw;
  PackedColour diffuse;
  float tu, tv;
};
static_assert(sizeof(Vertex) == 32);
static_assert(sizeof(ShadowVertex) == 16);
static_assert(sizeof(BillboardVertex) == 24);
static_assert(sizeof(ScreenVertex) == 28);

// ---- Resources -------------------------------------------------------------
// Bytes held in memory; the device mirrors them to the driver when drawn.
// Write and Read are bounds-checked and throw GameError(kPlatformError).
class Buffer {
 public:
  Buffer(std::uint32_t id, std::uint32_t length) : id_(id), bytes_(length) {}
  virtual ~Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  std::uint32_t Id() const { return id_; }  // unique per device, never 0
  std::uint32_t Length() const { return static_cast<std::uint32_t>(bytes_.size()); }  // bytes
  void Write(std::uint32_t offset, std::uint32_t size, const void* data);
  void Read(std::uint32_t offset, std::uint32_t size, void* data) const;
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  // Changes with every Write; lets a device upload only what changed.
  std::uint64_t Revision() const { return revision_; }

 private:
  std::uint32_t id_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t revision_ = 1;
};

class VertexBuffer : public Buffer {
 public:
  VertexBuffer(std::uint32_t id, std::uint32_t length, std::uint32_t fvf)
      : Buffer(id, length), fvf_(fvf) {}
  std::uint32_t Fvf() const { return fvf_; }

 private:
  std::uint32_t fvf_;
};

class IndexBuffer : public Buffer {  // 16-bit indices
 public:
  using Buffer::Buffer;
};

class Texture {
 public:
  Texture(std::uint32_t id, std::uint32_t width, std::uint32_t height)
      : id_(id), width_(width), height_(height) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  std::uint32_t Id() const { return id_; }  // unique per device, never 0
  std::uint32_t Width() const { return width_; }    // pixels
  std::uint32_t Height() const { return height_; }  // pixels

 private:
  std::uint32_t id_, width_, height_;
};

// ---- The device ------------------------------------------------------------
class Device {
 public:
  virtual ~Device() = default;

  virtual void SetRenderState(std::uint32_t state, std::uint32_t value) = 0;
  virtual std::uint32_t GetRenderState(std::uint32_t state) const = 0;
  virtual void SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) = 0;
  virtual std::uint32_t GetTextureStageState(std::uint32_t stage, std::uint32_t type) const = 0;
  virtual void SetTransform(std::uint32_t kind, const Matrix4& matrix) = 0;  // kTs*
  virtual Matrix4 GetTransform(std::uint32_t kind) const = 0;
  virtual void SetMaterial(const Material& material) = 0;
  virtual void SetLight(std::uint32_t index, const Light& light) = 0;  // index 0..7
  virtual void LightEnable(std::uint32_t index, bool enable) = 0;
  // Pixels of the back buffer, origin top-left; depth range MinZ..MaxZ.
  virtual void SetViewport(const Viewport& viewport) = 0;
  // The vertex format of the following draws (a kFvf* code).
  virtual void SetVertexShader(std::uint32_t fvf) = 0;
  // stride in bytes; nullptr unbinds.
  virtual void SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) = 0;
  // baseVertexIndex is added to every index of the following indexed draws.
  virtual void SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) = 0;
  virtual void SetTexture(std::uint32_t stage, Texture* texture) = 0;  // nullptr: none

  virtual void DrawPrimitive(std::uint32_t type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
  virtual void DrawIndexedPrimitive(std::uint32_t type, std::uint32_t minIndex, std::uint32_t numVertices,
                                    std::uint32_t startIndex, std::uint32_t primitiveCount) = 0;
  // Clears the whole viewport (count 0, no rectangles); flags kClear*.
  virtual void Clear(std::uint32_t flags, PackedColour colour, float z, std::uint32_t stencil) = 0;
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Present() = 0;

  // nullptr when the device cannot make the buffer (length 0 included).
  virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                           std::uint32_t fvf, std::uint32_t pool) = 0;
  virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                         std::uint32_t format, std::uint32_t pool) = 0;
  // argb: width x height packed ARGB pixels, top row first. Throws GameError
  // when the device cannot make it.
  virtual std::unique_ptr<Texture> CreateTexture(std::uint32_t width, std::uint32_t height,
                                                 const std::uint32_t* argb) = 0;

  // A label in the call stream (sprite begin and end); only recordings keep it.
  virtual void Marker(const char* /*label*/) {}
};

// Number of vertices (or indices) that primitiveCount primitives of type use.
std::uint32_t PrimitiveVertexCount(std::uint32_t type, std::uint32_t primitiveCount);

}  // namespace vellicor
