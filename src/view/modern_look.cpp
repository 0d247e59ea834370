#include "view/modern_look.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/error.h"
#include "platform/buffer_copy.h"

namespace vellicor {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kLampHeight = 1.55f;      // the shade's lower edge above the cloth
constexpr float kLightHeight = 0.002f;    // the lamp's pool, just above the cloth
constexpr float kShadowHeight = 0.004f;   // ball shadows, above the pool, under the holes
constexpr int kSphereSlices = 24, kSphereStacks = 12;

// A small deterministic noise: the same pictures every run.
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth noise over a lattice of the given cell size, wrapping at period.
float Smooth(float x, float y, int cell, int period, int seed) {
  const float fx = x / cell, fy = y / cell;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  const int cells = std::max(period / cell, 1);
  auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

std::uint32_t Argb(float r, float g, float b, float a = 1) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The lamp's light on a level surface at height y: the long shade over the
// table lights an oval round it and falls off to the room's dusk.
float LampLight(float x, float z, float y) {
  const float h = kLampHeight - y;
  const float dx = std::max(std::fabs(x) - 0.3f, 0.0f), dz = std::max(std::fabs(z) - 1.3f, 0.0f);
  const float d2 = (dx * dx + dz * dz) / (h * h);
  return 1 / std::pow(1 + d2, 1.6f);
}

// The cloth's weave: fine crossing threads and a little fibre, low contrast
// so that the picture repeated over the bed shows no pattern from afar.
std::vector<std::uint32_t> ClothPicture(int size) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool warp = ((x / 2) + (y / 2)) % 2 == 0;
      const float thread = warp ? 0.5f + 0.5f * std::sin((x % 2 + 0.5f) * kPi) : 0.5f + 0.5f * std::sin((y % 2 + 0.5f) * kPi);
      const float fibre = Smooth(static_cast<float>(x), static_cast<float>(y), 8, size, 3);
      const float v = 0.94f + 0.025f * thread + 0.05f * (fibre - 0.5f);
      p[static_cast<std::size_t>(y * size + x)] = Argb(v, v, v);
    }
  return p;
}

// Polished wood along u: long grain, rings and a varnish's depth.
std::vector<std::uint32_t> WoodPicture(int width, int height, float r, float g, float b) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float n = Smooth(x * 0.15f, y * 2.0f, 4, width, 7);
      const float ring = 0.5f + 0.5f * std::sin(y * 0.9f + 6 * n);
      const float fine = Hash(x / 3, y, 11) * 0.08f;
      const float v = 0.78f + 0.22f * ring - fine;
      p[static_cast<std::size_t>(y * width + x)] = Argb(r * v, g * v, b * v);
    }
  return p;
}

// The floor seen from above, the whole room in one picture: boards along z
// with the lamp's light baked in.
std::vector<std::uint32_t> FloorPicture(int size, float floorY) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(size * size));
  const float boards = 40;  // across the room's width
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      const float wx = (u * 2 - 1) * kRoomHalfWidth, wz = (1 - v * 2) * kRoomHalfLength;
      const int board = static_cast<int>(u * boards);
      const float along = v * 12 + Hash(board, 0, 5) * 3;
      const bool joint = (x * static_cast<int>(boards)) % size < static_cast<int>(boards) / 2 + 1 ||
                         std::fmod(along, 3.0f) < 0.012f;
      const float grain = 0.85f + 0.15f * Smooth(u * 2000, along * 40, 8, 100000, board);
      const float tone = 0.8f + 0.2f * Hash(board, static_cast<int>(along / 3), 9);
      const float light = 0.12f + 0.9f * LampLight(wx, wz, floorY);
      const float k = (joint ? 0.45f : 1.0f) * grain * tone * light;
      p[static_cast<std::size_t>(y * size + x)] = Argb(0.55f * k, 0.36f * k, 0.22f * k);
    }
  return p;
}

