#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Path/Path_Main.h"
#include "runner/Path/Path_Testing.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

void Fill(CPath* p, std::initializer_list<SPathPoint> points, int32_t kind, bool closed) {
  p->Clear();
  p->SetKind(kind);
  p->SetClosed(closed);
  for (const SPathPoint& q : points) p->AddPoint(q.x, q.y, q.speed);
}

TEST(PathData, StraightPolylineLengthAndPositions) {
  CPath p;
  Fill(&p, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, PATH_KIND_STRAIGHT, true);
  EXPECT_EQ(p.ComputedCount(), 4);
  EXPECT_NEAR(p.GetLength(), 200.0 + std::sqrt(20000.0), 1e-3);

  Fill(&p, {{0, 0, 100}, {100, 0, 50}}, PATH_KIND_STRAIGHT, false);
  const struct {
    float fraction, x, speed;
  } cases[] = {{0.25f, 25, 87.5f}, {-1, 0, 100}, {2, 100, 50}, {0, 0, 100}, {1, 100, 50}, {NAN, 0, 100}};
  for (const auto& c : cases) {
    float x, y, s;
    p.GetPosition(c.fraction, &x, &y, &s);
    EXPECT_FLOAT_EQ(x, c.x) << c.fraction;
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(s, c.speed) << c.fraction;
  }
  CPath empty;
  float x = 1, y = 1, s = 1;
  empty.GetPosition(0.5f, &x, &y, &s);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(s, 100.0f);
}

TEST(PathData, SmoothCurves) {
  CPath p;
  Fill(&p, {{0, 0, 100}, {100, 0, 100}}, PATH_KIND_SMOOTH, false);
  EXPECT_EQ(p.ComputedCount(), 2);  // no corner to round

  // One corner with the control point far from both ends: 2^4 - 1 curve points at precision 4.
  Fill(&p, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, PATH_KIND_SMOOTH, false);
  EXPECT_EQ(p.ComputedCount(), 2 + 15);
  EXPECT_LT(p.GetLength(), 200.0f);
  p.SetPrecision(0);
  EXPECT_EQ(p.ComputedCount(), 2);
  // A closed curve without subdivision keeps a point rather than reading one that is not there.
  p.SetClosed(true);
  EXPECT_EQ(p.ComputedCount(), 1);
  EXPECT_EQ(p.GetLength(), 0.0f);
}

TEST(PathData, SettersAndPointEdits) {
  CPath p;
  p.SetPrecision(12);
  EXPECT_EQ(p.GetPrecision(), 8);
  p.SetKind(5);
  EXPECT_EQ(p.GetKind(), 0);
  p.SetKind(-1);
  EXPECT_EQ(p.GetKind(), 0);
  p.SetKind(1);
  EXPECT_EQ(p.GetKind(), 1);

  Fill(&p, {{1, 1, 100}, {2, 2, 100}}, PATH_KIND_STRAIGHT, false);
  p.InsertPoint(2, 3, 3, 100);  // at count: appends
  p.InsertPoint(4, 9, 9, 100);  // past count: nothing
  EXPECT_EQ(p.GetNumber(), 3);
  EXPECT_EQ(p.GetPoint(2).x, 3.0f);
  const SPathPoint none = p.GetPoint(7);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.speed, 1.0f);
  p.Reverse();
  EXPECT_EQ(p.GetPoint(0).x, 3.0f);
  p.DeletePoint(0);
  EXPECT_EQ(p.GetPoint(0).x, 2.0f);
  p.Append(&p);
  EXPECT_EQ(p.GetNumber(), 4);
  p.Clear();
  EXPECT_EQ(p.GetNumber(), 0);
  EXPECT_EQ(p.GetLength(), 0.0f);

  // Transforms turn about the centre of the points' box.
  Fill(&p, {{0, 0, 100}, {10, 0, 100}}, PATH_KIND_STRAIGHT, false);
  p.Rotate(90);
  EXPECT_NEAR(p.GetPoint(0).x, 5.0f, 1e-4);
  EXPECT_NEAR(p.GetPoint(0).y, 5.0f, 1e-4);
  p.Mirror();
  p.Rescale(2, 2);
  EXPECT_NEAR(p.GetPoint(1).y, -10.0f, 1e-4);
}

