// The tile built-ins on a running room with three tiles (ids 10000001 and 10000002 at depth 100 and
// overlapping, 10000003 at depth 50): getters and setters by id, id lists, adding and the layer
// operations.
#include <gtest/gtest.h>

#include "tests/support/TextFixture.h"

namespace {

using test::Real;
using test::Str;

constexpr double kA = 10000001, kB = 10000002, kC = 10000003;

class Tiles : public test::TextGame {
 protected:
  void SetUp() override {
    Start(&recording);
    Room_Start(0, true);
  }
  std::vector<double> Array(const SValue& v) {
    std::vector<double> out;
    if (CodeValue_Kind(&v) != VALUE_ARRAY || v.arr == nullptr || v.arr->rowCount < 1) return out;
    for (int32_t i = 0; i < v.arr->rows[0].length; ++i) out.push_back(v.arr->rows[0].items[i].val);
    return out;
  }
  platform::gfx::RecordingDevice recording{64, 48};
};

TEST_F(Tiles, GettersReadTheTileAndAMissingIdReportsAndGivesZero) {
  EXPECT_EQ(CallReal("tile_get_x", {Real(kB)}), 4.0);
  EXPECT_EQ(CallReal("tile_get_depth", {Real(kC)}), 50.0);
  EXPECT_EQ(CallReal("tile_get_width", {Real(kC)}), 8.0);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(kC)}), 1.0);
  EXPECT_EQ(CallReal("tile_get_blend", {Real(kC)}), 16777215.0);
  EXPECT_EQ(CallReal("tile_get_alpha", {Real(kC)}), 1.0);
  EXPECT_EQ(CallReal("tile_get_background", {Real(kC)}), 0.0);
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_EQ(CallReal("tile_get_x", {Real(123)}), 0.0);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Tile does not exist."), std::string::npos);
  CallReal("tile_set_alpha", {Real(123), Real(0.5)});
  EXPECT_EQ(host.errorBoxes.size(), 2u);
}

TEST_F(Tiles, SettersChangeTheRecordInPlaceAndDepthKeepsTheArrayOrder) {
  CallReal("tile_set_position", {Real(kA), Real(1.5), Real(2.5)});
  CallReal("tile_set_region", {Real(kA), Real(1), Real(2), Real(3.5), Real(4.5)});
  CallReal("tile_set_scale", {Real(kA), Real(2), Real(3)});
  CallReal("tile_set_visible", {Real(kA), Real(0.4)});
  CallReal("tile_set_blend", {Real(kA), Real(255)});
  CallReal("tile_set_background", {Real(kA), Real(40)});  // not checked
  CallReal("tile_set_depth", {Real(kA), Real(-7)});
  EXPECT_EQ(CallReal("tile_get_y", {Real(kA)}), 2.5);
  EXPECT_EQ(CallReal("tile_get_width", {Real(kA)}), 4.0);   // 3.5 rounds to 4
  EXPECT_EQ(CallReal("tile_get_height", {Real(kA)}), 4.0);  // 4.5 rounds to 4
  EXPECT_EQ(CallReal("tile_get_yscale", {Real(kA)}), 3.0);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(kA)}), 0.0);
  EXPECT_EQ(CallReal("tile_get_blend", {Real(kA)}), 255.0);
  EXPECT_EQ(CallReal("tile_get_background", {Real(kA)}), 40.0);
  EXPECT_EQ(Array(Call("tile_get_ids", {})), (std::vector<double>{kA, kB, kC}));
}

// The blend reads back as the signed word it was set to (the rounded value's low 32 bits).
TEST_F(Tiles, BlendReadsBackAsASigned32BitWord) {
  const struct {
    double set, get;
  } rows[] = {{255, 255}, {-1, -1}, {4294967295.0, -1}, {2147483648.0, -2147483648.0}, {16777215.4, 16777215}};
  for (const auto& row : rows) {
    CallReal("tile_set_blend", {Real(kA), Real(row.set)});
    EXPECT_EQ(CallReal("tile_get_blend", {Real(kA)}), row.get) << row.set;
  }
}