// A wall's picture, repeated along it: dark wainscot panels below a rail,
// muted plaster above; the height's light is the vertices' colour.
std::vector<std::uint32_t> WallPicture(int width, int height) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float v = (y + 0.5f) / height;  // 0 at the ceiling
      float r, g, b;
      if (v > 0.7f) {
        const bool frame = x % (width / 2) < 6 || v > 0.97f || std::fabs(v - 0.72f) < 0.012f;
        const float k = frame ? 0.75f : 1.0f;
        const float grain = 0.9f + 0.1f * Smooth(x * 0.3f, y * 3.0f, 4, width, 13);
        r = 0.32f * k * grain, g = 0.18f * k * grain, b = 0.1f * k * grain;
      } else {
        const float n = 0.95f + 0.05f * Smooth(static_cast<float>(x), static_cast<float>(y), 16, width, 17);
        r = 0.42f * n, g = 0.36f * n, b = 0.3f * n;
      }
      p[static_cast<std::size_t>(y * width + x)] = Argb(r, g, b);
    }
  return p;
}

// The lamp's pool on the bed, as a factor the cloth's colour is multiplied by.
std::vector<std::uint32_t> ClothLightPicture(int width, int height, const ModernLayout& t) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float wx = t.MinX + (x + 0.5f) / width * (t.MaxX - t.MinX);
      const float wz = t.MaxZ - (y + 0.5f) / height * (t.MaxZ - t.MinZ);
      const float v = 0.5f + 0.56f * LampLight(wx * 1.6f, wz * 1.15f, 0);
      p[static_cast<std::size_t>(y * width + x)] = Argb(v, v, v * 0.97f);
    }
  return p;
}

// A soft round shadow: dark in the middle, gone at the edge.
std::vector<std::uint32_t> ShadowPicture(int size) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = 0.62f * std::clamp(1 - d, 0.0f, 1.0f) * std::clamp(1 - d, 0.0f, 1.0f) * (3 - 2 * std::clamp(1 - d, 0.0f, 1.0f));
      p[static_cast<std::size_t>(y * size + x)] = Argb(0, 0, 0, a);
    }
  return p;
}

// What a ball mirrors, as seen along the view (a sphere map: the middle
// faces the camera, the rim looks back past the ball): the lamp's bright
// shade above, the lit table below, the room's walls around in dusk.
std::vector<std::uint32_t> GlossPicture(int size) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float nx = (x + 0.5f) / size * 2 - 1, ny = 1 - (y + 0.5f) / size * 2;
      const float d2 = nx * nx + ny * ny;
      if (d2 > 1) {
        p[static_cast<std::size_t>(y * size + x)] = Argb(0, 0, 0);
        continue;
      }
      const float nz = std::sqrt(1 - d2);
      // The mirrored direction of a view along -z off a normal (nx, ny, nz).
      const float ry = 2 * nz * ny;
      float r = 0.07f, g = 0.055f, b = 0.045f;  // the walls
      if (ry < -0.1f) r = 0.02f, g = 0.07f, b = 0.04f;  // the cloth below
      // The shade's bright underside: a soft-edged band high above.
      const float lamp = std::exp(-std::pow((ry - 0.9f) / 0.07f, 2.0f)) * std::exp(-std::pow(nx / 0.22f, 2.0f));
      r += 1.1f * lamp, g += 1.05f * lamp, b += 0.9f * lamp;
      p[static_cast<std::size_t>(y * size + x)] = Argb(r, g, b);
    }
  return p;
}

std::unique_ptr<Texture> Picture(Device& device, int width, int height, const std::vector<std::uint32_t>& argb) {
  return device.CreateTexture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), argb.data());
}

// Triangles of one quad, front-facing from the side of its normal.
void AddQuad(std::vector<BillboardVertex>& out, Vector3 p[4], const Vector3& normal, const PackedColour c[4],
             const float uv[4][2]) {
  int order[6] = {0, 1, 2, 0, 2, 3};
  if (Dot(Cross(Subtract(p[1], p[0]), Subtract(p[2], p[0])), normal) < 0) {
    const int flipped[6] = {0, 2, 1, 0, 3, 2};
    std::copy(flipped, flipped + 6, order);
  }
  for (int i : order) out.push_back({p[i].x, p[i].y, p[i].z, c[i], uv[i][0], uv[i][1]});
}

void AddFlat(std::vector<BillboardVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& normal,
             PackedColour colour, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  Vector3 p[4] = {a, b, c, d};
  const PackedColour cs[4] = {colour, colour, colour, colour};
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  AddQuad(out, p, normal, cs, uv);
}

