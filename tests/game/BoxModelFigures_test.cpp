// The thirteen idle figures: their tables after the Create, a few cells checked by hand, and one
// frame of each drawn on a recording host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BoxModel/Figures.h"
#include "game/GameIndex.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "tests/game/BoxModelRecording.h"

namespace {

using boxmodel::Figure;
using boxmodel::Figures;
using boxtest::RecordingHost;
namespace F = game::fnref;
namespace S = game::islot;

const SValue& Cell(RecordingHost& host, int32_t row, int32_t column) {
  return host.Own(S::shapes).arr->rows[row].items[column];
}

struct Expect {
  Figure figure;
  const char* object;
  int32_t rows;
  const char* chain;  // the transform calls of one part, by name
  double turn;        // per step
};
const Expect kExpect[] = {
    {Figure::Carmody, "Carmody_NPC", 25, "I T Ry T Rz T Rz T", 0},
    {Figure::Quillamine, "Quillamine_NPC", 27, "I T Rx T Rz T Rz T", 0},
    {Figure::Lissel, "Lissel_NPC", 15, "I T Rx Ry T Rz T Rz T", 0.2},
    {Figure::Nightmare, "Nightmare_NPC", 9, "I T Rz T", 0.2},
    {Figure::NightmareGrimwarden, "Nightmare_Grimwarden_NPC", 9, "I T Rz T", 0.2},
    {Figure::LisselNightmare, "Lissel_Nightmare_NPC", 14, "I T Rx T T Rz T", 0.2},
    {Figure::Fernwick, "Fernwick_NPC", 14, "I T Rx T T Rz T", 0},
    {Figure::Ashmane, "Ashmane_NPC", 14, "I T Rx T T Rz T", 0.2},
    {Figure::Tamberlin, "Tamberlin_NPC", 14, "I T Rx T T Rz T", 0.2},
    {Figure::Castrel, "Castrel_NPC", 14, "I T Rx T T Rz T", 0},
    {Figure::Wrenna, "Wrenna_NPC", 14, "I T Rx T T Rz T", 0.2},
    {Figure::Ombrisa, "Ombrisa_NPC", 29, "I T Rz T", 0.2},
    {Figure::Umberlee, "Umberlee_NPC", 15, "I T Rx T T Rz T", 0.2},
};

TEST(BoxModelFigures, TablesKeepTheLayout) {
  for (const Expect& e : kExpect) {
    const boxmodel::FigureKit& kit = Figures(e.figure);
    SCOPED_TRACE(e.object);
    EXPECT_STREQ(kit.object, e.object);
    EXPECT_EQ(game::obj::kCount > 0, true);
    RecordingHost host;
    boxmodel::Create(host, nullptr, kit.model);
    SValue* shapes = &host.Own(S::shapes);
    ASSERT_EQ(CodeValue_ArrayHeight(shapes), e.rows);
    EXPECT_EQ(host.Own(S::maxshape).val, e.rows - 1);
    for (int32_t r = 0; r < e.rows; ++r) {
      ASSERT_EQ(CodeValue_ArrayRowLength(shapes, r), 32) << r;
      for (int32_t c = 0; c < 32; ++c) {
        const SValue& v = Cell(host, r, c);
        const bool text = c == 2 || c == 4;
        ASSERT_EQ(CodeValue_Kind(&v), text ? VALUE_STRING : VALUE_REAL) << r << "," << c;
      }
      EXPECT_EQ(Cell(host, r, 12).val, 0) << r;
      EXPECT_EQ(Cell(host, r, 16).val, 0) << r;  // one key at frame 0
      EXPECT_EQ(Cell(host, r, 8).val, 0) << r;
      if (r > 0) {
        // Column 5 is the texture variable's value, a background of the figure's own range.
        const double tex = Cell(host, r, 5).val;
        EXPECT_GE(tex, 66) << r;
        EXPECT_LE(tex, 107) << r;
        EXPECT_EQ(tex, host.Own(kit.model.rows[r].textureSlot).val) << r;
        EXPECT_NE(std::string(Cell(host, r, 4).str), "") << r;
      }
    }
    EXPECT_STREQ(Cell(host, 0, 2).str, "all");
    EXPECT_STREQ(Cell(host, 0, 4).str, "");
    EXPECT_EQ(Cell(host, 0, 5).val, -1);
    EXPECT_EQ(host.Own(S::version).val, 1.68);
    EXPECT_EQ(host.Own(S::maxframe).val, 59);

    // A second Create leaves the same table.
    std::vector<double> before;
    for (int32_t r = 0; r < e.rows; ++r)
      for (int32_t c = 0; c < 32; ++c)
        if (c != 2 && c != 4) before.push_back(Cell(host, r, c).val);
    boxmodel::Create(host, nullptr, kit.model);
    std::vector<double> after;
    for (int32_t r = 0; r < e.rows; ++r)
      for (int32_t c = 0; c < 32; ++c)
        if (c != 2 && c != 4) after.push_back(Cell(host, r, c).val);
    EXPECT_EQ(before, after);
    EXPECT_EQ(CodeValue_ArrayHeight(shapes), e.rows);
  }
}

TEST(BoxModelFigures, CellsCheckedByHand) {
  struct Spot {
    Figure figure;
    int32_t row, column;
    double value;
  };
  const Spot spots[] = {
      {Figure::Quillamine, 1, 1, 6},      {Figure::Quillamine, 1, 6, 0},
      {Figure::Quillamine, 1, 29, 135},   {Figure::Quillamine, 2, 6, 1},
      {Figure::Quillamine, 26, 20, 1.75}, {Figure::Carmody, 20, 30, 90},
      {Figure::Carmody, 20, 29, 0},       {Figure::Carmody, 9, 27, 135},
      {Figure::Carmody, 24, 5, 70},       {Figure::Lissel, 13, 30, -22.5},
      {Figure::Lissel, 13, 29, -22.5},    {Figure::Lissel, 4, 29, 90},
      {Figure::Castrel, 10, 28, 1024},    {Figure::Castrel, 13, 21, 3.35},
      {Figure::Wrenna, 10, 28, 0},        {Figure::Umberlee, 2, 1, 6},
      {Figure::Umberlee, 2, 29, 135},     {Figure::Umberlee, 2, 6, 0},
      {Figure::Umberlee, 13, 1, 6},       {Figure::Umberlee, 13, 29, 88},
      {Figure::Umberlee, 13, 6, 1},       {Figure::Umberlee, 9, 5, 105},
      {Figure::Ombrisa, 16, 5, 103},      {Figure::Ombrisa, 16, 21, 1},
      {Figure::Ombrisa, 16, 24, 2},       {Figure::Fernwick, 8, 29, 67.5},
      {Figure::Nightmare, 2, 5, 80},      {Figure::NightmareGrimwarden, 2, 5, 83},
      {Figure::Tamberlin, 9, 24, 3},      {Figure::Ashmane, 9, 24, 2},
  };
  for (const Spot& s : spots) {
    RecordingHost host;
    boxmodel::Create(host, nullptr, Figures(s.figure).model);
    EXPECT_EQ(Cell(host, s.row, s.column).val, s.value)
        << Figures(s.figure).object << " [" << s.row << "," << s.column << "]";
  }

  // Ashmane and Tamberlin differ in one cell of geometry (columns 4 and 5 aside).
  RecordingHost ash, tam;
  boxmodel::Create(ash, nullptr, Figures(Figure::Ashmane).model);
  boxmodel::Create(tam, nullptr, Figures(Figure::Tamberlin).model);
  std::vector<std::pair<int, int>> differ;
  for (int32_t r = 0; r < 14; ++r)
    for (int32_t c = 0; c < 32; ++c)
      if (c != 2 && c != 4 && c != 5 && Cell(ash, r, c).val != Cell(tam, r, c).val) differ.push_back({r, c});
  EXPECT_EQ(differ, (std::vector<std::pair<int, int>>{{9, 24}}));
}

TEST(BoxModelFigures, TheHeadCoverLeavesOnlyTheFaceSideOut) {
  // The skin-coloured cover encloses the head on five sides; the head's -y face, the only one that
  // shows the face picture, stands out in front of it.
  for (const Expect& e : kExpect) {
    const auto& rows = Figures(e.figure).model.rows;
    const boxmodel::Row* head = nullptr;
    const boxmodel::Row* cover = nullptr;
    for (const boxmodel::Row& r : rows) {
      if (std::string(r.name) == "fawnling head") head = &r;
      if (std::string(r.name) == "fawnling head hide other faces") cover = &r;
    }
    ASSERT_TRUE(head != nullptr && cover != nullptr) << e.object;
    auto lo = [](const boxmodel::Row* r, int axis) {
      return r->cells[19 + axis] - (axis < 2 ? r->cells[22 + axis] / 2 : 0);
    };
    auto hi = [](const boxmodel::Row* r, int axis) {
      return r->cells[19 + axis] + (axis < 2 ? r->cells[22 + axis] / 2 : r->cells[24]);
    };
    EXPECT_LT(lo(cover, 0), lo(head, 0)) << e.object;
    EXPECT_GT(hi(cover, 0), hi(head, 0)) << e.object;
    EXPECT_GT(lo(cover, 1), lo(head, 1)) << e.object;  // the face side
    EXPECT_GT(hi(cover, 1), hi(head, 1)) << e.object;
    EXPECT_LT(lo(cover, 2), lo(head, 2)) << e.object;
    EXPECT_GT(hi(cover, 2), hi(head, 2)) << e.object;
    // The head wears the face picture, the cover the skin of the neck.
    EXPECT_NE(head->textureSlot, cover->textureSlot);
  }
}

TEST(BoxModelFigures, EachFigureDrawsEveryPartWithItsChain) {
  for (const Expect& e : kExpect) {
    const boxmodel::FigureKit& kit = Figures(e.figure);
    SCOPED_TRACE(e.object);
    RecordingHost host;
    boxmodel::Create(host, nullptr, kit.model);
    host.calls.clear();
    boxmodel::Draw(host, nullptr, nullptr, kit.draw);
    // Per part: the chain, one shape, the identity reset.
    std::string names;
    int shapes = 0;
    std::string first;
    for (const auto& c : host.calls) {
      const std::string trace = boxtest::Trace({c});
      if (trace.empty()) continue;
      const std::string name = trace.substr(0, trace.find('('));
      if (name == "block" || name == "cone") {
        ++shapes;
        if (first.empty()) first = names;
        names.clear();
        continue;
      }
      names += (names.empty() ? "" : " ") + name;
    }
    EXPECT_EQ(shapes, e.rows - 1);
    EXPECT_EQ(first, e.chain);

    // The step: nothing moves with the figures' own values but the heading.
    host.builtins[game::varref::direction] = 10;
    boxmodel::Step(host, nullptr, kit.step);
    EXPECT_EQ(host.Own(S::frame).val, 0);
    EXPECT_DOUBLE_EQ(host.builtins[game::varref::direction], 10 + e.turn);
  }
}

}  // namespace
