#include "runner/Motion/Motion_Grid.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_State.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Motion/Motion_Testing.h"
#include "runner/Path/Path_Main.h"
#include "tests/support/MotionTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class MotionGridTest : public motiontest::MotionTest {
 protected:
  void TearDown() override {
    MotionGrid_FreeAll();
    MotionTest::TearDown();
  }
};

// A plain breadth-first search over a blocked[x][y] table: the number of cells on the shortest route
// (start and goal included), or 0 when none. A diagonal step needs both cells beside it open.
int ReferenceCells(const std::vector<std::vector<bool>>& blocked, int sx, int sy, int gx, int gy, bool diagonal) {
  const int w = static_cast<int>(blocked.size()), h = static_cast<int>(blocked[0].size());
  std::vector<std::vector<int>> dist(w, std::vector<int>(h, 0));
  std::deque<std::pair<int, int>> queue{{sx, sy}};
  dist[sx][sy] = 1;
  auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && !blocked[x][y]; };
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    if (x == gx && y == gy) return dist[x][y];
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0)) continue;
        const int nx = x + dx, ny = y + dy;
        if (!open(nx, ny) || dist[nx][ny] != 0) continue;
        if (dx != 0 && dy != 0 && (!open(x + dx, y) || !open(x, y + dy))) continue;
        dist[nx][ny] = dist[x][y] + 1;
        queue.push_back({nx, ny});
      }
    }
  }
  return 0;
}

TEST_F(MotionGridTest, TableAndCells) {
  EXPECT_EQ(MotionGrid_Create(0, 0, 2, 2, 16, 16), 0);
  EXPECT_EQ(MotionGrid_Create(0, 0, 2, 2, 16, 16), 1);
  MotionGrid_Destroy(0);
  EXPECT_EQ(MotionGrid_Create(0, 0, 3, 3, 16, 16), 0);
  MotionGrid_AddCell(0, 2, 1);
  MotionGrid_AddCell(0, 3, 1);  // outside: nothing
  EXPECT_EQ(MotionGrid_GetCell(0, 2, 1), -1);
  EXPECT_EQ(MotionGrid_GetCell(0, 1, 1), 0);
  EXPECT_EQ(MotionGrid_GetCell(0, 3, 1), -1);
  EXPECT_EQ(MotionGrid_GetCell(7, 0, 0), -1);
  MotionGrid_ClearCell(0, 2, 1);
  EXPECT_EQ(MotionGrid_GetCell(0, 2, 1), 0);
  MotionGrid_AddRectangle(0, 20, 20, 40, 17);  // cells 1..2 x 1
  EXPECT_EQ(MotionGrid_GetCell(0, 1, 1), -1);
  EXPECT_EQ(MotionGrid_GetCell(0, 2, 1), -1);
  EXPECT_EQ(MotionGrid_GetCell(0, 0, 1), 0);
  EXPECT_EQ(MotionGrid_GetCell(0, 1, 2), 0);
  MotionGrid_ClearAll(0);
  EXPECT_EQ(MotionGrid_GetCell(0, 1, 1), 0);
  // Sizes that do not fit are refused; negative counts make an empty grid.
  EXPECT_EQ(MotionGrid_Create(0, 0, 70000, 70000, 1, 1), -1);
  // Within the block bound but beyond the memory left: refused, and the program goes on.
  const int status = test::ExitStatusWithMemoryLimit(size_t{128} << 20, [] {
    return MotionGrid_Create(0, 0, 16384, 16384, 1, 1) == -1 && MotionGrid_Create(0, 0, 4, 4, 1, 1) >= 0 ? 0 : 1;
  });
  if (status == -2) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  EXPECT_EQ(status, 0);
  const int32_t empty = MotionGrid_Create(0, 0, -4, 3, 1, 1);
  CPath path;
  EXPECT_FALSE(MotionGrid_Path(empty, &path, 0, 0, 0, 0, false));
  const int32_t flat = MotionGrid_Create(0, 0, 3, 3, 0, 16);
  MotionGrid_AddRectangle(flat, 0, 0, 10, 10);
  EXPECT_FALSE(MotionGrid_Path(flat, &path, 0, 0, 0, 0, false));
}

