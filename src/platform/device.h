// The graphics device the game draws with: a small fixed-function 3D API.
//
// The game talks to this interface in the terms of the classic fixed-function
// pipeline it was designed around: numbered render and texture-stage states,
// world / view / projection transforms, one material, directional lights,
// vertex formats given as flexible-vertex-format codes, vertex and index
// buffers, and scenes that end with Present. States, transforms, primitive
// types and formats are typed enums whose values are that pipeline's numbers,
// so a call reads SetRenderState(RenderState::Lighting, true) and a recording
// prints the same numbers as any reference for that pipeline.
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
// The codes are typed enums with the pipeline's numbers as their values, so
// a call names what it sets and a recording still prints the number.
enum class RenderState : std::uint32_t {
  ZEnable = 7,  // kZbFalse / kZbTrue
  FillMode = 8,  // kFill*
  ZWriteEnable = 14,  // 0 / 1
  LastPixel = 16,  // lines only; kept, no effect
  SrcBlend = 19,  // kBlend*
  DestBlend = 20,  // kBlend*
  CullMode = 22,  // kCull*
  ZFunc = 23,  // kCmp*
  DitherEnable = 26,  // kept, no effect
  AlphaBlendEnable = 27,  // 0 / 1
  FogEnable = 28,  // kept, no effect (always off)
  SpecularEnable = 29,  // 0 / 1
  Wrap0 = 128,  // 0 or kWrapU: texture u wraps round a cylinder
  Lighting = 137,  // 0 / 1
  Ambient = 139,  // packed ARGB global ambient
};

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
enum class StageState : std::uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  MagFilter = 16,
  MinFilter = 17,
};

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
enum class Transform : std::uint32_t {
  View = 2,
  Projection = 3,
  World = 256,
};

enum class Primitive : std::uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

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
enum class Format : std::uint32_t {
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  Index16 = 101,
};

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

  virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
  virtual std::uint32_t GetRenderState(RenderState state) const = 0;
  virtual void SetTextureStageState(std::uint32_t stage, StageState type, std::uint32_t value) = 0;
  virtual std::uint32_t GetTextureStageState(std::uint32_t stage, StageState type) const = 0;
  virtual void SetTransform(Transform kind, const Matrix4& matrix) = 0;
  virtual Matrix4 GetTransform(Transform kind) const = 0;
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

  virtual void DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
  virtual void DrawIndexedPrimitive(Primitive type, std::uint32_t minIndex, std::uint32_t numVertices,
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
                                                         Format format, std::uint32_t pool) = 0;
  // argb: width x height packed ARGB pixels, top row first. Throws GameError
  // when the device cannot make it.
  virtual std::unique_ptr<Texture> CreateTexture(std::uint32_t width, std::uint32_t height,
                                                 const std::uint32_t* argb) = 0;

  // A label in the call stream (sprite begin and end); only recordings keep it.
  virtual void Marker(const char* /*label*/) {}
};

// A device that can draw a frame quickly with less detail (a moving
// picture) and again in full (the same picture at rest): multisampling costs
// a software renderer about four times the frame, more than a frame's budget
// at a large size, while a still picture is drawn once and shown again.
class RefiningDevice {
 public:
  virtual ~RefiningDevice() = default;
  // Whether the frames from the next one on are drawn coarse or in full.
  virtual void DrawCoarse(bool coarse) = 0;
  // Whether the last picture was drawn with less detail than in full.
  virtual bool PictureCoarse() const = 0;
  // A coarse frame whose camera stands starts from a backdrop: the cleared
  // back buffer with the table drawn, colour and depth, drawn once and copied
  // in place of the clear and the table (the part of the frame that costs a
  // software renderer most). The clears and draws between BeginBackdrop and
  // EndBackdrop go into the backdrop alone: the picture shown stays as it is.
  // BeginBackdrop returns false when the device keeps none (then nothing is
  // to be drawn). RestoreBackdrop copies it into the back buffer for a coarse
  // frame; false when there is none (the back buffer was resized since).
  virtual bool BeginBackdrop() { return false; }
  virtual void EndBackdrop() {}
  virtual bool RestoreBackdrop() { return false; }
};

// Number of vertices (or indices) that primitiveCount primitives of type use.
std::uint32_t PrimitiveVertexCount(Primitive type, std::uint32_t primitiveCount);

}  // namespace vellicor
