#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "table/pool_table_meshes.h"

namespace vellicor {
namespace {

// Mesh positions are sums of a few singles below 2 and single-precision sines:
// a few ulps of 2 is about 1e-6.
constexpr float kTol = 1e-5f;

TableGeometry GameTable() {
  TableGeometry table;
  table.ComputeGeometry(kTableWidth, kTableLength);
  return table;
}

Vector3 Position(const MeshVertex& v) { return {v.x, v.y, v.z}; }
Vector3 Normal(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Calls f with the three vertices of every triangle of an indexed mesh.
void ForEachTriangle(const TableMesh& mesh,
                     const std::function<void(const MeshVertex&, const MeshVertex&, const MeshVertex&)>& f) {
  ASSERT_EQ(mesh.Indices.size() % 3, 0u);
  for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.Indices[i + k], mesh.Vertices.size());
    SCOPED_TRACE(testing::Message() << "triangle " << i / 3);
    f(mesh.Vertices[mesh.Indices[i]], mesh.Vertices[mesh.Indices[i + 1]], mesh.Vertices[mesh.Indices[i + 2]]);
  }
}

// Clockwise seen from the normal's side: the cross product of the first two
// edges points along each corner's normal.
Vector3 FaceDirection(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
  return Cross(Subtract(Position(b), Position(a)), Subtract(Position(c), Position(a)));
}

struct MeshCase {
  const char* name;
  std::function<TableMesh(const TableGeometry&)> build;
  std::size_t vertices;
  std::size_t indices;
  bool flat;  // one normal per face (the pocket walls' arcs are smooth)
};

const MeshCase kMeshes[] = {
    {"body", BuildBodyMesh, 36, 54, true},
    {"rail top", BuildRailTopMesh, 84, 228, true},
    {"bed", BuildBedMesh, 4, 6, true},
    {"pocket walls", BuildPocketWallMesh, 144, 336, false},
    {"cushions", BuildCushionMesh, 84, 108, true},
};

TEST(TableMeshes, CountsOfEveryMesh) {
  const TableGeometry table = GameTable();
  for (const MeshCase& m : kMeshes) {
    SCOPED_TRACE(m.name);
    const TableMesh mesh = m.build(table);
    EXPECT_EQ(mesh.Vertices.size(), m.vertices);
    EXPECT_EQ(mesh.Indices.size(), m.indices);
  }
  const TableMesh pocket = BuildPocketMesh(table);
  EXPECT_EQ(pocket.Vertices.size(), 4u);
  EXPECT_TRUE(pocket.Indices.empty());
  EXPECT_EQ(BuildCushionShadow(BuildCushionMesh(table)).size(), 84u);
}

TEST(TableMeshes, EveryTriangleFacesTheSideOfItsNormal) {
  const TableGeometry table = GameTable();
  for (const MeshCase& m : kMeshes) {
    SCOPED_TRACE(m.name);
    ForEachTriangle(m.build(table), [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
      const Vector3 face = FaceDirection(a, b, c);
      ASSERT_GT(Length(face), 0) << "degenerate triangle";
      for (const MeshVertex* v : {&a, &b, &c}) {
        EXPECT_NEAR(Length(Normal(*v)), 1, kTol);
        EXPECT_GT(Dot(face, Normal(*v)), 0);
        // Flat faces carry exactly their plane's normal (to rounding).
        if (m.flat) ExpectNear(Normalize(face), Normal(*v));
      }
    });
  }
}

TEST(TableMeshes, PocketDecalIsAnUpFacingStripAroundTheOrigin) {
  const TableMesh pocket = BuildPocketMesh(GameTable());
  const float r = 0.08f;
  const Vector3 corners[4] = {{-r, 0, r}, {r, 0, r}, {-r, 0, -r}, {r, 0, -r}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    ExpectNear(Position(pocket.Vertices[i]), corners[i]);
    ExpectNear(Normal(pocket.Vertices[i]), {0, 1, 0});
    EXPECT_EQ(pocket.Vertices[i].tu, uv[i][0]);
    EXPECT_EQ(pocket.Vertices[i].tv, uv[i][1]);
  }
  // A strip's first triangle is 0, 1, 2 and its second is flipped to 1, 3, 2.
  EXPECT_GT(FaceDirection(pocket.Vertices[0], pocket.Vertices[1], pocket.Vertices[2]).y, 0);
  EXPECT_GT(FaceDirection(pocket.Vertices[1], pocket.Vertices[3], pocket.Vertices[2]).y, 0);
}

TEST(TableMeshes, BedCornersAndTextureCoordinates) {
  const TableMesh bed = BuildBedMesh(GameTable());
  const Vector3 corners[4] = {{-0.98f, 0, 1.98f}, {0.98f, 0, 1.98f}, {0.98f, 0, -1.98f}, {-0.98f, 0, -1.98f}};
  const float uv[4][2] = {{0.1f, -0.1f}, {9.9f, -0.1f}, {9.9f, -19.9f}, {0.1f, -19.9f}};
  for (int i = 0; i < 4; ++i) {
    ExpectNear(Position(bed.Vertices[i]), corners[i]);
    // Repeat counts of 10 and 20 scale the position error by up to 10.
    EXPECT_NEAR(bed.Vertices[i].tu, uv[i][0], 1e-4f);
    EXPECT_NEAR(bed.Vertices[i].tv, uv[i][1], 1e-4f);
  }
}

TEST(TableMeshes, BodyPedestalLooksOutAndDownUndersideDownApronOut) {
  const TableMesh body = BuildBodyMesh(GameTable());
  const float s = 1 / std::sqrt(10.0f);
  int pedestal = 0, underside = 0, apron = 0;
  for (const MeshVertex& v : body.Vertices) {
    const Vector3 n = Normal(v);
    if (std::fabs(n.y + 1) < kTol) {
      ++underside;
      EXPECT_NEAR(v.y, -0.4f, kTol);
    } else if (std::fabs(n.y + s) < kTol) {
      ++pedestal;
      EXPECT_TRUE(std::fabs(v.y + 1) < kTol || std::fabs(v.y + 0.4f) < kTol);
      // Outward: the horizontal part of the normal points the way the vertex lies.
      EXPECT_GT(n.x * v.x + n.z * v.z, 0);
    } else {
      ++apron;
      EXPECT_NEAR(n.y, 0, kTol);
      EXPECT_TRUE(std::fabs(std::fabs(v.x) - 1) < kTol || std::fabs(std::fabs(v.z) - 2) < kTol);
      EXPECT_GT(n.x * v.x + n.z * v.z, 0);
    }
  }
  EXPECT_EQ(pedestal, 16);
  EXPECT_EQ(underside, 4);
  EXPECT_EQ(apron, 16);
}

TEST(TableMeshes, RailTopStaysOutOfThePocketsAndCoversTheBand) {
  const TableGeometry table = GameTable();
  const TableMesh rail = BuildRailTopMesh(table);
  const float r = table.PocketRadius;
  for (const MeshVertex& v : rail.Vertices) {
    SCOPED_TRACE(testing::Message() << "vertex (" << v.x << ", " << v.z << ")");
    EXPECT_NEAR(v.y, 0.1f, kTol);
    bool onCircle = false;
    for (const Vector3& p : table.TablePockets) {
      const float d = std::hypot(v.x - p.x, v.z - p.z);
      EXPECT_GE(d, r - kTol);
      onCircle = onCircle || std::fabs(d - r) < kTol;
    }
    const bool onOuterEdge = std::fabs(std::fabs(v.x) - 1) < kTol || std::fabs(std::fabs(v.z) - 2) < kTol;
    const bool onCentreLine = std::fabs(std::fabs(v.x) - 0.8f) < kTol || std::fabs(std::fabs(v.z) - 1.8f) < kTol;
    EXPECT_TRUE(onCircle || onOuterEdge || onCentreLine);
  }
  // All triangles face up (checked above), so their areas add up without
  // cancelling: the band between the outer and the pocket-centre rectangles,
  // less the pocket discs cut along 30-degree chords (nine chords at a corner,
  // six at a middle pocket, each leaving a triangle of r^2 sin(30)/2).
  float area = 0;
  ForEachTriangle(rail, [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    area += Length(FaceDirection(a, b, c)) / 2;
  });
  const float chordTriangle = r * r * 0.5f / 2;
  const float expected = 2 * 4 - 1.6f * 3.6f - (4 * 9 + 2 * 6) * chordTriangle;
  // Sum of 76 areas near 0.03 in single precision.
  EXPECT_NEAR(area, expected, 1e-5f);
}

TEST(TableMeshes, RailTopTextureRepeatsOverTheWholeTable) {
  const TableMesh rail = BuildRailTopMesh(GameTable());
  // R0, R2, R5 and R20 of the quarter.
  const int vertex[4] = {0, 2, 5, 20};
  const float uv[4][2] = {{5, 0}, {10, 0}, {10, 10}, {5, 1}};
  for (int i = 0; i < 4; ++i) {
    // Repeat counts of 10 and 20 scale the position error by up to 10.
    EXPECT_NEAR(rail.Vertices[vertex[i]].tu, uv[i][0], 1e-4f);
    EXPECT_NEAR(rail.Vertices[vertex[i]].tv, uv[i][1], 1e-4f);
  }
  // The mirrored copies get their own coordinates, not the quarter's.
  EXPECT_NEAR(rail.Vertices[21 + 2].tu, 0, 1e-4f);
  EXPECT_NEAR(rail.Vertices[42 + 2].tv, 20, 1e-4f);
}

TEST(TableMeshes, PocketWallsFaceIntoTheirPocketsOrAcrossTheTable) {
  const TableGeometry table = GameTable();
  const TableMesh walls = BuildPocketWallMesh(table);
  const float r = table.PocketRadius;
  auto pocketOf = [&](const MeshVertex& v) -> const Vector3* {
    for (const Vector3& p : table.TablePockets)
      if (std::fabs(std::hypot(v.x - p.x, v.z - p.z) - r) < kTol) return &p;
    return nullptr;
  };
  int arcs = 0, straight = 0;
  ForEachTriangle(walls, [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    for (const MeshVertex* v : {&a, &b, &c}) {
      EXPECT_TRUE(std::fabs(v->y - 0.1f) < kTol || std::fabs(v->y + 0.1f) < kTol);
      EXPECT_NEAR(v->ny, 0, kTol);
    }
    // An arc piece has all three corners on one pocket circle; a straight
    // piece runs along a pocket-centre line and ends on a circle at most.
    const Vector3* pocket = pocketOf(a);
    if (pocket && pocketOf(b) == pocket && pocketOf(c) == pocket) {
      ++arcs;
      for (const MeshVertex* v : {&a, &b, &c}) {
        const Vector3 towardsCentre = Scale(MakeVector3(pocket->x - v->x, 0, pocket->z - v->z), 1 / r);
        ExpectNear(Normal(*v), towardsCentre, 1e-4f);
      }
    } else {
      ++straight;
      // Facing x = 0 (side rails) or z = 0 (end rails).
      EXPECT_TRUE(std::fabs(a.nx) < kTol || std::fabs(a.nz) < kTol);
      for (const MeshVertex* v : {&a, &b, &c}) {
        EXPECT_LT(v->nx * v->x + v->nz * v->z, 0);
        ExpectNear(Normal(*v), Normal(a));
      }
    }
  });
  // Per quarter: 12 arc quads and 2 straight quads.
  EXPECT_EQ(arcs, 4 * 24);
  EXPECT_EQ(straight, 4 * 4);
}

TEST(TableMeshes, CushionFacesAndOutlines) {
  const TableGeometry table = GameTable();
  const TableMesh cushions = BuildCushionMesh(table);
  const Vector3 up = {0, 1, 0};
  // A and B of each cushion, 1-based pocket numbers.
  const int ends[kCushionCount][2] = {{4, 3}, {3, 2}, {2, 1}, {1, 6}, {6, 5}, {5, 4}};
  for (int k = 0; k < kCushionCount; ++k) {
    SCOPED_TRACE(testing::Message() << "cushion " << k + 1);
    const Vector3 d =
        Normalize(Subtract(table.TablePockets[ends[k][1] - 1], table.TablePockets[ends[k][0] - 1]));
    const Vector3 n = Cross(up, d);
    const float r5 = std::sqrt(5.0f), r37 = std::sqrt(37.0f);
    // Vertex ranges of the faces within the cushion's 14 and their normals.
    const struct {
      int first, count;
      Vector3 normal;
    } faces[] = {
        {0, 3, Scale(Subtract(Scale(n, 2), d), 1 / r5)},
        {3, 4, Scale(Add(Scale(up, 6), n), 1 / r37)},
        {7, 3, Scale(Add(Scale(n, 2), d), 1 / r5)},
        {10, 4, Scale(Subtract(Scale(n, 4), Scale(up, 3)), 0.2f)},
    };
    for (const auto& face : faces)
      for (int i = 0; i < face.count; ++i) ExpectNear(Normal(cushions.Vertices[14 * k + face.first + i]), face.normal);
  }
  ExpectNear(Position(cushions.Vertices[2]), {-0.6f, 0.08f, 1.74f});

  // The outlines come from the very vertices that are drawn.
  const auto outlines = CushionOutlinesFromMesh(cushions);
  for (int k = 0; k < kCushionCount; ++k)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(outlines[k][i], table.CushionOutlines[k][i]);

  const auto shadow = BuildCushionShadow(cushions);
  for (std::size_t i = 0; i < shadow.size(); ++i) {
    EXPECT_EQ(MakeVector3(shadow[i].x, shadow[i].y, shadow[i].z), Position(cushions.Vertices[i]));
    EXPECT_EQ(shadow[i].colour, PackColour(0, 0, 0, 0.3f));
  }
}

TEST(TableMeshes, MirroringKeepsCopiesFrontFacing) {
  // One up-facing triangle in the quarter becomes four, all facing up.
  TableMesh mesh;
  mesh.Vertices = {{0.1f, 0, 0.1f, 0.6f, 0.8f, 0}, {0.5f, 0, 0.1f, 0.6f, 0.8f, 0}, {0.1f, 0, 0.5f, 0.6f, 0.8f, 0}};
  // Winding clockwise from above: (0, 2, 1).
  mesh.Indices = {0, 2, 1};
  MirrorQuarter(mesh);
  ASSERT_EQ(mesh.Vertices.size(), 12u);
  ASSERT_EQ(mesh.Indices.size(), 12u);
  const std::vector<std::uint16_t> expected = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 10};
  EXPECT_EQ(mesh.Indices, expected);
  ExpectNear(Position(mesh.Vertices[3]), {-0.1f, 0, 0.1f});
  ExpectNear(Normal(mesh.Vertices[3]), {-0.6f, 0.8f, 0});
  ExpectNear(Position(mesh.Vertices[9]), {-0.1f, 0, -0.1f});
  ForEachTriangle(mesh, [](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    EXPECT_GT(FaceDirection(a, b, c).y, 0);
  });
}

}  // namespace
}  // namespace vellicor