// A box's sides and underside, looking out, each one colour. It has no top:
// the top camera, over the ceiling, looks through the lamp at the table.
void AddBox(std::vector<BillboardVertex>& out, Vector3 lo, Vector3 hi, PackedColour sides, PackedColour bottom,
            bool underside = true) {
  const Vector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                        {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  if (underside) AddFlat(out, c[0], c[1], c[2], c[3], {0, -1, 0}, bottom);
  AddFlat(out, c[0], c[1], c[5], c[4], {0, 0, -1}, sides);
  AddFlat(out, c[3], c[2], c[6], c[7], {0, 0, 1}, sides);
  AddFlat(out, c[0], c[3], c[7], c[4], {-1, 0, 0}, sides);
  AddFlat(out, c[1], c[2], c[6], c[5], {1, 0, 0}, sides);
}

std::unique_ptr<VertexBuffer> Fill(Device& device, const std::vector<BillboardVertex>& vertices) {
  const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(BillboardVertex));
  std::unique_ptr<VertexBuffer> buffer = device.CreateVertexBuffer(bytes, 0, kFvfBillboardVertex, kPoolManaged);
  if (!buffer) throw GameError(kErrorTable, "Unable to create the Table", "the room's buffers");
  FillVertexBuffer(*buffer, 0, bytes, 0, vertices.data());
  return buffer;
}

PackedColour Grey(float v, float r = 1, float g = 1, float b = 1) { return PackColour(v * r, v * g, v * b, 1); }

}  // namespace

PackedColour ModernLook::Background() { return PackColourBytes(22, 17, 14, 255); }

