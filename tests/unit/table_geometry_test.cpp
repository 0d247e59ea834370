#include <gtest/gtest.h>

#include <cmath>

#include "table/pool_table.h"

namespace vellicor {
namespace {

// Table values are sums and products of a few single-precision numbers below
// 2: within a couple of ulps of the decimal values.
constexpr float kTol = 1e-6f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

PoolTable MakeTable(float width, float length) {
  PoolTable table;
  table.ComputeGeometry(width, length);
  return table;
}

TEST(TableGeometry, PocketsOfTheGameTable) {
  const PoolTable table = MakeTable(2, 4);
  PocketTable pockets;
  float radius = 0;
  table.GetPockets(pockets, radius);
  EXPECT_FLOAT_EQ(radius, 0.08f);
  const Vector3 expected[kPocketCount] = {{0.8f, 0, -1.8f}, {0.8f, 0, 0},  {0.8f, 0, 1.8f},
                                          {-0.8f, 0, 1.8f}, {-0.8f, 0, 0}, {-0.8f, 0, -1.8f}};
  for (int p = 0; p < kPocketCount; ++p) ExpectNear(pockets[p], expected[p]);
  EXPECT_FLOAT_EQ(table.MaxX, 1);
  EXPECT_FLOAT_EQ(table.MinZ, -2);
}

// Only 1 to 6 make a pocket: a seventh, a negative or a 0 from outside is no
// pocket at all, and a pocket's index is the table's.
TEST(TableGeometry, PocketNumbersOneToSixOnly) {
  const struct {
    int number;
    bool pocket;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {6, true}, {7, false}, {32767 + 2, false}};
  for (const auto& c : cases) {
    const PocketNumber p = PocketNumber::Of(c.number);
    EXPECT_EQ(p.IsPocket(), c.pocket) << c.number;
    EXPECT_EQ(p.Number(), c.pocket ? c.number : 0) << c.number;
    if (c.pocket) {
      EXPECT_EQ(p.Index(), c.number - 1);
    }
  }
  EXPECT_EQ(PocketNumber::Of(7), PocketNumber());
  EXPECT_NE(PocketNumber::Of(3), PocketNumber::Of(4));
}

TEST(TableGeometry, OutlinesOfTheGameTable) {
  const Vector3 expected[kCushionCount][4] = {
      {{0.72f, 0.09f, 1.8f}, {0.6f, 0.08f, 1.74f}, {-0.6f, 0.08f, 1.74f}, {-0.72f, 0.09f, 1.8f}},
      {{0.8f, 0.09f, 0.08f}, {0.74f, 0.08f, 0.2f}, {0.74f, 0.08f, 1.6f}, {0.8f, 0.09f, 1.72f}},
      {{0.8f, 0.09f, -1.72f}, {0.74f, 0.08f, -1.6f}, {0.74f, 0.08f, -0.2f}, {0.8f, 0.09f, -0.08f}},
      {{-0.72f, 0.09f, -1.8f}, {-0.6f, 0.08f, -1.74f}, {0.6f, 0.08f, -1.74f}, {0.72f, 0.09f, -1.8f}},
      {{-0.8f, 0.09f, -0.08f}, {-0.74f, 0.08f, -0.2f}, {-0.74f, 0.08f, -1.6f}, {-0.8f, 0.09f, -1.72f}},
      {{-0.8f, 0.09f, 1.72f}, {-0.74f, 0.08f, 1.6f}, {-0.74f, 0.08f, 0.2f}, {-0.8f, 0.09f, 0.08f}},
  };
  const PoolTable table = MakeTable(2, 4);
  CushionPointTable points;
  table.GetCushionOutlines(points);
  for (int k = 0; k < kCushionCount; ++k) {
    SCOPED_TRACE(testing::Message() << "cushion " << k + 1);
    // The first outline point stands twice: once apart, once starting the segments.
    EXPECT_EQ(points[k][0], points[k][1]);
    for (int i = 0; i < 4; ++i) ExpectNear(points[k][i + 1], expected[k][i]);
  }
}

TEST(TableGeometry, PlayBoundsComeZFirst) {
  const PoolTable table = MakeTable(2, 4);
  float minZ = 0, maxZ = 0, minX = 0, maxX = 0;
  table.GetPlayBounds(minZ, maxZ, minX, maxX);
  EXPECT_NEAR(minZ, -1.74f, kTol);
  EXPECT_NEAR(maxZ, 1.74f, kTol);
  EXPECT_NEAR(minX, -0.74f, kTol);
  EXPECT_NEAR(maxX, 0.74f, kTol);
}

TEST(TableGeometry, EverySegmentFacesThePlayingArea) {
  // The nose segments face straight across the table.
  const Vector3 noseInward[kCushionCount] = {{0, 0, -1}, {-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}};
  const PoolTable table = MakeTable(2, 4);
  CushionPointTable points;
  table.GetCushionOutlines(points);
  for (int k = 0; k < kCushionCount; ++k) {
    for (int s = 1; s <= 3; ++s) {
      SCOPED_TRACE(testing::Message() << "cushion " << k + 1 << " segment " << s);
      Vector3 e = Subtract(points[k][s + 1], points[k][s]);
      e.y = 0;
      const Vector3 inward = Normalize(Cross(e, {0, 1, 0}));
      // The jaws lean towards their pockets but still face away from the cushion.
      EXPECT_GT(Dot(inward, noseInward[k]), 0.4f);
      if (s == 2) ExpectNear(inward, noseInward[k]);
    }
  }
}

TEST(TableGeometry, BackPointsLieOnPocketCirclesAndJawsSlantOneToTwo) {
  const PoolTable table = MakeTable(2, 4);
  const int pocketsAB[kCushionCount][2] = {{4, 3}, {3, 2}, {2, 1}, {1, 6}, {6, 5}, {5, 4}};
  for (int k = 0; k < kCushionCount; ++k) {
    SCOPED_TRACE(testing::Message() << "cushion " << k + 1);
    const auto& o = table.CushionOutlines[k];
    const Vector3 a = table.TablePockets[pocketsAB[k][0] - 1];
    const Vector3 b = table.TablePockets[pocketsAB[k][1] - 1];
    EXPECT_NEAR(std::hypot(o[0].x - b.x, o[0].z - b.z), 0.08f, kTol);  // O1 near B
    EXPECT_NEAR(std::hypot(o[3].x - a.x, o[3].z - a.z), 0.08f, kTol);  // O4 near A
    for (const auto& [from, to] : {std::pair{o[0], o[1]}, std::pair{o[2], o[3]}}) {
      const float dx = std::fabs(to.x - from.x), dz = std::fabs(to.z - from.z);
      // Along the cushion the jaw runs 0.12, across it 0.06.
      EXPECT_NEAR(std::max(dx, dz), 2 * std::min(dx, dz), kTol);
      EXPECT_NEAR(std::min(dx, dz), 0.06f, kTol);
    }
  }
}

TEST(TableGeometry, AnotherSizeMovesOnlyEdgesPocketsAndCushionLengths) {
  const PoolTable small = MakeTable(2, 4);
  const PoolTable large = MakeTable(3, 6);
  EXPECT_FLOAT_EQ(large.MaxX, 1.5f);
  EXPECT_FLOAT_EQ(large.MinZ, -3);
  EXPECT_EQ(large.RailHeight, small.RailHeight);
  EXPECT_EQ(large.RailWidth, small.RailWidth);
  EXPECT_EQ(large.PocketRadius, small.PocketRadius);
  ExpectNear(large.TablePockets[2], {1.3f, 0, 2.8f});
  float minZ = 0, maxZ = 0, minX = 0, maxX = 0;
  large.GetPlayBounds(minZ, maxZ, minX, maxX);
  EXPECT_NEAR(maxX, 1.24f, kTol);
  EXPECT_NEAR(maxZ, 2.74f, kTol);
  // Heights and the inset of the nose keep their sizes.
  for (int k = 0; k < kCushionCount; ++k) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(large.CushionOutlines[k][i].y, small.CushionOutlines[k][i].y);
  }
  // Cushion 1's nose grows by the extra width exactly.
  const float smallNose = small.CushionOutlines[0][1].x - small.CushionOutlines[0][2].x;
  const float largeNose = large.CushionOutlines[0][1].x - large.CushionOutlines[0][2].x;
  EXPECT_NEAR(largeNose - smallNose, 1.0f, kTol);
}

}  // namespace
}  // namespace vellicor