// Each end of a range is limited on its own side only, so a rectangle wholly past an edge marks nothing,
// while one that straddles an edge marks the cells it reaches.
TEST_F(MotionGridTest, RectanglesMarkOnlyTheCellsInsideTheGrid) {
  struct Row {
    int32_t x1, y1, x2, y2;
    int32_t marked;        // cells set
    int32_t cellX, cellY;  // one of them, when any
  };
  const Row rows[] = {
      {1000, 0, 1100, 10, 0, 0, 0},  // wholly right
      {0, 1000, 10, 1100, 0, 0, 0},  // wholly below
      {-100, 0, -40, 10, 0, 0, 0},   // wholly left, past the truncation to column 0
      {0, -100, 10, -40, 0, 0, 0},   // wholly above
      {150, 0, 1100, 0, 1, 9, 0},    // straddles the right edge
      {-100, -100, 5, 5, 1, 0, 0},   // straddles the top-left corner
      {-10, 20, -1, 20, 1, 0, 1},    // a few pixels left truncates into column 0
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2);
    const int32_t g = MotionGrid_Create(0, 0, 10, 10, 16, 16);
    MotionGrid_AddRectangle(g, r.x1, r.y1, r.x2, r.y2);
    int32_t marked = 0;
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t y = 0; y < 10; ++y) marked += MotionGrid_GetCell(g, x, y) == -1 ? 1 : 0;
    EXPECT_EQ(marked, r.marked);
    if (r.marked > 0) {
      EXPECT_EQ(MotionGrid_GetCell(g, r.cellX, r.cellY), -1);
    }
    MotionGrid_Destroy(g);
  }
}

TEST_F(MotionGridTest, InstancesMarkTheCellsTheyCover) {
  const int32_t g = MotionGrid_Create(10, 0, 4, 4, 16, 16);
  CInstance* q = Add(-30, 20);  // box -30..1: left of the grid, which still marks column 0
  MotionGrid_AddInstances(g, q, false);
  EXPECT_EQ(MotionGrid_GetCell(g, 0, 1), -1);
  EXPECT_EQ(MotionGrid_GetCell(g, 0, 3), -1);
  EXPECT_EQ(MotionGrid_GetCell(g, 1, 1), 0);
  // Precise: the half-solid sprite covers cell 0 of its row but not cell 1.
  MotionGrid_ClearAll(g);
  CInstance* half = Add(22, 34, 1);  // box 22..29, solid 22..25
  MotionGrid_AddInstances(g, half, true);
  EXPECT_EQ(MotionGrid_GetCell(g, 0, 2), -1);
  MotionGrid_ClearAll(g);
  half->SetPosition(23, 34);  // solid 23..26 is still cell 0; empty columns reach cell 1 (26..)
  MotionGrid_AddInstances(g, half, true);
  EXPECT_EQ(MotionGrid_GetCell(g, 1, 2), -1);
  half->SetPosition(20, 34);
  MotionGrid_ClearAll(g);
  MotionGrid_AddInstances(g, half, true);
  EXPECT_EQ(MotionGrid_GetCell(g, 1, 2), 0);
  EXPECT_EQ(MotionGrid_GetCell(g, 0, 2), -1);
}

