// The geometry tests: the edge rules by hand, then many small integer cases against exact answers
// computed with Python's fractions.
#include "runner/Motion/Motion_Geometry.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Geometry, EdgeRules) {
  // Corners given right to left contain nothing; the rectangle tests put them in order.
  EXPECT_FALSE(Motion_PointInRectangle(5, 5, 10, 0, 0, 10));
  EXPECT_TRUE(Motion_PointInRectangle(10, 10, 0, 0, 10, 10));
  EXPECT_EQ(Motion_RectangleInRectangle(2, 2, 4, 4, 10, 10, 0, 0), 1);
  // Sharing only an edge; a cross with no corner inside the other.
  EXPECT_EQ(Motion_RectangleInRectangle(0, 0, 10, 10, 10, 0, 20, 10), 2);
  EXPECT_EQ(Motion_RectangleInRectangle(4, -10, 6, 20, -10, 4, 20, 6), 2);
  EXPECT_EQ(Motion_RectangleInRectangle(0, 0, 10, 10, 11, 0, 20, 10), 0);
  // Triangle (0,0) (4,0) (0,4): the edge opposite corner 1 is outside, the edges through it inside.
  EXPECT_FALSE(Motion_PointInTriangle(2, 2, 0, 0, 4, 0, 0, 4));
  EXPECT_TRUE(Motion_PointInTriangle(2, 0, 0, 0, 4, 0, 0, 4));
  EXPECT_TRUE(Motion_PointInTriangle(0, 2, 0, 0, 4, 0, 0, 4));
  EXPECT_TRUE(Motion_PointInTriangle(0, 0, 0, 0, 4, 0, 0, 4));
  // A triangle wholly inside the rectangle: only the rectangle's corners are looked at.
  EXPECT_EQ(Motion_RectangleInTriangle(0, 0, 100, 100, 10, 10, 20, 10, 10, 20), 0);
  // An edge through the circle with every corner outside.
  EXPECT_EQ(Motion_RectangleInCircle(-20, 2, 20, 4, 0, 0, 5), 2);
  EXPECT_EQ(Motion_RectangleInCircle(3, 4, 30, 40, 0, 0, 5), 2);  // a corner on the circle
  EXPECT_EQ(Motion_RectangleInCircle(-3, -4, 3, 4, 0, 0, 5), 1);
  EXPECT_TRUE(Motion_PointInCircle(3, 4, 0, 0, 5));
  EXPECT_FALSE(Motion_PointInCircle(3, 4.001, 0, 0, 5));
}

bool HavePython() { return std::system("python3 -c 'import fractions' >/dev/null 2>&1") == 0; }

TEST(Geometry, MatchesExactArithmetic) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  uint32_t seed = 2463534242u;
  auto next = [&](int span) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<int>(seed % static_cast<uint32_t>(2 * span + 1)) - span;
  };
  struct Case {
    std::string name;
    std::vector<int> args;
    int got;
  };
  std::vector<Case> cases;
  for (int i = 0; i < 400; ++i) {
    std::vector<int> a(10);
    for (int& v : a) v = next(12);
    const int r = std::abs(next(12));
    cases.push_back({"point_in_circle", {a[0], a[1], a[2], a[3], r}, Motion_PointInCircle(a[0], a[1], a[2], a[3], r)});
    cases.push_back({"point_in_triangle",
                     {a.begin(), a.begin() + 8},
                     Motion_PointInTriangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7])});
    cases.push_back({"rectangle_in_rectangle",
                     {a.begin(), a.begin() + 8},
                     Motion_RectangleInRectangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7])});
    const int x1 = std::min(a[0], a[2]), x2 = std::max(a[0], a[2]);
    const int y1 = std::min(a[1], a[3]), y2 = std::max(a[1], a[3]);
    cases.push_back({"rectangle_in_circle",
                     {x1, y1, x2, y2, a[4], a[5], r},
                     Motion_RectangleInCircle(x1, y1, x2, y2, a[4], a[5], r)});
    cases.push_back({"rectangle_in_triangle",
                     {x1, y1, x2, y2, a[4], a[5], a[6], a[7], a[8], a[9]},
                     Motion_RectangleInTriangle(x1, y1, x2, y2, a[4], a[5], a[6], a[7], a[8], a[9])});
  }
  // A name of its own: other runs of the suite may share the temporary folder.
  std::string input = testing::TempDir() + "geometry_cases_XXXXXX";
  const int fd = mkstemp(input.data());
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    std::fprintf(f, "%s", c.name.c_str());
    for (int v : c.args) std::fprintf(f, " %d", v);
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  const std::string cmd = "python3 " + test::SourcePath("Motion/oracle/geometry_oracle.py") + " < " + input;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  std::remove(input.c_str());
  ASSERT_EQ(status, 0);
  std::istringstream lines(out);
  std::string expected;
  size_t compared = 0, index = 0;
  for (; std::getline(lines, expected); ++index) {
    ASSERT_LT(index, cases.size());
    if (expected == "skip") continue;
    const Case& c = cases[index];
    std::string args;
    for (int v : c.args) args += " " + std::to_string(v);
    EXPECT_EQ(std::to_string(c.got), expected) << c.name << args;
    ++compared;
  }
  EXPECT_EQ(index, cases.size());
  EXPECT_GT(compared, cases.size() * 3 / 4);
}

}  // namespace
