#include "table/pool_table_meshes.h"

#include <cmath>

namespace vellicor {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBedInset = 0.02f;       // the cloth stops short of the outer edges
constexpr float kWallBottom = -0.1f;     // pocket walls reach this far below the cloth
constexpr float kBodyFloor = -1.0f;      // bottom of the pedestal
constexpr float kBodyUnderside = -0.4f;  // underside of the table top
constexpr float kPedestalFootInset = 0.3f;
constexpr float kPedestalTopInset = 0.1f;
// The texture repeats this often across the table's width and along its length.
constexpr float kTextureRepeatAcross = 10;
constexpr float kTextureRepeatAlong = 20;

MeshVertex MakeVertex(const Vector3& p, const Vector3& n, float tu = 0, float tv = 0) {
  return {p.x, p.y, p.z, n.x, n.y, n.z, tu, tv};
}

Vector3 PositionOf(const MeshVertex& v) { return MakeVector3(v.x, v.y, v.z); }

// The point of a pocket circle at angle theta: 0 towards -z, pi/2 towards +x.
// The sine and cosine are taken in double precision, the offsets kept as singles.
Vector3 OnPocketCircle(const Vector3& centre, float radius, float y, float theta) {
  const float dx = static_cast<float>(radius * std::sin(static_cast<double>(theta)));
  const float dz = static_cast<float>(radius * -std::cos(static_cast<double>(theta)));
  return MakeVector3(centre.x + dx, y, centre.z + dz);
}

// Direction towards the pocket centre from the circle point at angle theta.
Vector3 TowardsPocketCentre(float theta) {
  return MakeVector3(static_cast<float>(-std::sin(static_cast<double>(theta))), 0,
                     static_cast<float>(std::cos(static_cast<double>(theta))));
}

// Angles of the arcs: the outer half of a middle pocket, and the 270 degrees
// of a corner pocket that do not face the table's centre.
float MiddleArcAngle(int k) { return static_cast<float>(k) * (kPi / 6) + kPi / 2; }
float CornerArcAngle(int k) { return static_cast<float>(k) * (kPi / 6); }

// A flat quad with its own four vertices: corners in order around its edge,
// wound so that it is front-facing from the side of its normal whichever way
// round the corners were given.
void AddQuad(TableMesh& mesh, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, const Vector3& normal) {
  if (Dot(Cross(Subtract(p1, p0), Subtract(p2, p0)), normal) < 0) std::swap(p1, p3);
  const auto base = static_cast<std::uint16_t>(mesh.Vertices.size());
  for (const Vector3& p : {p0, p1, p2, p3}) mesh.Vertices.push_back(MakeVertex(p, normal));
  for (int i : {0, 1, 2, 0, 2, 3}) mesh.Indices.push_back(static_cast<std::uint16_t>(base + i));
}

}  // namespace

void MirrorQuarter(TableMesh& mesh) {
  const std::size_t n = mesh.Vertices.size();
  const std::size_t t = mesh.Indices.size() / 3;
  auto mirror = [&mesh](std::size_t count, std::size_t triangles, bool inX) {
    for (std::size_t i = 0; i < count; ++i) {
      MeshVertex v = mesh.Vertices[i];
      if (inX) {
        v.x = -v.x;
        v.nx = -v.nx;
      } else {
        v.z = -v.z;
        v.nz = -v.nz;
      }
      mesh.Vertices.push_back(v);
    }
    // A mirror image turns the winding round: swapping two corners turns it back.
    for (std::size_t tri = 0; tri < triangles; ++tri) {
      const std::uint16_t a = mesh.Indices[3 * tri];
      const std::uint16_t b = mesh.Indices[3 * tri + 1];
      const std::uint16_t c = mesh.Indices[3 * tri + 2];
      for (std::uint16_t i : {a, c, b}) mesh.Indices.push_back(static_cast<std::uint16_t>(i + count));
    }
  };
  mirror(n, t, true);
  mirror(2 * n, 2 * t, false);
}

TableMesh BuildPocketMesh(const TableGeometry& table) {
  const float r = table.PocketRadius;
  const Vector3 up = MakeVector3(0, 1, 0);
  TableMesh mesh;
  mesh.Vertices = {MakeVertex({-r, 0, r}, up, 0, 0), MakeVertex({r, 0, r}, up, 1, 0),
                   MakeVertex({-r, 0, -r}, up, 0, 1), MakeVertex({r, 0, -r}, up, 1, 1)};
  return mesh;
}