TEST_F(MotionGridTest, InstanceSetsMarkEveryListedMemberAndAnIdOnlyWhenLive) {
  world.AddObject(0, "parent");
  world.AddObject(1, "child", 0);
  world.AddObject(2, "other");
  const int32_t g = MotionGrid_Create(0, 0, 8, 1, 32, 32);
  CInstance* parent = Add(0, 0, 0, 0);
  CInstance* child = Add(32, 0, 0, 1);
  CInstance* other = Add(64, 0, 0, 2);
  CInstance* asleep = Add(96, 0, 0, 1);
  asleep->deactivated = 1;
  Add(128, 0, 0, 1)->marked_for_removal = 1;
  const auto marked = [&] {
    std::vector<int32_t> cells;
    for (int32_t x = 0; x < 8; ++x) cells.push_back(-MotionGrid_GetCell(g, x, 0));
    MotionGrid_ClearAll(g);
    return cells;
  };
  // The object and its descendants, the deactivated and the destroyed one still listed among them.
  MotionGrid_AddInstanceSet(g, 0, false);
  EXPECT_EQ(marked(), (std::vector<int32_t>{1, 1, 0, 1, 1, 0, 0, 0}));
  MotionGrid_AddInstanceSet(g, COLLISION_SET_ALL, false);
  EXPECT_EQ(marked(), (std::vector<int32_t>{1, 1, 1, 1, 1, 0, 0, 0}));
  MotionGrid_AddInstanceSet(g, other->id, false);
  MotionGrid_AddInstanceSet(g, asleep->id, false);
  EXPECT_EQ(marked(), (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0, 0}));
  MotionGrid_AddInstanceSet(g, -4, false);  // noone
  MotionGrid_AddInstanceSet(g, 99, false);
  MotionGrid_AddInstanceSet(g + 1, COLLISION_SET_ALL, false);
  EXPECT_EQ(marked(), (std::vector<int32_t>(8, 0)));
  (void)parent;
  (void)child;
}

TEST_F(MotionGridTest, PathCases) {
  const int32_t g = MotionGrid_Create(0, 0, 3, 1, 10, 10);
  CPath path;
  path.AddPoint(1, 2, 3);
  EXPECT_FALSE(MotionGrid_Path(g, &path, -1, 5, 25, 5, false));
  EXPECT_EQ(path.GetNumber(), 1);  // untouched
  MotionGrid_AddCell(g, 1, 0);
  EXPECT_FALSE(MotionGrid_Path(g, &path, 2, 5, 25, 5, false));
  EXPECT_EQ(path.GetNumber(), 1);
  MotionGrid_ClearCell(g, 1, 0);
  ASSERT_TRUE(MotionGrid_Path(g, &path, 2, 5, 25, 5, false));
  ASSERT_EQ(path.GetNumber(), 3);
  EXPECT_EQ(path.GetPoint(0).x, 2.0f);
  EXPECT_EQ(path.GetPoint(1).x, 15.0f);
  EXPECT_EQ(path.GetPoint(2).x, 25.0f);
  ASSERT_TRUE(MotionGrid_Path(g, &path, 2, 5, 7, 6, false));
  ASSERT_EQ(path.GetNumber(), 2);
  EXPECT_EQ(path.GetPoint(1).y, 6.0f);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(MotionGrid_GetCell(g, x, 0), 0);

  // The corner rule: a wall at (1, 0) keeps (0, 0) -> (1, 1) from cutting the corner.
  const int32_t sq = MotionGrid_Create(0, 0, 2, 2, 10, 10);
  MotionGrid_AddCell(sq, 1, 0);
  ASSERT_TRUE(MotionGrid_Path(sq, &path, 5, 5, 15, 15, true));
  ASSERT_EQ(path.GetNumber(), 3);
  EXPECT_EQ(path.GetPoint(1).x, 5.0f);
  EXPECT_EQ(path.GetPoint(1).y, 15.0f);
  MotionGrid_ClearCell(sq, 1, 0);
  ASSERT_TRUE(MotionGrid_Path(sq, &path, 5, 5, 15, 15, true));
  EXPECT_EQ(path.GetNumber(), 2);
}