TEST(PathData, ReadsRecordsAndRefusesCutOnes) {
  gamedata::Writer w;
  w.AddPath({"path_a", 1, false, 3, {{0, 0, 100}, {64, 0, 50}, {64, 64, 100}}});
  const std::vector<uint8_t> file = w.Build();
  uint32_t offset = 0, length = 0;
  ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagPATH, &offset, &length));
  ASSERT_TRUE(Path_Load(gamedata::View(file.data(), file.size()), offset, length));
  const CPath* p = Path_Get(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetKind(), 1);
  EXPECT_FALSE(p->GetClosed());
  EXPECT_EQ(p->GetPrecision(), 3);
  ASSERT_EQ(p->GetNumber(), 3);
  EXPECT_EQ(p->GetPoint(1).speed, 50.0f);
  EXPECT_GT(p->ComputedCount(), 3);

  // A point count that runs past the end of the file is refused.
  uint32_t record = 0;
  std::memcpy(&record, file.data() + offset + 4, 4);
  std::vector<uint8_t> bad = file;
  const uint32_t huge = 0x10000000;
  std::memcpy(bad.data() + record + 16, &huge, 4);
  CPath q;
  EXPECT_FALSE(q.LoadFromChunk(gamedata::View(bad.data(), bad.size()), record, 0));
  EXPECT_EQ(q.GetNumber(), 0);
  Path_FreeAll();
}

// A record's name is copied for every record that refers to it: names past the bound refuse the
// chunk, however many records share one, and a name just within it loads.
TEST(PathData, NamesAreBoundedInLength) {
  for (const size_t length : {gamedata::View::kNameLimit - 1, gamedata::View::kNameLimit}) {
    gamedata::Writer w;
    const std::string name(length, 'p');
    for (int i = 0; i < 100; ++i) w.AddPath({name, 1, false, 3, {{0, 0, 100}}});
    const std::vector<uint8_t> file = w.Build();
    uint32_t offset = 0, length32 = 0;
    ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagPATH, &offset, &length32));
    const bool within = length < gamedata::View::kNameLimit;
    EXPECT_EQ(Path_Load(gamedata::View(file.data(), file.size()), offset, length32), within) << length;
    EXPECT_EQ(Path_Get(99) != nullptr, within);
    Path_FreeAll();
  }
}

TEST(PathData, HostilePrecisionFromAFileStaysBounded) {
  gamedata::Writer w;
  w.AddPath({"p", 1, true, 1000000, {{0, 0, 100}, {1e30f, 0, 100}, {1e30f, 1e30f, 100}}});
  const std::vector<uint8_t> file = w.Build();
  uint32_t offset = 0, length = 0;
  ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagPATH, &offset, &length));
  ASSERT_TRUE(Path_Load(gamedata::View(file.data(), file.size()), offset, length));
  EXPECT_EQ(Path_Get(0)->GetPrecision(), 1000000);
  EXPECT_LE(Path_Get(0)->ComputedCount(), 3 * 255 + 1);
  Path_FreeAll();
}

}  // namespace

