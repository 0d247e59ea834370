/*
 * Tests PoolTable's creation and drawing against a RecordingDevice that logs each device call with
 * its arguments. The fixture writes small cloth and wood bitmaps and a pocket DDS into a
 * per-process temporary folder, and CreateTable loads them from there while building its vertex
 * and index buffers in a fixed order. SetBaseState and ExpectBaseState fix the render state that
 * DrawTable starts from and must leave behind. The tests check buffer sizes, stopping at the first
 * failed buffer, error codes, call order, materials, and the hole and shadow transforms.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture_files.h"
#include "core/error.h"
#include "testing/recording_device.h"
#include "table/pool_table.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing_pictures::WriteBmp;
using testing_pictures::WriteDds;

// The shadow test below relies on this direction: 3 down for every 1 along x and along z.
const Vector4 kGameLight = {1, -3, 1, 0};

// The device state every drawing routine starts from and must leave behind.
void SetBaseState(Device& device) {
  // These seven states are exactly the ones ExpectBaseState reads back, so the two lists must
  // change together.
  device.SetRenderState(RenderState::CullMode, kCullCcw);
  device.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  device.SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
  device.SetRenderState(RenderState::Lighting, 1);
  device.SetRenderState(RenderState::SpecularEnable, 1);
  device.SetRenderState(RenderState::AlphaBlendEnable, 0);
  device.SetRenderState(RenderState::Wrap0, 0);
}

void ExpectBaseState(const Device& device) {
  EXPECT_EQ(device.GetRenderState(RenderState::CullMode), kCullCcw);
  EXPECT_EQ(device.GetTextureStageState(0, StageState::AlphaOp), kTopSelectArg1);
  EXPECT_EQ(device.GetTextureStageState(0, StageState::AlphaArg1), kTaDiffuse);
  EXPECT_EQ(device.GetRenderState(RenderState::Lighting), 1u);
  EXPECT_EQ(device.GetRenderState(RenderState::SpecularEnable), 1u);
  EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device.GetRenderState(RenderState::Wrap0), 0u);
}

class TableDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("vellicor-table-" + std::to_string(::getpid()));
    WriteBmp(folder_ / "TableTop.bmp", 8, 8, 0x208020);
    WriteBmp(folder_ / "TexWood.bmp", 8, 8, 0x805020);
    WriteDds(folder_ / "BlackHole.dds", 8, 8, [](int, int) { return 0xFF000000u; });
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const DeviceCall& call : device_.Calls()) names.push_back(call.name);
    return names;
  }

  fs::path folder_;
  RecordingDevice device_;
};

TEST_F(TableDrawing, CreatesBuffersOfTheStatedSizesInBuilderOrder) {
  PoolTable table;
  table.CreateTable(2, 4, device_, folder_.string(), kGameLight);
  std::vector<std::string> created;
  for (const DeviceCall& call : device_.Calls())
    if (call.name.rfind("Create", 0) == 0 && call.name != "CreateTexture")
      created.push_back(call.Text());
  // Pocket decal, body, rail top, bed, pocket walls, cushions, cushion shadow,
  // cushion indices: lengths in bytes, usage 0, default pool.
  const std::vector<std::string> expected = {
      "CreateVertexBuffer(128, 0, 274, 0)",   "CreateVertexBuffer(1152, 0, 274, 0)",
      "CreateIndexBuffer(108, 0, 101, 0)",    "CreateVertexBuffer(2688, 0, 274, 0)",
      "CreateIndexBuffer(456, 0, 101, 0)",    "CreateVertexBuffer(128, 0, 274, 0)",
      "CreateIndexBuffer(12, 0, 101, 0)",     "CreateVertexBuffer(4608, 0, 274, 0)",
      "CreateIndexBuffer(672, 0, 101, 0)",    "CreateVertexBuffer(2688, 0, 274, 0)",
      "CreateVertexBuffer(1344, 0, 66, 0)",   "CreateIndexBuffer(216, 0, 101, 0)",
  };
  // The lengths agree with the draws: the rail top's 2688 bytes at the 32-byte stride are 84
  // vertices, and its 456 bytes at two bytes per index are 228 indices, 76 triangles, as drawn in
  // the later test.
  EXPECT_EQ(created, expected);
  EXPECT_EQ(table.LightVector, kGameLight);
  // The plane -y + 0.01 = 0 is y = 0.01, the height the shadow test lands on.
  EXPECT_EQ(table.ShadowPlane, (Plane{0, -1, 0, 0.01f}));
  EXPECT_EQ(table.TableWorld, IdentityMatrix());
  ASSERT_TRUE(table.ClothTexture && table.WoodTexture && table.PocketTexture);

  // The collision outlines are the geometry's, read back from the drawn cushions.
  PoolTable geometry;
  // A table that only computes its geometry must give the same outlines, so collisions follow the
  // cushions that are drawn.
  geometry.ComputeGeometry(kTableWidth, kTableLength);
  EXPECT_EQ(table.CushionOutlines, geometry.CushionOutlines);
}

TEST_F(TableDrawing, StopsAtTheFirstBuilderWithoutABuffer) {
  // Buffers that succeed before the failure: 0 fails the decal, 1 the body's
  // vertices, 3 the rail top's vertices, 9 the cushions', 10 their shadow.
  const struct {
    // SetBufferBudget lets this many buffers succeed before creation fails.
    int budget;
    bool pocket, body, railTop, cushions;
  } cases[] = {
      {0, false, false, false, false}, {1, true, false, false, false},  {3, true, true, false, false},
      {9, true, true, true, false},    {10, true, true, true, false},   {11, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "budget " << c.budget);
    // A fresh device per case keeps each budget from carrying over.
    RecordingDevice device;
    device.SetBufferBudget(c.budget);
    PoolTable table;
    try {
      table.CreateTable(2, 4, device, folder_.string(), kGameLight);
      FAIL() << "no error";
    } catch (const GameError& error) {
      // Any failed buffer gives this one generic table error, unlike the missing picture below.
      EXPECT_EQ(error.Code(), kErrorTable);
      EXPECT_STREQ(error.Description(), "Unable to create the Table");
    }
    // The failing builder loads no texture and no later builder runs.
    EXPECT_EQ(table.PocketTexture != nullptr, c.pocket);
    EXPECT_EQ(table.Body.Indices != nullptr, c.body);
    // The wood texture is loaded only once the rail top's buffers exist, so it tracks railTop.
    EXPECT_EQ(table.WoodTexture != nullptr, c.railTop);
    EXPECT_EQ(table.RailTop.Indices != nullptr, c.railTop);
    EXPECT_EQ(table.Cushions.Indices != nullptr, c.cushions);
  }
}

TEST_F(TableDrawing, AMissingPictureRaisesTheLoadersOwnError) {
  fs::remove(folder_ / "TexWood.bmp");
  PoolTable table;
  try {
    table.CreateTable(2, 4, device_, folder_.string(), kGameLight);
    FAIL() << "no error";
  } catch (const GameError& error) {
    // The texture loader's own error passes through unwrapped, naming the file.
    EXPECT_NE(error.Code(), kErrorTable);
    EXPECT_NE(std::string(error.Description()).find("TexWood.bmp"), std::string::npos) << error.Description();
  }
}

TEST_F(TableDrawing, DrawsNothingBeforeCreation) {
  PoolTable table;
  device_.ClearCalls();
  table.DrawTable();
  // The message is only built when the check fails, so front() then has a call to read.
  EXPECT_TRUE(device_.Calls().empty()) << device_.Calls().size() << " calls, the first "
                                       << device_.Calls().front().name;
}

TEST_F(TableDrawing, DrawsInOrderAndRestoresTheBaseState) {
  PoolTable table;
  table.CreateTable(2, 4, device_, folder_.string(), kGameLight);
  // The base state is set before the log is cleared, so the check at the end sees only what
  // DrawTable left behind.
  SetBaseState(device_);
  device_.ClearCalls();
  table.DrawTable();

  std::vector<std::string> draws;
  for (const DeviceCall& call : device_.Calls())
    if (call.name.rfind("Draw", 0) == 0) draws.push_back(call.Text());
  // Rail top, bed, six holes, body, walls, cushions, cushion shadows.
  const std::vector<std::string> expected = {
      "DrawIndexedPrimitive(4, 0, 84, 0, 76)", "DrawIndexedPrimitive(4, 0, 4, 0, 2)",
      "DrawPrimitive(5, 0, 2)",                "DrawPrimitive(5, 0, 2)",
      "DrawPrimitive(5, 0, 2)",                "DrawPrimitive(5, 0, 2)",
      "DrawPrimitive(5, 0, 2)",                "DrawPrimitive(5, 0, 2)",
      "DrawIndexedPrimitive(4, 0, 36, 0, 18)", "DrawIndexedPrimitive(4, 0, 144, 0, 112)",
      "DrawIndexedPrimitive(4, 0, 84, 0, 36)", "DrawIndexedPrimitive(4, 0, 84, 0, 36)",
  };
  EXPECT_EQ(draws, expected);

  // The full sequence of the first steps, as the pipeline sees them.
  const std::vector<std::string> texts = device_.CallTexts();
  // Ids come from the objects themselves, since they depend on creation order.
  const std::string wood = std::to_string(table.WoodTexture->Id());
  const std::string cloth = std::to_string(table.ClothTexture->Id());
  const std::string hole = std::to_string(table.PocketTexture->Id());
  // Each part sets texture, material, a 32-byte-stride stream and indices before its draw; before
  // the holes, one render state and two alpha stage states change.
  const std::vector<std::string> opening = {
      "SetTransform(256)", "SetVertexShader(274)", "SetTexture(0, " + wood + ")", "SetMaterial()",
      "SetStreamSource(0, " + std::to_string(table.RailTop.Vertices->Id()) + ", 32)",
      "SetIndices(" + std::to_string(table.RailTop.Indices->Id()) + ", 0)",
      "DrawIndexedPrimitive(4, 0, 84, 0, 76)", "SetTexture(0, " + cloth + ")", "SetMaterial()",
      "SetStreamSource(0, " + std::to_string(table.Bed.Vertices->Id()) + ", 32)",
      "SetIndices(" + std::to_string(table.Bed.Indices->Id()) + ", 0)", "DrawIndexedPrimitive(4, 0, 4, 0, 2)",
      "SetMaterial()", "SetRenderState(27, 1)", "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 2)",
      "SetStreamSource(0, " + std::to_string(table.PocketVertices->Id()) + ", 32)", "SetTexture(0, " + hole + ")"};
  ASSERT_GE(texts.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + opening.size()), opening);
  const std::vector<std::string> closing = {
      "SetRenderState(137, 1)", "SetRenderState(29, 1)", "SetRenderState(22, 3)", "SetRenderState(27, 0)"};
  EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()), closing);

  // Materials in drawing order: rail top, bed, black, body, walls, cushions, black.
  std::vector<Material> materials;
  for (const DeviceCall& call : device_.Calls())
    if (call.name == "SetMaterial") materials.push_back(call.material);
  // The holes and the shadows use a default, all-zero material.
  const std::vector<Material> expectedMaterials = {table.TableMaterials[1], table.TableMaterials[2], Material{},
                                                   table.TableMaterials[0], table.TableMaterials[3],
                                                   table.TableMaterials[4], Material{}};
  EXPECT_EQ(materials, expectedMaterials);
  EXPECT_EQ(table.TableMaterials[0].Diffuse, MakeVector4(0.6f, 0.44313726f, 0.32941177f, 0));
  EXPECT_EQ(table.TableMaterials[1].Specular, MakeVector4(0.8f, 0.8f, 0.8f, 0));
  EXPECT_EQ(table.TableMaterials[4].Ambient, MakeVector4(0.2f, 0.6f, 0.2f, 0));

  ExpectBaseState(device_);
  // What stays behind for the next drawer: the shadow's format, stream and matrix.
  EXPECT_EQ(device_.State().fvf, kFvfShadowVertex);
  EXPECT_EQ(device_.State().stream, table.CushionShadowVertices.get());
  EXPECT_EQ(device_.State().indices, table.Cushions.Indices.get());
  EXPECT_EQ(device_.State().texture, nullptr);
}

TEST_F(TableDrawing, HolesSitOnThePocketsAndShadowsFallAlongTheLight) {
  PoolTable table;
  table.CreateTable(2, 4, device_, folder_.string(), kGameLight);
  device_.ClearCalls();
  table.DrawTable();
  std::vector<Matrix4> worlds;
  for (const DeviceCall& call : device_.Calls())
    if (call.name == "SetTransform") worlds.push_back(call.matrix);
  // Table, six holes, table again, the shadow projection.
  ASSERT_EQ(worlds.size(), 9u);
  for (int p = 0; p < kPocketCount; ++p) {
    // Skips the first table transform; the fourth row holds the translation.
    const Matrix4& m = worlds[1 + p];
    EXPECT_EQ(m.m[3][0], table.TablePockets[p].x);
    // Each hole is lifted 0.005 above the table's origin.
    EXPECT_EQ(m.m[3][1], 0.005f);
    EXPECT_EQ(m.m[3][2], table.TablePockets[p].z);
  }
  // A cushion nose point (height 0.08) lands 0.07 / 3 towards +x and +z, at 0.01.
  const Matrix4& shadow = worlds[8];
  const Vector3 nose = {0.5f, 0.08f, 1.74f};
  float out[4] = {};
  const float in[4] = {nose.x, nose.y, nose.z, 1};
  // Row vector times matrix, matching the translation in row 3 above.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += in[r] * shadow.m[r][c];
  // A handful of single-precision products of values below 4.
  EXPECT_NEAR(out[0] / out[3], 0.5f + 0.07f / 3, 1e-5f);
  EXPECT_NEAR(out[1] / out[3], 0.01f, 1e-5f);
  EXPECT_NEAR(out[2] / out[3], 1.74f + 0.07f / 3, 1e-5f);
}

}  // namespace
}  // namespace vellicor