TEST_F(MotionGridTest, RandomGridsMatchAPlainBreadthFirstSearch) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    const int w = 2 + static_cast<int>(random() % 12), h = 2 + static_cast<int>(random() % 12);
    const int32_t g = MotionGrid_Create(-50, 30, w, h, 8, 6);
    std::vector<std::vector<bool>> blocked(w, std::vector<bool>(h, false));
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        if (random() % 100 < 30) {
          blocked[x][y] = true;
          MotionGrid_AddCell(g, x, y);
        }
      }
    }
    const int sx = static_cast<int>(random() % w), sy = static_cast<int>(random() % h);
    const int gx = static_cast<int>(random() % w), gy = static_cast<int>(random() % h);
    blocked[sx][sy] = blocked[gx][gy] = false;
    MotionGrid_ClearCell(g, sx, sy);
    MotionGrid_ClearCell(g, gx, gy);
    const bool diagonal = round % 2 == 1;
    const int expected = ReferenceCells(blocked, sx, sy, gx, gy, diagonal);
    CPath path;
    const float x0 = -50 + sx * 8 + 1.5f, y0 = 30 + sy * 6 + 0.5f;
    const float x1 = -50 + gx * 8 + 2.0f, y1 = 30 + gy * 6 + 5.0f;
    const bool found = MotionGrid_Path(g, &path, x0, y0, x1, y1, diagonal);
    ASSERT_EQ(found, expected != 0) << round;
    if (found) {
      // One point per cell on the route, the start and goal points standing in for their cells.
      ASSERT_EQ(path.GetNumber(), expected == 1 ? 2 : expected) << round;
      EXPECT_EQ(path.GetPoint(0).x, x0);
      EXPECT_EQ(path.GetPoint(path.GetNumber() - 1).y, y1);
      for (int i = 1; i + 1 < path.GetNumber(); ++i) {
        const int cx = (static_cast<int>(path.GetPoint(i).x) + 50) / 8;
        const int cy = (static_cast<int>(path.GetPoint(i).y) - 30) / 6;
        EXPECT_FALSE(blocked[cx][cy]) << round;
      }
    }
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) ASSERT_EQ(MotionGrid_GetCell(g, x, y), blocked[x][y] ? -1 : 0);
    MotionGrid_Destroy(g);
  }
}

TEST_F(MotionGridTest, DrawColoursEachCell) {
  const int32_t g = MotionGrid_Create(5, 5, 2, 1, 10, 20);
  MotionGrid_AddCell(g, 1, 0);
  static std::vector<std::pair<float, uint32_t>> drawn;
  drawn.clear();
  MotionGrid_Draw(g, [](float x1, float, float x2, float y2, uint32_t c) {
    drawn.push_back({x1, c});
    EXPECT_EQ(x2 - x1, 10.0f);
    EXPECT_EQ(y2, 25.0f);
  });
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].second, 0x8000u);
  EXPECT_EQ(drawn[1].first, 15.0f);
  EXPECT_EQ(drawn[1].second, 0xFFu);
}

}  // namespace

namespace {

TEST_F(MotionGridTest, CopiesIntoADataStructureGridOfTheSameSize) {
  test::ScopedTestHost host;
  DS_ResetState();
  const int32_t g = MotionGrid_Create(0, 0, 3, 2, 16, 16);
  MotionGrid_AddCell(g, 2, 1);
  const int32_t same = DS_Grids().Add(new CDS_Grid(3, 2));
  const int32_t other = DS_Grids().Add(new CDS_Grid(2, 3));
  MotionGrid_ToDsGrid(g, same);
  EXPECT_EQ(DS_Grids().Get(same)->Cell(2, 1)->val, -1.0);
  EXPECT_EQ(DS_Grids().Get(same)->Cell(0, 1)->val, 0.0);
  EXPECT_TRUE(host.errorBoxes.empty());
  MotionGrid_ToDsGrid(g, other);
  MotionGrid_ToDsGrid(g + 1, same);
  MotionGrid_ToDsGrid(g, 9);
  ASSERT_EQ(host.errorBoxes.size(), 3u);
  EXPECT_NE(host.errorBoxes[0].find("Error, grid sizes do not match (mp_grid_to_ds_grid)"), std::string::npos);
  EXPECT_NE(host.errorBoxes[1].find("Invalid source or destination grid"), std::string::npos);
  EXPECT_EQ(DS_Grids().Get(other)->Cell(1, 2)->val, 0.0);
  DS_ResetState();
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
}

}  // namespace