void ModernLook::Create(Device& device, const ModernLayout& layout) {
  layout_ = layout;
  floor_ = Picture(device, 512, 512, FloorPicture(512, layout.FloorY));
  wall_ = Picture(device, 128, 128, WallPicture(128, 128));
  cloth_ = Picture(device, 32, 32, ClothPicture(32));
  wood_ = Picture(device, 128, 32, WoodPicture(128, 32, 0.5f, 0.26f, 0.13f));
  clothLight_ = Picture(device, 64, 128, ClothLightPicture(64, 128, layout));
  shadow_ = Picture(device, 32, 32, ShadowPicture(32));
  gloss_ = Picture(device, 128, 128, GlossPicture(128));

  // The room: floor, four walls lit by their distance from the lamp, the
  // ceiling, the lamp's shade with its bright underside and its two rods.
  std::vector<BillboardVertex> v;
  const float w = kRoomHalfWidth, l = kRoomHalfLength, fy = layout.FloorY, cy = kRoomCeiling;
  roomRanges_.push_back({0, 0, floor_.get()});
  AddFlat(v, {-w, fy, l}, {w, fy, l}, {w, fy, -l}, {-w, fy, -l}, {0, 1, 0}, Grey(1));
  roomRanges_.back().triangles = static_cast<std::uint32_t>(v.size() / 3);

  roomRanges_.push_back({static_cast<std::uint32_t>(v.size()), 0, wall_.get()});
  const int segments = 12;
  auto wall = [&](Vector3 from, Vector3 to, Vector3 inward) {
    const float length = Length(Subtract(to, from));
    for (int i = 0; i < segments; ++i) {
      const float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
      const Vector3 a = Add(from, Scale(Subtract(to, from), t0)), b = Add(from, Scale(Subtract(to, from), t1));
      Vector3 p[4] = {{a.x, fy, a.z}, {b.x, fy, b.z}, {b.x, cy, b.z}, {a.x, cy, a.z}};
      PackedColour c[4];
      for (int k = 0; k < 4; ++k) {
        const float light = 0.16f + 0.75f * LampLight(p[k].x * 0.55f, p[k].z * 0.55f, std::min(p[k].y, 0.6f));
        c[k] = Grey(std::min(light * (p[k].y > 1 ? 0.8f : 1.0f), 1.0f));
      }
      const float u0 = t0 * length / 2.5f, u1 = t1 * length / 2.5f;
      const float uv[4][2] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
      AddQuad(v, p, inward, c, uv);
    }
  };
  wall({-w, 0, l}, {w, 0, l}, {0, 0, -1});
  wall({w, 0, -l}, {-w, 0, -l}, {0, 0, 1});
  wall({-w, 0, -l}, {-w, 0, l}, {1, 0, 0});
  wall({w, 0, l}, {w, 0, -l}, {-1, 0, 0});
  roomRanges_.back().triangles = static_cast<std::uint32_t>((v.size() - roomRanges_.back().first) / 3);

  roomRanges_.push_back({static_cast<std::uint32_t>(v.size()), 0, nullptr});
  AddFlat(v, {-w, cy, -l}, {w, cy, -l}, {w, cy, l}, {-w, cy, l}, {0, -1, 0}, Grey(0.1f, 1, 0.9f, 0.8f));
  const float sx = 0.34f, sz = 1.35f, shadeTop = kLampHeight + 0.22f;
  AddBox(v, {-sx, kLampHeight, -sz}, {sx, shadeTop, sz}, Grey(0.16f, 0.5f, 1, 0.6f), Grey(1, 1, 0.96f, 0.82f));
  for (float z : {-0.9f, 0.9f}) AddBox(v, {-0.01f, shadeTop, z - 0.01f}, {0.01f, cy, z + 0.01f}, Grey(0.12f), 0, false);
  roomRanges_.back().triangles = static_cast<std::uint32_t>((v.size() - roomRanges_.back().first) / 3);
  room_ = Fill(device, v);

  // The lamp's pool over the bed, then the sights on the rails' tops.
  v.clear();
  lightRanges_.push_back({0, 0, clothLight_.get()});
  AddFlat(v, {layout.MinX, kLightHeight, layout.MaxZ}, {layout.MaxX, kLightHeight, layout.MaxZ},
          {layout.MaxX, kLightHeight, layout.MinZ}, {layout.MinX, kLightHeight, layout.MinZ}, {0, 1, 0}, Grey(1));
  lightRanges_.back().triangles = 2;
  lightRanges_.push_back({static_cast<std::uint32_t>(v.size()), 0, nullptr});
  const float y = layout.RailHeight + 0.001f, s = 0.018f;
  const float railMiddle = 0.07f;  // from the outer edge
  auto sight = [&](float x, float z) {
    Vector3 p[4] = {{x, y, z + s}, {x + s * 0.6f, y, z}, {x, y, z - s}, {x - s * 0.6f, y, z}};
    const PackedColour c[4] = {Grey(0.95f, 1, 0.98f, 0.9f), Grey(0.8f, 1, 0.98f, 0.95f), Grey(0.95f, 1, 0.98f, 0.9f),
                               Grey(0.8f, 1, 0.98f, 0.95f)};
    const float uv[4][2] = {};
    AddQuad(v, p, {0, 1, 0}, c, uv);
  };
  // Three between each pair of pockets: eighths of the long rails, quarters
  // of the short ones, between the pockets' centres.
  const float z0 = layout.MinZ + layout.RailWidth, z1 = layout.MaxZ - layout.RailWidth;
  const float x0 = layout.MinX + layout.RailWidth, x1 = layout.MaxX - layout.RailWidth;
  for (int k = 1; k < 8; ++k) {
    if (k == 4) continue;
    const float z = z0 + (z1 - z0) * k / 8;
    sight(layout.MinX + railMiddle, z);
    sight(layout.MaxX - railMiddle, z);
  }
  for (int k = 1; k < 4; ++k) {
    const float x = x0 + (x1 - x0) * k / 4;
    sight(x, layout.MinZ + railMiddle);
    sight(x, layout.MaxZ - railMiddle);
  }
  lightRanges_.back().triangles = static_cast<std::uint32_t>((v.size() - lightRanges_.back().first) / 3);
  tableLight_ = Fill(device, v);

  // One shadow quad, moved under each ball.
  v.clear();
  const float r = layout.BallRadius * 1.5f;
  AddFlat(v, {-r, 0, r}, {r, 0, r}, {r, 0, -r}, {-r, 0, -r}, {0, 1, 0}, Grey(1));
  quad_ = Fill(device, v);

  // The gloss sphere, a little over the ball so that it lies in front of it.
  const float gr = layout.BallRadius * 1.006f;
  for (int stack = 0; stack < kSphereStacks; ++stack) {
    for (int slice = 0; slice < kSphereSlices; ++slice) {
      auto at = [&](int i, int j) {
        const float theta = kPi * i / kSphereStacks, phi = 2 * kPi * j / kSphereSlices;
        return MakeVector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      };
      const Vector3 a = at(stack, slice), b = at(stack, slice + 1), c = at(stack + 1, slice + 1), d = at(stack + 1, slice);
      // Front-facing from outside.
      const Vector3 n = Normalize(Add(Add(a, b), Add(c, d)));
      const bool flip = Dot(Cross(Subtract(b, a), Subtract(c, a)), n) < 0;
      for (const Vector3& q : flip ? std::array<Vector3, 6>{a, c, b, a, d, c} : std::array<Vector3, 6>{a, b, c, a, c, d})
        sphereNormals_.push_back(q);
    }
  }
  sphereVertices_.resize(sphereNormals_.size());
  for (std::size_t i = 0; i < sphereNormals_.size(); ++i) {
    const Vector3& n = sphereNormals_[i];
    sphereVertices_[i] = {n.x * gr, n.y * gr, n.z * gr, 0, 0, 0};
  }
  sphere_ = Fill(device, sphereVertices_);
  // The object ball's line: along +z from the origin, turned into place.
  v.clear();
  const float half = 0.006f, length = 0.4f;
  Vector3 p[4] = {{-half, 0, 0}, {half, 0, 0}, {half, 0, length}, {-half, 0, length}};
  const PackedColour lc[4] = {PackColour(1, 1, 1, 0.8f), PackColour(1, 1, 1, 0.8f), PackColour(1, 1, 1, 0),
                              PackColour(1, 1, 1, 0)};
  const float luv[4][2] = {};
  AddQuad(v, p, {0, 1, 0}, lc, luv);
  line_ = Fill(device, v);
  device_ = &device;
}