TableMesh BuildBedMesh(const TableGeometry& table) {
  const float x0 = table.MinX + kBedInset, x1 = table.MaxX - kBedInset;
  const float z0 = table.MinZ + kBedInset, z1 = table.MaxZ - kBedInset;
  const Vector3 up = MakeVector3(0, 1, 0);
  TableMesh mesh;
  for (const Vector3& p : {MakeVector3(x0, 0, z1), MakeVector3(x1, 0, z1), MakeVector3(x1, 0, z0),
                           MakeVector3(x0, 0, z0)}) {
    // v counts down from the +z end, so the picture tiles from the far cushion.
    const float tu = (p.x - table.MinX) / (table.MaxX - table.MinX) * kTextureRepeatAcross;
    const float tv = (p.z + table.MinZ) / (table.MaxZ - table.MinZ) * kTextureRepeatAlong;
    mesh.Vertices.push_back(MakeVertex(p, up, tu, tv));
  }
  mesh.Indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

TableMesh BuildBodyMesh(const TableGeometry& table) {
  TableMesh mesh;
  const Vector3 up = MakeVector3(0, 1, 0);
  const float h = table.RailHeight;
  const float fx = table.MaxX - kPedestalFootInset, fz = table.MaxZ - kPedestalFootInset;
  const float tx = table.MaxX - kPedestalTopInset, tz = table.MaxZ - kPedestalTopInset;
  const float invSqrt10 = 1 / std::sqrt(10.0f);
  auto slanted = [&](const Vector3& outward) {
    return Scale(Subtract(Scale(outward, 3), up), invSqrt10);
  };

  // Pedestal: four slanted faces looking outward and down.
  for (float s : {1.0f, -1.0f}) {
    AddQuad(mesh, {-fx, kBodyFloor, s * fz}, {fx, kBodyFloor, s * fz}, {tx, kBodyUnderside, s * tz},
            {-tx, kBodyUnderside, s * tz}, slanted({0, 0, s}));
    AddQuad(mesh, {s * fx, kBodyFloor, -fz}, {s * fx, kBodyFloor, fz}, {s * tx, kBodyUnderside, tz},
            {s * tx, kBodyUnderside, -tz}, slanted({s, 0, 0}));
  }
  // Underside of the table top.
  AddQuad(mesh, {table.MinX, kBodyUnderside, table.MinZ}, {table.MaxX, kBodyUnderside, table.MinZ},
          {table.MaxX, kBodyUnderside, table.MaxZ}, {table.MinX, kBodyUnderside, table.MaxZ}, {0, -1, 0});
  // Apron: the outer sides up to the rail top.
  AddQuad(mesh, {table.MinX, kBodyUnderside, table.MinZ}, {table.MinX, kBodyUnderside, table.MaxZ},
          {table.MinX, h, table.MaxZ}, {table.MinX, h, table.MinZ}, {-1, 0, 0});
  AddQuad(mesh, {table.MaxX, kBodyUnderside, table.MinZ}, {table.MaxX, kBodyUnderside, table.MaxZ},
          {table.MaxX, h, table.MaxZ}, {table.MaxX, h, table.MinZ}, {1, 0, 0});
  AddQuad(mesh, {table.MinX, kBodyUnderside, table.MinZ}, {table.MaxX, kBodyUnderside, table.MinZ},
          {table.MaxX, h, table.MinZ}, {table.MinX, h, table.MinZ}, {0, 0, -1});
  AddQuad(mesh, {table.MinX, kBodyUnderside, table.MaxZ}, {table.MaxX, kBodyUnderside, table.MaxZ},
          {table.MaxX, h, table.MaxZ}, {table.MinX, h, table.MaxZ}, {0, 0, 1});
  return mesh;
}

TableMesh BuildRailTopMesh(const TableGeometry& table) {
  const float r = table.PocketRadius;
  const float h = table.RailHeight;
  const Vector3 corner = table.TablePockets[2];  // pocket 3
  const Vector3 middle = table.TablePockets[1];  // pocket 2
  const Vector3 up = MakeVector3(0, 1, 0);

  std::vector<Vector3> quarter = {
      {0, h, table.MaxZ},           {corner.x - r, h, table.MaxZ}, {table.MaxX, h, table.MaxZ},
      {table.MaxX, h, corner.z - r}, {table.MaxX, h, middle.z + r}, {table.MaxX, h, middle.z},
  };
  for (int k = 0; k <= 3; ++k) quarter.push_back(OnPocketCircle(middle, r, h, MiddleArcAngle(k)));
  for (int k = 0; k <= 9; ++k) quarter.push_back(OnPocketCircle(corner, r, h, CornerArcAngle(k)));
  quarter.push_back({0, h, table.MaxZ - table.RailWidth});

  TableMesh mesh;
  for (const Vector3& p : quarter) mesh.Vertices.push_back(MakeVertex(p, up));
  // Each outer vertex fans to the stretch of the inner boundary it faces.
  mesh.Indices = {0, 19, 20, 0,  1,  19, 1, 18, 19, 1, 17, 18, 1, 16, 17, 1, 2, 16, 2, 15,
                  16, 2, 14, 15, 2,  13, 14, 2, 3, 13, 3, 12, 13, 3, 11, 12, 3, 10, 11, 3,
                  4, 10, 4, 9,  10, 4,  8,  9, 4, 7,  8, 4, 6, 7,  4, 5,  6};
  MirrorQuarter(mesh);
  for (MeshVertex& v : mesh.Vertices) {
    v.tu = (v.x - table.MinX) / (table.MaxX - table.MinX) * kTextureRepeatAcross;
    v.tv = (-v.z - table.MinZ) / (table.MaxZ - table.MinZ) * kTextureRepeatAlong;
  }
  return mesh;
}

TableMesh BuildPocketWallMesh(const TableGeometry& table) {
  const float r = table.PocketRadius;
  const float h = table.RailHeight;
  const Vector3 corner = table.TablePockets[2];
  const Vector3 middle = table.TablePockets[1];

  TableMesh mesh;
  for (int k = 0; k <= 3; ++k) {
    const float theta = MiddleArcAngle(k);
    mesh.Vertices.push_back(MakeVertex(OnPocketCircle(middle, r, h, theta), TowardsPocketCentre(theta)));
  }
  mesh.Vertices.push_back(MakeVertex({middle.x, h, middle.z + r}, {-1, 0, 0}));
  mesh.Vertices.push_back(MakeVertex({corner.x, h, corner.z - r}, {-1, 0, 0}));
  for (int k = 0; k <= 9; ++k) {
    const float theta = CornerArcAngle(k);
    mesh.Vertices.push_back(MakeVertex(OnPocketCircle(corner, r, h, theta), TowardsPocketCentre(theta)));
  }
  mesh.Vertices.push_back(MakeVertex({corner.x - r, h, corner.z}, {0, 0, -1}));
  mesh.Vertices.push_back(MakeVertex({0, h, corner.z}, {0, 0, -1}));
  constexpr int kRing = 18;
  for (int i = 0; i < kRing; ++i) {
    MeshVertex bottom = mesh.Vertices[i];
    bottom.y = kWallBottom;
    mesh.Vertices.push_back(bottom);
  }
  // Quads between neighbouring ring points; the gaps at 3-4, 5-6 and 15-16
  // are where two pieces meet at one position with different normals.
  for (int i : {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}) {
    for (int j : {i + kRing + 1, i + 1, i, i + kRing + 1, i, i + kRing})
      mesh.Indices.push_back(static_cast<std::uint16_t>(j));
  }
  MirrorQuarter(mesh);
  return mesh;
}

TableMesh BuildCushionMesh(const TableGeometry& table) {
  // Profile points Q1..Q6 (0-based here) of each face, and its triangles.
  constexpr int kCorners[14] = {0, 1, 2, 1, 4, 5, 2, 3, 5, 4, 0, 2, 5, 3};
  constexpr std::uint16_t kTriangles[18] = {0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 10, 11, 12, 10, 12, 13};
  TableMesh mesh;
  for (int k = 0; k < kCushionCount; ++k) {
    const auto base = static_cast<std::uint16_t>(mesh.Vertices.size());
    for (int c : kCorners) mesh.Vertices.push_back(MakeVertex(table.CushionProfiles[k][c], {}));
    for (int t = 0; t < 18; t += 3) {
      MeshVertex* v[3];
      for (int i = 0; i < 3; ++i) {
        mesh.Indices.push_back(static_cast<std::uint16_t>(base + kTriangles[t + i]));
        v[i] = &mesh.Vertices[base + kTriangles[t + i]];
      }
      // Flat shading: each face's own normal on its corners.
      const Vector3 p0 = PositionOf(*v[0]);
      const Vector3 n = Normalize(Cross(Subtract(PositionOf(*v[1]), p0), Subtract(PositionOf(*v[2]), p0)));
      for (MeshVertex* corner : v) {
        corner->nx = n.x;
        corner->ny = n.y;
        corner->nz = n.z;
      }
    }
  }
  return mesh;
}

std::vector<MeshShadowVertex> BuildCushionShadow(const TableMesh& cushions) {
  const PackedColour shade = PackColour(0, 0, 0, 0.3f);
  std::vector<MeshShadowVertex> shadow;
  shadow.reserve(cushions.Vertices.size());
  for (const MeshVertex& v : cushions.Vertices) shadow.push_back({v.x, v.y, v.z, shade});
  return shadow;
}

std::array<std::array<Vector3, 4>, kCushionCount> CushionOutlinesFromMesh(const TableMesh& cushions) {
  std::array<std::array<Vector3, 4>, kCushionCount> outlines{};
  for (int k = 0; k < kCushionCount; ++k) {
    const MeshVertex* v = &cushions.Vertices[14 * k];
    // The second top triangle (Q2, Q5, Q6, Q3 at 3..6) holds the outline points.
    outlines[k] = {PositionOf(v[4]), PositionOf(v[5]), PositionOf(v[6]), PositionOf(v[3])};
  }
  return outlines;
}

}  // namespace vellicor