namespace {

// Points added one by one give, bit for bit, the polyline and lengths of computing it whole, for every
// kind, closedness and precision, after every point, and on past a change of kind, closedness or point
// that makes the whole curve anew; then a smooth path of 4,000 points at the finest precision.
void ExpectSameAsRebuilt(const CPath& grown) {
  CPath rebuilt;
  rebuilt.Assign(&grown);
  ASSERT_EQ(grown.ComputedCount(), rebuilt.ComputedCount());
  for (int32_t i = 0; i < grown.ComputedCount(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(std::memcmp(&grown.Computed(i), &rebuilt.Computed(i), sizeof(SPathComputedPoint)), 0);
  }
  ASSERT_EQ(grown.GetLength(), rebuilt.GetLength());
}

void AddWobbly(CPath* p, int i) {
  // Close neighbours (within the curve's split distance) as well as far ones, speeds varying too.
  p->AddPoint(static_cast<float>(i * 7 % 13) * (i % 4 == 0 ? 0.5f : 9.0f), static_cast<float>(i * i % 17) * 3.0f,
              static_cast<float>(50 + i % 5 * 25));
}

TEST(PathData, AddingPointsMatchesARebuild) {
  for (int32_t kind : {PATH_KIND_STRAIGHT, PATH_KIND_SMOOTH}) {
    for (bool closed : {false, true}) {
      for (int32_t precision : {0, 1, 4, 8}) {
        SCOPED_TRACE(testing::Message() << kind << " " << closed << " " << precision);
        CPath grown;
        grown.SetKind(kind);
        grown.SetClosed(closed);
        grown.SetPrecision(precision);
        for (int i = 0; i < 40; ++i) {
          AddWobbly(&grown, i);
          ASSERT_NO_FATAL_FAILURE(ExpectSameAsRebuilt(grown));
        }
        grown.SetClosed(!closed);
        grown.ChangePoint(20, -30.0f, 12.0f, 100.0f);
        for (int i = 40; i < 50; ++i) {
          AddWobbly(&grown, i);
          ASSERT_NO_FATAL_FAILURE(ExpectSameAsRebuilt(grown));
        }
        grown.SetKind(PATH_KIND_SMOOTH + PATH_KIND_STRAIGHT - kind);
        for (int i = 50; i < 60; ++i) {
          AddWobbly(&grown, i);
          ASSERT_NO_FATAL_FAILURE(ExpectSameAsRebuilt(grown));
        }
      }
    }
  }
  CPath large;
  large.SetKind(PATH_KIND_SMOOTH);
  large.SetPrecision(8);
  for (int i = 0; i < 4000; ++i) AddWobbly(&large, i);
  ExpectSameAsRebuilt(large);
  EXPECT_GT(large.ComputedCount(), 4000 * 8);
}

// Paths made at run time: added under their own names, duplicated, assigned, deleted; a path assigned
// to itself is reported and keeps its points.
TEST(PathTable, RunTimePathsAreAddedCopiedAndDeleted) {
  Path_FreeAll();
  test::ScopedConsoleCapture console;
  const int32_t p = Path_Add();
  EXPECT_STREQ(Path_GetName(p), "__newpath0");
  Path_Get(p)->AddPoint(0, 0, 100);
  Path_Get(p)->AddPoint(30, 40, 100);
  const int32_t q = Path_Duplicate(p);
  EXPECT_EQ(q, 1);
  EXPECT_FLOAT_EQ(Path_Get(q)->GetLength(), Path_Get(p)->GetLength());
  EXPECT_EQ(Path_Duplicate(7), -1);
  EXPECT_FALSE(Path_Assign(p, p));
  EXPECT_NE(console.text.find("ERROR: Can not assign a path to itself!"), std::string::npos) << console.text;
  EXPECT_EQ(Path_Get(p)->GetNumber(), 2);
  Path_Get(q)->AddPoint(0, 80, 100);
  EXPECT_TRUE(Path_Assign(p, q));
  EXPECT_EQ(Path_Get(p)->GetNumber(), 3);
  EXPECT_FALSE(Path_Assign(p, 9));
  EXPECT_TRUE(Path_Delete(q));
  EXPECT_FALSE(Path_Delete(q));
  EXPECT_FALSE(Path_Exists(q));
  EXPECT_EQ(Path_Add(), 2);  // slots are not reused
  Path_FreeAll();
}

// An emptied slot takes a copy; a slot past the table's end or an emptied source does not.
TEST(PathTable, AssignFillsAnEmptiedSlotButNoSlotOutsideTheTable) {
  Path_FreeAll();
  const int32_t source = Path_Add();
  Path_Get(source)->AddPoint(0, 0, 100);
  Path_Get(source)->AddPoint(30, 40, 100);
  const int32_t emptied = Path_Add();
  ASSERT_TRUE(Path_Delete(emptied));
  struct Row {
    int32_t to, from;
    bool assigned;
  } rows[] = {{emptied, source, true}, {5, source, false}, {-1, source, false}, {source, emptied + 1, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(Path_Assign(r.to, r.from), r.assigned) << r.to << " <- " << r.from;
    if (r.assigned) {
      EXPECT_EQ(Path_Get(r.to)->GetNumber(), 2);
    }
  }
  EXPECT_STREQ(Path_GetName(emptied), "<undefined>");  // the deleted name does not come back
  EXPECT_EQ(Path_Count(), 2);
  Path_FreeAll();
}

}  // namespace