void ModernLook::DrawRanges(VertexBuffer& buffer, std::span<const Range> ranges) {
  Device& d = *device_;
  d.SetStreamSource(0, &buffer, sizeof(BillboardVertex));
  for (const Range& range : ranges) {
    if (range.triangles == 0) continue;
    d.SetTexture(0, range.texture);
    d.DrawPrimitive(Primitive::TriangleList, range.first, range.triangles);
  }
}

void ModernLook::DrawRoom() {
  if (!device_) return;
  Device& d = *device_;
  d.SetTransform(Transform::World, IdentityMatrix());
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetVertexShader(kFvfBillboardVertex);
  DrawRanges(*room_, roomRanges_);
  d.SetTexture(0, nullptr);
  d.SetRenderState(RenderState::Lighting, 1);
}

void ModernLook::DrawTableLight() {
  if (!device_) return;
  Device& d = *device_;
  d.SetTransform(Transform::World, IdentityMatrix());
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetVertexShader(kFvfBillboardVertex);
  // The pool multiplies what the cloth shows.
  const std::uint32_t src = d.GetRenderState(RenderState::SrcBlend), dst = d.GetRenderState(RenderState::DestBlend);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetRenderState(RenderState::SrcBlend, kBlendDestColor);
  d.SetRenderState(RenderState::DestBlend, kBlendZero);
  d.SetRenderState(RenderState::ZWriteEnable, 0);
  DrawRanges(*tableLight_, std::span<const Range>(lightRanges_).first(1));
  d.SetRenderState(RenderState::ZWriteEnable, 1);
  d.SetRenderState(RenderState::SrcBlend, src);
  d.SetRenderState(RenderState::DestBlend, dst);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
  DrawRanges(*tableLight_, std::span<const Range>(lightRanges_).subspan(1));
  d.SetTexture(0, nullptr);
  d.SetRenderState(RenderState::Lighting, 1);
}

