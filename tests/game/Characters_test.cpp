// The eleven town and house characters on a recording host: the tables their Creates leave, and the
// calls one part of each is drawn with.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/Characters/Characters.h"
#include "game/GameIndex.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "tests/game/BoxModelRecording.h"

namespace {

using boxtest::RecordingHost;
using characters::Character;
using characters::Characters;
namespace S = game::islot;
namespace V = game::varref;

const SValue& Cell(RecordingHost& host, int32_t row, int32_t column) {
  return host.Own(S::shapes).arr->rows[row].items[column];
}

// The heading each Create leaves: on the built-in `direction`, on `moddir`, or on neither.
enum class Facing { Direction, Moddir, None };
struct Expect {
  Character character;
  int32_t rows;
  Facing facing;
  double heading;
};
const Expect kExpect[] = {
    {Character::Lissel, 15, Facing::Direction, 90}, {Character::Carmody1, 25, Facing::Moddir, 180},
    {Character::Carmody2, 25, Facing::None, 0},     {Character::Carmody3, 25, Facing::Direction, 270},
    {Character::Wrenna, 14, Facing::None, 0},       {Character::Fernwick, 14, Facing::Direction, 90},
    {Character::Tamberlin, 14, Facing::None, 0},    {Character::Ashmane, 14, Facing::Direction, 270},
    {Character::Castrel, 14, Facing::Moddir, 180},  {Character::Ombrisa, 29, Facing::Moddir, 180},
    {Character::Umberlee, 15, Facing::None, 0},
};

TEST(Characters, CreateLeavesTheTableAndHeading) {
  for (const Expect& e : kExpect) {
    const characters::CharacterKit& kit = Characters(e.character);
    SCOPED_TRACE(kit.object);
    RecordingHost host;
    boxmodel::Create(host, nullptr, kit.model);
    SValue* shapes = &host.Own(S::shapes);
    ASSERT_EQ(CodeValue_ArrayHeight(shapes), e.rows);
    EXPECT_EQ(host.Own(S::maxshape).val, e.rows - 1);
    for (int32_t r = 0; r < e.rows; ++r) {
      ASSERT_EQ(CodeValue_ArrayRowLength(shapes, r), 32) << r;
      ASSERT_EQ(CodeValue_Kind(&Cell(host, r, 12)), VALUE_REAL) << r;
      EXPECT_EQ(Cell(host, r, 12).val, 0) << r;
      if (r > 0) {
        // Column 5 holds what the texture variable held when the row was written.
        EXPECT_EQ(Cell(host, r, 5).val, host.Own(kit.model.rows[r].textureSlot).val) << r;
      }
    }
    ASSERT_EQ(CodeValue_Kind(&Cell(host, 0, 4)), VALUE_STRING);
    EXPECT_STREQ(Cell(host, 0, 4).str, "");
    EXPECT_EQ(CodeValue_Kind(&Cell(host, 0, 5)), VALUE_REAL);
    EXPECT_EQ(Cell(host, 0, 5).val, -1);
    const double direction = host.builtins.count(V::direction) ? host.builtins[V::direction] : 0;
    EXPECT_EQ(direction, e.facing == Facing::Direction ? e.heading : 0);
    EXPECT_EQ(host.Own(S::moddir).val, e.facing == Facing::Moddir ? e.heading : 0);
    EXPECT_EQ(host.Own(S::frame).val, 0);
    EXPECT_EQ(host.Own(S::maxframe).val, 59);
    EXPECT_EQ(host.Own(S::playanim).val, 0);
  }
}

TEST(Characters, CellsCheckedByHand) {
  struct Spot {
    Character character;
    int32_t row, column;
    double value;
  };
  const Spot spots[] = {
      {Character::Lissel, 2, 5, 77},                                           // the face
      {Character::Lissel, 4, 29, 90},                                          // the legs lie tilted
      {Character::Ashmane, 10, 28, 1024},                                      // the eased hair
      {Character::Ashmane, 12, 29, -22.5},                                     // the tail's tilt
      {Character::Tamberlin, 9, 24, 3},                                        // its top hair is thicker than Ashmane's
      {Character::Castrel, 13, 21, 3.35},                                      // the lifted tail
      {Character::Castrel, 13, 24, 5},      {Character::Wrenna, 2, 20, -3.5},  // the rounder head
      {Character::Ombrisa, 28, 5, 102},                                        // the flank sigil's own picture
      {Character::Umberlee, 9, 5, 106},  // the body in skin, unlike the idle Umberlee
      {Character::Umberlee, 2, 1, 6},    // the horn is a cone
      {Character::Umberlee, 2, 6, 0},    // open
      {Character::Umberlee, 2, 29, 135},    {Character::Umberlee, 13, 1, 6},  // and the tail
      {Character::Carmody1, 24, 20, -2.3},                                    // the sigil on the -y flank
      {Character::Carmody1, 20, 30, 90},                                      // a tail cover tilted about y
      {Character::Carmody1, 11, 21, 12.55},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(Characters(s.character).object +
                 (" [" + std::to_string(s.row) + "," + std::to_string(s.column) + "]"));
    RecordingHost host;
    boxmodel::Create(host, nullptr, Characters(s.character).model);
    EXPECT_EQ(Cell(host, s.row, s.column).val, s.value);
  }
}

TEST(Characters, TheThreeCarmodysShareOneModel) {
  RecordingHost a, b, c;
  boxmodel::Create(a, nullptr, Characters(Character::Carmody1).model);
  boxmodel::Create(b, nullptr, Characters(Character::Carmody2).model);
  boxmodel::Create(c, nullptr, Characters(Character::Carmody3).model);
  for (int32_t r = 0; r < 25; ++r) {
    for (int32_t col = 0; col < 32; ++col) {
      if (col == 2 || col == 4) {
        EXPECT_STREQ(Cell(a, r, col).str, Cell(b, r, col).str);
        EXPECT_STREQ(Cell(a, r, col).str, Cell(c, r, col).str);
      } else {
        EXPECT_EQ(Cell(a, r, col).val, Cell(b, r, col).val) << r << "," << col;
        EXPECT_EQ(Cell(a, r, col).val, Cell(c, r, col).val) << r << "," << col;
      }
    }
  }
}

// Blocks stand on their position and rise by their depth: the legs from 0 to 4, the body from 4 to 7,
// the neck up to 8.5 and the head from there.
TEST(Characters, TheFourLeggedSpansStack) {
  struct Span {
    Character character;
    int32_t row;
    double bottom, top;
  };
  const Span spans[] = {
      {Character::Ashmane, 4, 0, 4},      {Character::Ashmane, 8, 4, 7},   {Character::Ashmane, 1, 7, 8.5},
      {Character::Ashmane, 2, 8.5, 12.5}, {Character::Carmody2, 7, 0, 4},  {Character::Carmody2, 8, 4, 7},
      {Character::Wrenna, 6, 0, 4},       {Character::Wrenna, 8, 4, 7},    {Character::Castrel, 5, 0, 4},
      {Character::Castrel, 8, 4, 7},      {Character::Tamberlin, 8, 4, 7}, {Character::Ombrisa, 13, 4, 7},
  };
  for (const Span& s : spans) {
    SCOPED_TRACE(std::string(Characters(s.character).object) + " row " + std::to_string(s.row));
    RecordingHost host;
    boxmodel::Create(host, nullptr, Characters(s.character).model);
    EXPECT_EQ(Cell(host, s.row, 21).val, s.bottom);
    EXPECT_EQ(Cell(host, s.row, 21).val + Cell(host, s.row, 24).val, s.top);
  }
}

TEST(Characters, TheTableKeepsACopyOfTheTexture) {
  RecordingHost host;
  boxmodel::Create(host, nullptr, Characters(Character::Lissel).model);
  host.SetReal(S::tex_fawnling_head, 5);
  EXPECT_EQ(Cell(host, 2, 5).val, 77);
}

// One part of each, drawn alone at (100, 200): the calls its Draw makes, in order. The part is the
// body (the first part that all of them have), heading as its Create left it.
TEST(Characters, EachDrawsItsPartWithItsChain) {
  struct Case {
    Character character;
    int32_t row;
    const char* trace;
  };
  const Case cases[] = {
      {Character::Lissel, 8,
       "I T(0,0,-1.5) Rx(0) Ry(0) T(0,0,1.5) Rz(0) T(0,0,1.5) Rz(90) T(100,200,0) "
       "block(-2,-3,3,2,3,0,579,1,1) I"},
      {Character::Carmody1, 8,
       "I T(0,0,-1.5) Ry(0) T(0,0,1.5) Rz(0) T(0,0,4) Rz(180) T(100,200,0) "
       "block(-2,-3,3,2,3,0,569,1,1) I"},
      {Character::Carmody2, 8,
       "I T(0,0,-1.5) Ry(0) T(0,0,1.5) Rz(0) T(0,0,4) Rz(0) T(100,200,0) "
       "block(-2,-3,3,2,3,0,569,1,1) I"},
      {Character::Carmody3, 8,
       "I T(0,0,-1.5) Ry(0) T(0,0,1.5) Rz(0) T(0,0,4) Rz(270) T(100,200,0) "
       "block(-2,-3,3,2,3,0,569,1,1) I"},
      {Character::Wrenna, 8,
       "I T(0,0,-1.5) Rx(0) T(0,0,1.5) T(0,0,4) Rz(0) T(100,200,0) block(-2,-3,3,2,3,0,598,1,1) I"},
      {Character::Fernwick, 8,
       "I T(0,0,-1.5) Rx(67.5) T(0,0,1.5) T(0,-0.9,3) Rz(90) T(100,200,0) "
       "block(-2,-3,3,2,3,0,587,1,1) I"},
      {Character::Tamberlin, 8,
       "I T(0,0,-1.5) Rx(0) T(0,0,1.5) T(0,0,4) Rz(270) T(100,200,0) block(-2,-3,3,2,3,0,592,1,1) I"},
      {Character::Ashmane, 8,
       "I T(0,0,-1.5) Rx(0) T(0,0,1.5) T(0,0,4) Rz(270) T(100,200,0) block(-2,-3,3,2,3,0,589,1,1) I"},
      {Character::Castrel, 8,
       "I T(0,0,-1.5) Rx(0) T(0,0,1.5) T(0,0,4) Rz(180) T(100,200,0) block(-2,-3,3,2,3,0,595,1,1) I"},
      {Character::Ombrisa, 13, "I T(0,0,4) Rz(180) T(100,200,0) block(-2,-3,3,2,3,0,600,1,1) I"},
      {Character::Umberlee, 9,
       "I T(0,0,-1.5) Rx(0) T(0,0,1.5) T(0,0,3) Rz(180) T(100,200,0) block(-2,-3,3,2,3,0,606,1,1) I"},
  };
  for (const Case& c : cases) {
    const characters::CharacterKit& kit = Characters(c.character);
    SCOPED_TRACE(kit.object);
    boxmodel::ModelSpec one = kit.model;
    const boxmodel::Row rows[] = {kit.model.rows[0], kit.model.rows[c.row]};
    one.rows = rows;
    RecordingHost host;
    boxmodel::Create(host, nullptr, one);
    host.builtins[V::x] = 100;
    host.builtins[V::y] = 200;
    host.alpha = 0.5;
    host.calls.clear();
    boxmodel::Draw(host, nullptr, nullptr, kit.draw);
    EXPECT_EQ(boxtest::Trace(host.calls), c.trace);
    // The unseen 0.75 of the two Carmodys, the part's 1 and the caller's alpha put back.
    std::vector<double> alphas;
    for (const boxtest::Call& call : host.calls) {
      if (call.fn == game::fnref::draw_set_alpha) alphas.push_back(call.args[0].val);
    }
    const bool faded = c.character == Character::Carmody1 || c.character == Character::Carmody2;
    const std::vector<double> expected = faded ? std::vector<double>{0.75, 1, 0.5} : std::vector<double>{1, 0.5};
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(host.alpha, 0.5f);
  }
}

// Carmody_2's retreat on the distance the runner answers: strictly nearer than 512, by more than the
// comparison tolerance.
TEST(Characters, CarmodyTwoBacksOffInside512) {
  class Distance final : public boxmodel::Host {
   public:
    explicit Distance(double d) : d_(d) {}
    void Call(int32_t fn, CInstance*, CInstance*, SValue* result, int32_t argc, SValue* args) override {
      if (fn != game::fnref::distance_to_object) return;
      EXPECT_EQ(argc, 1);
      EXPECT_EQ(args[0].val, game::obj::obj_player);
      CodeValue_SetReal(result, d_);
    }
    SValue* Slot(CInstance*, int32_t) override { return nullptr; }
    bool GetBuiltin(CInstance*, int32_t, SValue*) override { return false; }
    bool SetBuiltin(CInstance*, int32_t var, SValue* value) override {
      set[var] = value->val;
      return true;
    }
    std::map<int32_t, double> set;

   private:
    double d_;
  };
  const std::pair<double, bool> cases[] = {
      {511.5, true}, {0, true}, {512, false}, {512 - 1e-11, false}, {1000000, false}};
  for (const auto& [d, backs] : cases) {
    Distance host(d);
    Characters(Character::Carmody2).step.postHook(host, nullptr);
    EXPECT_EQ(host.set.count(V::vspeed) ? host.set[V::vspeed] : 0, backs ? -3 : 0) << d;
    EXPECT_EQ(host.set.size(), backs ? 1u : 0u) << d;
  }
}

TEST(Characters, CastrelsTalkPicksByTheFlags) {
  struct Case {
    double havegem, gavegem;
    int32_t chat;
  };
  const Case cases[] = {
      {0, 0, game::obj::Castrel_1_Chat},     {1, 0, game::obj::Castrel_2_Chat},     {0.2, 0, game::obj::Castrel_2_Chat},
      {1e-11, 0, game::obj::Castrel_1_Chat}, {-1, 0, game::obj::Castrel_2_Chat},    {0, 1, game::obj::Wrenna_2_Chat},
      {1, 1, game::obj::Wrenna_2_Chat},      {1, 1e-11, game::obj::Castrel_2_Chat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characters::CastrelChat(c.havegem, c.gavegem), c.chat) << c.havegem << " " << c.gavegem;
  }
}

}  // namespace