TEST_F(Tiles, IdListsAndIndices) {
  EXPECT_EQ(CallReal("tile_get_count", {}), 3.0);
  EXPECT_EQ(CallReal("tile_get_id", {Real(2)}), kC);
  EXPECT_EQ(CallReal("tile_get_id", {Real(-1)}), -1.0);
  EXPECT_EQ(CallReal("tile_get_id", {Real(3)}), -1.0);
  CallReal("tile_get_id", {Str("0")});
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Incorrect argument type"), std::string::npos);
  EXPECT_EQ(Array(Call("tile_get_ids_at_depth", {Real(100)})), (std::vector<double>{kA, kB}));
  EXPECT_EQ(Array(Call("tile_get_ids_at_depth", {Real(99)})), (std::vector<double>{0}));
  // A room without tiles leaves the result as the caller had it.
  Room_Start(1, false);
  EXPECT_EQ(CallReal("tile_get_count", {}), 0.0);
  EXPECT_EQ(CallReal("tile_get_ids", {}), -999.0);
  EXPECT_EQ(CallReal("tile_get_ids_at_depth", {Real(100)}), -999.0);
}

TEST_F(Tiles, AddNeedsAnExistingBackgroundAndGetsTheNextId) {
  EXPECT_EQ(CallReal("tile_add", {Real(5), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0)}), -1.0);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Background does not exist."), std::string::npos);
  const double id = CallReal("tile_add", {Real(0), Real(1), Real(2), Real(3), Real(4), Real(10.5), Real(11), Real(12)});
  EXPECT_GT(id, kC);
  EXPECT_EQ(CallReal("tile_exists", {Real(id)}), 1.0);
  EXPECT_EQ(CallReal("tile_get_x", {Real(id)}), 10.5);
  EXPECT_EQ(CallReal("tile_get_depth", {Real(id)}), 12.0);
  EXPECT_EQ(CallReal("tile_get_xscale", {Real(id)}), 1.0);
  EXPECT_EQ(CallReal("tile_get_blend", {Real(id)}), 16777215.0);
  CallReal("tile_delete", {Real(kA)});
  EXPECT_EQ(CallReal("tile_exists", {Real(kA)}), 0.0);
  EXPECT_EQ(Array(Call("tile_get_ids", {})), (std::vector<double>{kB, kC, id}));
}

TEST_F(Tiles, LayersWorkOnEveryTileOfExactlyOneDepth) {
  // (7, 4) lies in A (0..8) and B (4..12); B's centre (8, 4) is the nearer.
  EXPECT_EQ(CallReal("tile_layer_find", {Real(100), Real(7), Real(4)}), kB);
  EXPECT_EQ(CallReal("tile_layer_find", {Real(100), Real(2), Real(4)}), kA);
  EXPECT_EQ(CallReal("tile_layer_find", {Real(100), Real(12), Real(4)}), -1.0);  // right edge excluded
  CallReal("tile_layer_hide", {Real(100)});
  EXPECT_EQ(CallReal("tile_get_visible", {Real(kB)}), 0.0);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(kC)}), 1.0);
  CallReal("tile_layer_show", {Real(100)});
  EXPECT_EQ(CallReal("tile_get_visible", {Real(kA)}), 1.0);
  CallReal("tile_layer_shift", {Real(100), Real(10), Real(-1)});
  EXPECT_EQ(CallReal("tile_get_x", {Real(kB)}), 14.0);
  EXPECT_EQ(CallReal("tile_get_y", {Real(kB)}), -1.0);
  CallReal("tile_layer_depth", {Real(100), Real(50)});
  EXPECT_EQ(Array(Call("tile_get_ids_at_depth", {Real(50)})), (std::vector<double>{kA, kB, kC}));
  CallReal("tile_layer_delete_at", {Real(50), Real(21), Real(21)});
  EXPECT_EQ(Array(Call("tile_get_ids", {})), (std::vector<double>{kA, kB}));
  CallReal("tile_layer_delete", {Real(50)});
  EXPECT_EQ(CallReal("tile_get_count", {}), 0.0);
}

}  // namespace