void ModernLook::DrawShadows(std::span<const BallPose> balls) {
  if (!device_) return;
  Device& d = *device_;
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetRenderState(RenderState::ZWriteEnable, 0);
  d.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  d.SetTextureStageState(0, StageState::AlphaArg1, kTaTexture);
  d.SetVertexShader(kFvfBillboardVertex);
  d.SetStreamSource(0, quad_.get(), sizeof(BillboardVertex));
  d.SetTexture(0, shadow_.get());
  for (const BallPose& ball : balls) {
    if (!ball.Drawn) continue;
    const Matrix4& m = ball.Matrix;
    // A sinking ball's shadow stays on the cloth it left.
    if (m.m[3][1] < 0) continue;
    d.SetTransform(Transform::World, TranslationMatrix(m.m[3][0], kShadowHeight, m.m[3][2]));
    d.DrawPrimitive(Primitive::TriangleList, 0, 2);
  }
  d.SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
  d.SetTexture(0, nullptr);
  d.SetRenderState(RenderState::ZWriteEnable, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
  d.SetRenderState(RenderState::Lighting, 1);
}

void ModernLook::DrawObjectLine(const Vector3& from, const Vector3& direction) {
  if (!device_) return;
  Device& d = *device_;
  const Vector3 along = Normalize(MakeVector3(direction.x, 0, direction.z));
  const Vector3 across = MakeVector3(along.z, 0, -along.x);
  const Matrix4 place{{{across.x, 0, across.z, 0},
                       {0, 1, 0, 0},
                       {along.x, 0, along.z, 0},
                       {from.x, kShadowHeight + 0.002f, from.z, 1}}};
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetRenderState(RenderState::CullMode, kCullNone);
  d.SetVertexShader(kFvfBillboardVertex);
  d.SetStreamSource(0, line_.get(), sizeof(BillboardVertex));
  d.SetTexture(0, nullptr);
  d.SetTransform(Transform::World, place);
  d.DrawPrimitive(Primitive::TriangleList, 0, 2);
  d.SetRenderState(RenderState::CullMode, kCullCcw);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
  d.SetRenderState(RenderState::Lighting, 1);
}

void ModernLook::DrawGloss(std::span<const BallPose> balls, const Matrix4& view) {
  if (!device_) return;
  Device& d = *device_;
  if (!glossViewKnown_ || std::memcmp(&glossView_, &view, sizeof view) != 0) {
    // Each vertex's normal as the camera sees it picks its texel; the rim
    // mirrors more than the face (a varnish's Fresnel).
    for (std::size_t i = 0; i < sphereNormals_.size(); ++i) {
      const Vector3& n = sphereNormals_[i];
      const float vx = n.x * view.m[0][0] + n.y * view.m[1][0] + n.z * view.m[2][0];
      const float vy = n.x * view.m[0][1] + n.y * view.m[1][1] + n.z * view.m[2][1];
      const float vz = n.x * view.m[0][2] + n.y * view.m[1][2] + n.z * view.m[2][2];
      BillboardVertex& v = sphereVertices_[i];
      v.tu = 0.5f + 0.5f * vx;
      v.tv = 0.5f - 0.5f * vy;
      const float facing = std::clamp(-vz, 0.0f, 1.0f);
      v.diffuse = Grey(0.55f + 0.45f * std::pow(1 - facing, 3.0f));
    }
    const auto bytes = static_cast<std::uint32_t>(sphereVertices_.size() * sizeof(BillboardVertex));
    FillVertexBuffer(*sphere_, 0, bytes, 0, sphereVertices_.data());
    glossView_ = view;
    glossViewKnown_ = true;
  }
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetRenderState(RenderState::ZWriteEnable, 0);
  const std::uint32_t src = d.GetRenderState(RenderState::SrcBlend), dst = d.GetRenderState(RenderState::DestBlend);
  d.SetRenderState(RenderState::SrcBlend, kBlendOne);
  d.SetRenderState(RenderState::DestBlend, kBlendOne);
  d.SetVertexShader(kFvfBillboardVertex);
  d.SetStreamSource(0, sphere_.get(), sizeof(BillboardVertex));
  d.SetTexture(0, gloss_.get());
  const auto triangles = static_cast<std::uint32_t>(sphereVertices_.size() / 3);
  for (const BallPose& ball : balls) {
    if (!ball.Drawn) continue;
    const Matrix4& m = ball.Matrix;
    d.SetTransform(Transform::World, TranslationMatrix(m.m[3][0], m.m[3][1], m.m[3][2]));
    d.DrawPrimitive(Primitive::TriangleList, 0, triangles);
  }
  d.SetTexture(0, nullptr);
  d.SetRenderState(RenderState::SrcBlend, src);
  d.SetRenderState(RenderState::DestBlend, dst);
  d.SetRenderState(RenderState::ZWriteEnable, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
  d.SetRenderState(RenderState::Lighting, 1);
}

}  // namespace vellicor
