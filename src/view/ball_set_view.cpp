/*
 * Builds the balls' device resources once in Create and draws them every frame. One sphere mesh is
 * shared by all balls and has its texture coordinates rewritten on the CPU; each ball gets a
 * number texture; a single shadow fan is flattened onto the cloth under each ball. Draw and
 * DrawGhost do nothing until Create has stored the device, and Draw loads the standard textures
 * lazily through LoadStandardPictures. Each drawing call sets the states it needs and afterwards
 * resets them to fixed base values, not to what it found.
 */
#include "view/ball_set_view.h"

#include <string>
#include <vector>

#include "core/error.h"
#include "platform/buffer_copy.h"
#include "platform/image_file.h"
#include "view/ball_set_model.h"

namespace vellicor {

namespace {
constexpr float kBallShadowHeight = 0.005f;  // ball shadows lie just above the cloth
constexpr std::uint32_t kSphereSlices = 36;
constexpr std::uint32_t kSphereStacks = 12;
}  // namespace

void BallSetView::Create(Device& device, const std::string& appPath, const Vector4& lightVector, float radius) {
  device_ = &device;
  appPath_ = appPath;
  try {
    std::unique_ptr<Mesh> sphere = CreateSphere(device, radius, kSphereSlices, kSphereStacks);
    // Cloned into the kFvfVertex layout so the buffer can be read and written as Vertex below; the
    // original sphere is freed at once.
    BallMesh = sphere->CloneMeshFVF(0, kFvfVertex, device);
    sphere.reset();

    VertexBuffer& buffer = BallMesh->GetVertexBuffer();
    std::vector<Vertex> vertices(BallMesh->GetNumVertices());
    const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
    // The coordinates are replaced in place: every vertex is read back, tu and tv are recomputed
    // from its position, and the same byte range is written back.
    ReadVertexBuffer(buffer, 0, bytes, 0, vertices.data());
    for (Vertex& v : vertices) BallTextureCoordinates(MakeVector3(v.x, v.y, v.z), radius, v.tu, v.tv);
    FillVertexBuffer(buffer, 0, bytes, 0, vertices.data());

    // Starts at 1, leaving BallTextures[0] empty so the cue ball draws untextured.
    for (int n = 1; n < kDrawnBallCount; ++n)
      BallTextures[n] =
          CreateTextureFromFile(device, AssetPath(appPath, "\\Ball Numbers\\Ball" + std::to_string(n) + ".bmp"));

    BallMaterial = Material{};
    BallMaterial.Ambient = MakeVector4(1, 1, 1, 1);
    BallMaterial.Diffuse = BallMaterial.Ambient;
    BallMaterial.Power = 10;
    BallMaterial.Specular = MakeVector4(1, 1, 1, 1);

    const auto disc = BuildBallShadowDisc(radius);
    std::vector<ShadowVertex> shadow;
    for (const BallShadowPoint& p : disc) shadow.push_back({p.Position.x, p.Position.y, p.Position.z, p.Colour});
    ShadowVertexCount = kBallShadowVertexCount;
    ShadowStride = sizeof(ShadowVertex);
    const auto shadowBytes = static_cast<std::uint32_t>(shadow.size() * sizeof(ShadowVertex));
    ShadowBuffer = device.CreateVertexBuffer(shadowBytes, 0, kFvfShadowVertex, kPoolDefault);
    if (!ShadowBuffer) throw GameError(kErrorBalls, "Unable to create Balls");
    FillVertexBuffer(*ShadowBuffer, 0, shadowBytes, 0, shadow.data());
  } catch (const GameError& error) {
    if (error.Code() == kErrorBalls) throw;
    throw GameError(kErrorBalls, "Unable to create Balls", error.what());
  }
  // Reached only when everything above succeeded; the plane at kBallShadowHeight keeps flattened
  // shadows just above the cloth.
  ShadowPlane = PlaneThroughPoints(MakeVector3(0, kBallShadowHeight, 0), MakeVector3(1, kBallShadowHeight, 0),
                                   MakeVector3(0, kBallShadowHeight, 1));
  LightVector = lightVector;
}

void BallSetView::DrawGhost(const Vector3& centre) {
  if (!device_) return;
  Device& d = *device_;
  Material ghost{};
  ghost.Diffuse = MakeVector4(1, 1, 1, 0.5f);
  ghost.Ambient = MakeVector4(0.6f, 0.6f, 0.6f, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  // Depth writes are off so the half-transparent ghost does not hide what is drawn after it.
  d.SetRenderState(RenderState::ZWriteEnable, 0);
  d.SetRenderState(RenderState::SpecularEnable, 0);
  d.SetVertexShader(kFvfVertex);
  d.SetMaterial(ghost);
  d.SetTexture(0, nullptr);
  d.SetTransform(Transform::World, TranslationMatrix(centre.x, centre.y, centre.z));
  BallMesh->DrawSubset(0);
  d.SetMaterial(Material{});
  d.SetRenderState(RenderState::SpecularEnable, 1);
  d.SetRenderState(RenderState::ZWriteEnable, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
}

void BallSetView::LoadStandardPictures() {
  try {
    for (int n = 1; n < kDrawnBallCount; ++n)
      StandardTextures[n] = CreateTextureFromFile(
          *device_, AssetPath(appPath_, "\\Ball Numbers\\Standard\\Ball" + std::to_string(n) + ".bmp"));
  } catch (const GameError& error) {
    // On failure all standard textures are dropped, so StandardTextures[1] is empty again and the
    // next Draw retries the load.
    for (auto& texture : StandardTextures) texture.reset();
    throw GameError(kErrorBalls, "Unable to create Balls", error.what());
  }
}

void BallSetView::Draw(std::span<const BallPose> balls, BallPictures pictures, bool shadows) {
  if (!device_) return;
  const bool standard = pictures == BallPictures::Standard;
  // Slot 0 is always empty, so slot 1 serves as the marker that the standard set is loaded.
  if (standard && !StandardTextures[1]) LoadStandardPictures();
  const auto& textures = standard ? StandardTextures : BallTextures;
  Device& d = *device_;
  // Wrapping in u is needed because u jumps between 0 and 1 where a triangle crosses z = 0 near x
  // = ±radius.
  d.SetRenderState(RenderState::Wrap0, kWrapU);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
  d.SetVertexShader(kFvfVertex);
  d.SetMaterial(BallMaterial);
  for (std::size_t i = 0; i < balls.size(); ++i) {
    if (!balls[i].Drawn) continue;
    d.SetTransform(Transform::World, balls[i].Matrix);
    // The cue ball has no picture: it shows the material's lit white.
    const std::size_t picture = balls[i].Picture > 0 ? static_cast<std::size_t>(balls[i].Picture) : i;
    // A picture index of 16 or more draws the ball without a texture instead of reading past the
    // array.
    d.SetTexture(0, picture < textures.size() ? textures[picture].get() : nullptr);
    BallMesh->DrawSubset(0);
  }
  if (!shadows) {
    d.SetTexture(0, nullptr);
    d.SetMaterial(Material{});
    d.SetRenderState(RenderState::Wrap0, 0);
    return;
  }

  d.SetVertexShader(kFvfShadowVertex);
  d.SetRenderState(RenderState::SpecularEnable, 0);
  // With lighting off, each shadow vertex's own colour and alpha are drawn as given and blended
  // over the cloth.
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetStreamSource(0, ShadowBuffer.get(), ShadowStride);
  d.SetTexture(0, nullptr);
  d.SetMaterial(Material{});
  const Matrix4 flatten = ShadowMatrix(LightVector, ShadowPlane);
  for (const BallPose& ball : balls) {
    if (!ball.Drawn) continue;
    const Matrix4& m = ball.Matrix;
    // Only the ball's centre is used, so spin never turns the disc; the disc is moved to the
    // centre, then projected along LightVector onto ShadowPlane.
    d.SetTransform(Transform::World, MultiplyMatrices(TranslationMatrix(m.m[3][0], m.m[3][1], m.m[3][2]), flatten));
    // 35 triangles: the centre plus 36 rim points, the last repeating the first.
    d.DrawPrimitive(Primitive::TriangleFan, 0, kBallShadowTriangles);
  }

  d.SetRenderState(RenderState::Lighting, 1);
  d.SetRenderState(RenderState::SpecularEnable, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
  d.SetRenderState(RenderState::Wrap0, 0);
}

}  // namespace vellicor
