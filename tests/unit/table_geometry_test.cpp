#include <gtest/gtest.h>

#include "table/pool_table.h"

namespace vellicor {
namespace {

TEST(TableGeometry, PocketsOfTheGameTable) {
  PoolTable table;
  table.ComputeGeometry(2, 4);
  PocketTable pockets;
  float radius = 0;
  table.GetPockets(pockets, radius);
  EXPECT_FLOAT_EQ(radius, 0.08f);
  EXPECT_EQ(pockets[0], MakeVector3(0.8f, 0, -1.8f));
  EXPECT_EQ(pockets[3], MakeVector3(-0.8f, 0, 1.8f));
}

}  // namespace
}  // namespace vellicor
