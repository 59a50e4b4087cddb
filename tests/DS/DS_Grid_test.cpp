// The grid: regions and disks clipped to it, the three cell operations across kinds, region moves
// inside one grid, extremes and searches in column order, the row sort and resizing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Value.h"
#include "tests/DS/DS_TestSupport.h"
#include "tests/support/TestSupport.h"

using namespace dstest;

namespace {

class DsGrid : public DsTest {};

// Rows top to bottom, cells separated by spaces.
std::string Rows(CDS_Grid& g) {
  std::string out;
  for (int32_t y = 0; y < g.height; ++y) {
    for (int32_t x = 0; x < g.width; ++x) out += (x ? " " : "") + Show(g.Cell(x, y));
    out += "\n";
  }
  return out;
}

void Fill(CDS_Grid& g, std::initializer_list<SValue> cells) {
  int64_t i = 0;
  for (SValue v : cells) {
    g.SetCell(static_cast<int32_t>(i % g.width), static_cast<int32_t>(i / g.width), &v);
    Value_Free(&v);
    ++i;
  }
}

TEST_F(DsGrid, RegionsTakeCornersInEitherOrderAndClip) {
  CDS_Grid g(5, 5);
  Held five(Real(5)), two(Real(2));
  g.ApplyRegion(DS_GRID_ADD, 3, 3, 1, 1, &five);
  g.ApplyRegion(DS_GRID_MULTIPLY, -5, -5, 100, 2, &two);
  EXPECT_EQ(Rows(g), "0 0 0 0 0\n0 10 10 10 0\n0 10 10 10 0\n0 5 5 5 0\n0 0 0 0 0\n");
  g.ApplyRegion(DS_GRID_SET, 10, 10, 20, 20, &two);  // wholly outside: nothing
  SValue sum = CodeValue_Undefined();
  g.GetSum(&sum, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(sum.val, 75);
}

TEST_F(DsGrid, DisksTestTheSquaredDistance) {
  struct Case {
    double r;
    const char* rows;
  } cases[] = {
      {1.0, "0 0 0 0 0\n0 0 1 0 0\n0 1 1 1 0\n0 0 1 0 0\n0 0 0 0 0\n"},
      {1.5, "0 0 0 0 0\n0 1 1 1 0\n0 1 1 1 0\n0 1 1 1 0\n0 0 0 0 0\n"},
      {-0.5, "0 0 0 0 0\n0 0 0 0 0\n0 0 1 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
      {1e300, "1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n"},
      {NAN, "0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
  };
  Held one(Real(1));
  for (const Case& c : cases) {
    CDS_Grid g(5, 5);
    g.ApplyDisk(DS_GRID_SET, 2, 2, c.r, &one);
    EXPECT_EQ(Rows(g), c.rows) << "r = " << c.r;
  }
}

TEST_F(DsGrid, CellOperationsAcrossKinds) {
  struct Case {
    SValue cell;
    int32_t op;
    SValue value;
    const char* result;
  } cases[] = {
      {Str("a"), DS_GRID_ADD, Str("b"), "\"ab\""},    {Str("a"), DS_GRID_ADD, Real(3), "3"},
      {Str("a"), DS_GRID_MULTIPLY, Real(3), "\"a\""}, {Real(2), DS_GRID_ADD, Str("x"), "\"x\""},
      {Real(2), DS_GRID_MULTIPLY, Real(4), "8"},      {Real(2), DS_GRID_MULTIPLY, Str("x"), "2"},
      {Real(2), DS_GRID_SET, Str("x"), "\"x\""},
  };
  for (Case& c : cases) {
    CDS_Grid g(1, 1);
    g.SetCell(0, 0, &c.cell);
    g.ApplyCell(0, c.op, 0, 0, &c.value);
    EXPECT_EQ(Show(g.Cell(0, 0)), c.result);
    Value_Free(&c.cell);
    Value_Free(&c.value);
  }
  // Texts join at any length.
  CDS_Grid g(1, 1);
  const std::string big(3000, 'q');
  Held text(Str(big.c_str()));
  g.SetCell(0, 0, &text);
  g.ApplyCell(0, DS_GRID_ADD, 0, 0, g.Cell(0, 0));  // a cell added to itself
  EXPECT_EQ(std::string(g.Cell(0, 0)->str), big + big);
}

TEST_F(DsGrid, OutOfBoundsCellOperationsLogAndChangeNothing) {
  CDS_Grid g(3, 2);
  Held v(Real(1));
  test::ScopedConsoleCapture console;
  g.ApplyCell(0, DS_GRID_SET, 3, 0, &v);
  EXPECT_NE(console.text.find("Grid 0, index out of bounds writing [3,0] - size is [3,2]\n"), std::string::npos);
  EXPECT_EQ(Rows(g), "0 0 0\n0 0 0\n");
}

TEST_F(DsGrid, RegionMovesWithinOneGridReadBeforeTheyWrite) {
  CDS_Grid g(4, 1);
  Fill(g, {Real(1), Real(2), Real(3), Real(4)});
  g.ApplyGridRegion(DS_GRID_SET, &g, 0, 0, 2, 0, 1, 0);
  EXPECT_EQ(Rows(g), "1 1 2 3\n");
  g.ApplyGridRegion(DS_GRID_SET, &g, 1, 0, 3, 0, 0, 0);
  EXPECT_EQ(Rows(g), "1 2 3 3\n");
  g.ApplyGridRegion(DS_GRID_SET, &g, 0, 0, 3, 0, 0, 0);  // onto itself: unchanged
  EXPECT_EQ(Rows(g), "1 2 3 3\n");

  CDS_Grid square(3, 3);
  Fill(square, {Str("a"), Str("b"), Str("c"), Str("d"), Str("e"), Str("f"), Str("g"), Str("h"), Str("i")});
  CDS_Grid target(3, 3);
  target.ApplyGridRegion(DS_GRID_ADD, &square, 0, 0, 2, 2, -1, 1);  // the left column is cut off
  EXPECT_EQ(Rows(target), "0 0 0\n\"b\" \"c\" 0\n\"e\" \"f\" 0\n");
  target.ApplyGridRegion(DS_GRID_SET, &square, 0, 0, 2, 2, INT32_MIN, INT32_MAX);  // far away: nothing
  EXPECT_EQ(Rows(target), "0 0 0\n\"b\" \"c\" 0\n\"e\" \"f\" 0\n");
}

TEST_F(DsGrid, ExtremesFollowTheFirstCellsKindAndSearchesColumnOrder) {
  CDS_Grid g(3, 1);
  Fill(g, {Str("b"), Real(7), Str("c")});
  SValue r = CodeValue_Undefined();
  g.GetMax(&r, 0, 0, 2, 0);
  EXPECT_EQ(Show(&r), "\"c\"");
  Fill(g, {Real(7), Str("z"), Real(9)});
  g.GetMax(&r, 0, 0, 2, 0);
  EXPECT_EQ(Show(&r), "9");
  g.GetMin(&r, 0, 0, 2, 0);
  EXPECT_EQ(Show(&r), "7");
  Fill(g, {Real(2), Str("x"), Real(4)});
  g.GetMean(&r, 0, 0, 2, 0);
  EXPECT_EQ(Show(&r), "3");
  Fill(g, {Str("x"), Str("y"), Str("z")});
  g.GetMean(&r, 0, 0, 2, 0);
  EXPECT_EQ(Show(&r), "0");
  CodeValue_SetString(&r, "untouched");
  g.GetMax(&r, 5, 5, 6, 6);
  EXPECT_EQ(Show(&r), "\"untouched\"");

  CDS_Grid tall(3, 6);
  Held v(Real(8));
  tall.SetCell(2, 0, &v);
  tall.SetCell(1, 5, &v);
  tall.ValueX(&r, 0, 0, 2, 5, &v);
  EXPECT_EQ(r.val, 1);
  tall.ValueY(&r, 0, 0, 2, 5, &v);
  EXPECT_EQ(r.val, 5);
  tall.ValueExists(&r, 0, 0, 0, 5, &v);
  EXPECT_EQ(r.val, 0);
  tall.ValueDiskX(&r, 2, 0, 0.5, &v);
  EXPECT_EQ(r.val, 2);
  Value_Free(&r);
}

// A real is found only in a real cell, within the precision in single precision, in column order.
TEST_F(DsGrid, SearchesForARealSkipCellsOfOtherKinds) {
  CDS_Grid g(3, 2);
  // The first cell's payload is 8.0's bits, as a whole number.
  Fill(g, {Int64(0x4020000000000000), Str("8"), Real(NAN), Real(8.00000001), Real(16777217.0), Real(8)});
  SValue r = CodeValue_Undefined();
  struct Case {
    double probe;
    double x, y;
  };
  const Case cases[] = {{8, 0, 1}, {16777216.0, 1, 1}, {NAN, -1, -1}, {7.5, -1, -1}};
  for (const Case& c : cases) {
    Held v(Real(c.probe));
    g.ValueX(&r, 0, 0, 2, 1, &v);
    EXPECT_EQ(r.val, c.x) << c.probe;
    g.ValueY(&r, 0, 0, 2, 1, &v);
    EXPECT_EQ(r.val, c.y) << c.probe;
    g.ValueExists(&r, 0, 0, 2, 1, &v);
    EXPECT_EQ(r.val, c.x >= 0 ? 1 : 0) << c.probe;
  }
  Held text(Str("8"));
  g.ValueX(&r, 0, 0, 2, 1, &text);
  EXPECT_EQ(r.val, 1);
  Value_Free(&r);
}

TEST_F(DsGrid, SortIsATotalStableOrderOverKinds) {
  CDS_Grid g(2, 6);
  SValue missing = CodeValue_Undefined();
  missing.kind = VALUE_STRING;
  Fill(g, {Real(5), Real(0), Str("a"), Real(1), CodeValue_Undefined(), Real(2), Real(NAN), Real(3), Real(5), Real(4),
           missing, Real(5)});
  g.Sort(0, 1);
  EXPECT_EQ(Rows(g), "<kind 5> 2\n<no text> 5\n\"a\" 1\n5 0\n5 4\nnan 3\n");
  g.Sort(0, -1);
  EXPECT_EQ(Rows(g), "nan 3\n5 0\n5 4\n\"a\" 1\n<no text> 5\n<kind 5> 2\n");
  g.Sort(2, 1);  // no such column
  EXPECT_EQ(Show(g.Cell(1, 0)), "3");
}

TEST_F(DsGrid, ResizeKeepsTheOverlapAndRefusesWhatCannotExist) {
  CDS_Grid g(3, 3);
  Fill(g, {Real(1), Real(2), Real(3), Real(4), Real(5), Real(6), Real(7), Real(8), Real(9)});
  EXPECT_TRUE(g.Resize(2, 4));
  EXPECT_EQ(Rows(g), "1 2\n4 5\n7 8\n0 0\n");
  EXPECT_FALSE(g.Resize(-1, 4));
  EXPECT_FALSE(g.Resize(1 << 20, 1 << 20));
  EXPECT_EQ(g.width, 2);
  EXPECT_FALSE(CDS_Grid::SizeAllowed(-3, 2));
  EXPECT_TRUE(CDS_Grid::SizeAllowed(0, 5));
  CDS_Grid copy(1, 1);
  copy.Copy(&g);
  EXPECT_EQ(Rows(copy), Rows(g));
  copy.Copy(&copy);
  EXPECT_EQ(Rows(copy), Rows(g));
}

}  // namespace
