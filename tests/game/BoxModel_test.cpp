// The box-model kit on a recording host: the sampler's keyframe search and blend, the renderer's calls
// per form and on odd tables, the timeline step and the table writer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/GameIndex.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "tests/game/BoxModelRecording.h"
#include "tests/support/TestSupport.h"

namespace {

using boxmodel::Heading;
using boxmodel::Profile;
using boxmodel::Tilt;
using boxtest::RecordingHost;
using boxtest::Trace;
namespace F = game::fnref;
namespace S = game::islot;

// One keyframe block: frame, position, size, turn, ease flags, tilt x, tilt y.
struct Key {
  double frame, x, y, z, sx, sy, sz, rz = 0, ease = 0, rx = 0, ry = 0;
};

// Writes row `row` of the host's table: a block (kind 3) with its own background 5 unless told
// otherwise, and the keyframe blocks given; column 8 says how many there are.
void PutRow(RecordingHost& host, int32_t row, const std::vector<Key>& keys, double kind = 3, double texture = 5) {
  SValue* shapes = &host.Own(S::shapes);
  auto put = [&](int32_t column, double d) {
    SValue v;
    v.val = d;
    v.flags = 0;
    v.kind = VALUE_REAL;
    Value_Assign(shapes, &v, CodeValue_PackIndex(row, column));
  };
  const double header[16] = {static_cast<double>(row),
                             kind,
                             0,
                             0,
                             0,
                             texture,
                             1,
                             24,
                             static_cast<double>(keys.size()) - 1,
                             0,
                             0,
                             1,
                             0,
                             0,
                             1,
                             1};
  for (int32_t c = 0; c < 16; ++c) put(c, header[c]);
  for (size_t k = 0; k < keys.size(); ++k) {
    const Key& key = keys[k];
    const double block[16] = {key.frame, 16777215, 1, key.x,  key.y,    key.z,  key.sx, key.sy,
                              key.sz,    0,        0, key.rz, key.ease, key.rx, key.ry, 0};
    for (int32_t o = 0; o < 16; ++o) put(16 + 16 * static_cast<int32_t>(k) + o, block[o]);
  }
}

void PutCell(RecordingHost& host, int32_t row, int32_t column, SValue v) {
  Value_Assign(&host.Own(S::shapes), &v, CodeValue_PackIndex(row, column));
  Value_Free(&v);
}

SValue R(double d) {
  SValue v;
  v.val = d;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}
SValue Text(const char* t) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, t);
  return v;
}

// A one-shape model at (10, 20, 5) facing 90, root row without a texture.
void OneShape(RecordingHost& host, const std::vector<Key>& keys, double kind = 3) {
  PutRow(host, 0, {{0, 0, 0, 0, 1, 1, 1}}, 0, -1);
  PutRow(host, 1, keys, kind);
  host.SetReal(S::maxshape, 1);
  host.SetReal(S::z, 5);
  host.builtins[game::varref::x] = 10;
  host.builtins[game::varref::y] = 20;
  host.builtins[game::varref::direction] = 90;
}

Profile Form(Tilt tilt, bool turn, bool place = true, bool ease = false) {
  Profile p;
  p.tilt = tilt;
  p.turn = turn;
  p.place = place;
  p.easeDepth = ease;
  return p;
}

// ---- Forms: each emits exactly its chain, no zero-angle rotation --------------------------------

TEST(BoxModelDraw, EachFormEmitsItsChain) {
  const std::string shape = "block(-1,-1.5,4,1,1.5,0,505,1,1) I";
  struct Case {
    const char* name;
    Profile profile;
    std::string trace;
  };
  Profile moddir = Form(Tilt::X, false);
  moddir.heading = Heading::Slot;
  moddir.headingSlot = S::moddir;
  Profile constant = Form(Tilt::X, false);
  constant.heading = Heading::Constant;
  constant.headingConstant = 270;
  Profile plus = Form(Tilt::None, false);
  plus.heading = Heading::DirectionPlus;
  plus.headingConstant = 15;
  const Case cases[] = {
      {"y-tilt and turn", Form(Tilt::Y, true),
       "I T(0,0,-2) Ry(60) T(0,0,2) Rz(30) T(1,2,3) Rz(90) T(10,20,5) " + shape},
      {"x-tilt and turn", Form(Tilt::X, true),
       "I T(0,0,-2) Rx(45) T(0,0,2) Rz(30) T(1,2,3) Rz(90) T(10,20,5) " + shape},
      {"x then y and turn", Form(Tilt::XThenY, true),
       "I T(0,0,-2) Rx(45) Ry(60) T(0,0,2) Rz(30) T(1,2,3) Rz(90) T(10,20,5) " + shape},
      {"x-tilt", Form(Tilt::X, false), "I T(0,0,-2) Rx(45) T(0,0,2) T(1,2,3) Rz(90) T(10,20,5) " + shape},
      {"eased", Form(Tilt::X, false, true, true), "I T(0,0,-2) Rx(45) T(0,0,2) T(1,2,3) Rz(90) T(10,20,5) " + shape},
      {"plain", Form(Tilt::None, false), "I T(1,2,3) Rz(90) T(10,20,5) " + shape},
      {"reduced", Form(Tilt::None, false, false), "I Rz(90) T(10,20,5) " + shape},
      {"own heading", moddir, "I T(0,0,-2) Rx(45) T(0,0,2) T(1,2,3) Rz(7) T(10,20,5) " + shape},
      {"constant heading", constant, "I T(0,0,-2) Rx(45) T(0,0,2) T(1,2,3) Rz(270) T(10,20,5) " + shape},
      {"direction plus", plus, "I T(1,2,3) Rz(105) T(10,20,5) " + shape},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    OneShape(host, {{0, 1, 2, 3, 2, 3, 4, 30, 0, 45, 60}});
    host.SetReal(S::moddir, 7);
    boxmodel::Draw(host, nullptr, nullptr, c.profile);
    EXPECT_EQ(Trace(host.calls), c.trace) << c.name;
  }
}

TEST(BoxModelDraw, SavesWhiteAndRestoresTheCallersColour) {
  RecordingHost host;
  OneShape(host, {{0, 0, 0, 0, 2, 2, 2}});
  PutRow(host, 2, {{0, 0, 0, 0, 2, 2, 2}});
  host.SetReal(S::maxshape, 2);
  host.colour = 255;
  host.alpha = 0.5;
  boxmodel::Draw(host, nullptr, nullptr, Form(Tilt::None, false));
  ASSERT_GE(host.calls.size(), 4u);
  EXPECT_EQ(host.calls[0].fn, F::draw_get_color);
  EXPECT_EQ(host.calls[1].fn, F::draw_get_alpha);
  int whites = 0;
  for (const auto& c : host.calls) whites += c.fn == F::draw_set_colour && c.args[0].val == 16777215;
  EXPECT_EQ(whites, 2);
  const auto& colour = host.calls[host.calls.size() - 2];
  const auto& alpha = host.calls.back();
  EXPECT_EQ(colour.fn, F::draw_set_colour);
  EXPECT_EQ(colour.args[0].val, 255);
  EXPECT_EQ(alpha.fn, F::draw_set_alpha);
  EXPECT_EQ(alpha.args[0].val, 0.5);

  // A preset alpha comes before the shapes and changes nothing that stays.
  RecordingHost preset;
  OneShape(preset, {{0, 0, 0, 0, 2, 2, 2}});
  preset.alpha = 0.25;
  Profile p = Form(Tilt::None, false);
  p.presetAlpha = 0.75;
  boxmodel::Draw(preset, nullptr, nullptr, p);
  EXPECT_EQ(preset.calls[2].fn, F::draw_set_alpha);
  EXPECT_EQ(preset.calls[2].args[0].val, 0.75);
  EXPECT_EQ(preset.alpha, 0.25);
}

// The root row's sizes, taken at `frame` like any row, scale the shape's position, sizes and pivot.
TEST(BoxModelDraw, RootRowScalesPositionSizeAndPivot) {
  struct Case {
    const char* name;
    std::vector<Key> root, part;
    double frame;
    bool scaled;
    std::string trace;
  };
  const std::vector<Key> one = {{0, 0, 0, 0, 1, 1, 1}};
  const std::vector<Key> four = {{0, 0, 0, 0, 4, 4, 4}};
  const std::vector<Key> slide = {{0, 0, 0, 0, 2, 2, 2}, {10, 4, 0, 0, 2, 2, 2}};
  const Case cases[] = {
      {"between keys", one, slide, 5, true,
       "I T(0,0,-1) Ry(0) T(0,0,1) T(2,0,0) Rz(90) T(10,20,5) block(-1,-1,2,1,1,0,505,1,1) I"},
      {"at the key", one, slide, 10, true,
       "I T(0,0,-1) Ry(0) T(0,0,1) T(4,0,0) Rz(90) T(10,20,5) block(-1,-1,2,1,1,0,505,1,1) I"},
      {"past the last key", four, slide, 20, true,
       "I T(0,0,-4) Ry(0) T(0,0,4) T(16,0,0) Rz(90) T(10,20,5) block(-4,-4,8,4,4,0,505,1,1) I"},
      {"sizes 15, 15, 2 at scale 4",
       four,
       {{0, 0, 0, 0, 15, 15, 2}},
       0,
       true,
       "I T(0,0,-4) Ry(0) T(0,0,4) T(0,0,0) Rz(90) T(10,20,5) block(-30,-30,8,30,30,0,505,1,1) I"},
      {"a turn about the scaled half height",
       four,
       {{0, 0, 2, 0, 1, 1, 0.5, 0, 0, 0, 90}},
       0,
       true,
       "I T(0,0,-1) Ry(90) T(0,0,1) T(0,8,0) Rz(90) T(10,20,5) block(-2,-2,2,2,2,0,505,1,1) I"},
      {"the root blended too",
       {{0, 0, 0, 0, 2, 2, 2}, {10, 0, 0, 0, 4, 6, 8}},
       {{0, 1, 1, 1, 1, 1, 1}},
       5,
       true,
       "I T(0,0,-2.5) Ry(0) T(0,0,2.5) T(3,4,5) Rz(90) T(10,20,5) block(-1.5,-2,5,1.5,2,0,505,1,1) I"},
      {"switch off",
       four,
       {{0, 0, 0, 0, 15, 15, 2}},
       0,
       false,
       "I T(0,0,-1) Ry(0) T(0,0,1) T(0,0,0) Rz(90) T(10,20,5) block(-7.5,-7.5,2,7.5,7.5,0,505,1,1) I"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    OneShape(host, c.part);
    PutRow(host, 0, c.root, 0, -1);
    host.SetReal(S::frame, c.frame);
    Profile p = Form(Tilt::Y, false);
    p.rootScale = c.scaled;
    boxmodel::Draw(host, nullptr, nullptr, p);
    EXPECT_EQ(Trace(host.calls), c.trace) << c.name;
  }
  // A root row that yields no sizes draws no shape; the colour is still put back.
  RecordingHost host;
  OneShape(host, one);
  PutCell(host, 0, 8, Text("x"));
  Profile p = Form(Tilt::Y, false);
  p.rootScale = true;
  host.colour = 255;
  boxmodel::Draw(host, nullptr, nullptr, p);
  EXPECT_EQ(Trace(host.calls), "");
  EXPECT_EQ(host.colour, 255);
}

// ---- Sampler --------------------------------------------------------------------------------------

TEST(BoxModelSample, SearchBlendAndHold) {
  // Keys at 0, 10 and 30 turning 0, 90, 0; x going 0, 4, 4.
  const std::vector<Key> keys = {{0, 0, 0, 0, 2, 2, 2, 0}, {10, 4, 0, 0, 2, 2, 2, 90}, {30, 4, 0, 0, 2, 2, 2, 0}};
  struct Case {
    double frame;
    double rz, px;
  };
  const Case cases[] = {
      {0, 0, 0},           {2.5, 22.5, 1}, {5, 45, 2}, {10, 90, 4},
      {20, 45, 4},         {30, 0, 4},     {45, 0, 4}, {-5, 0, 0},  // before block 0: block 0 holds
      {10 + 5e-11, 90, 4},                                          // within the tolerance: the key itself
  };
  Profile turn = Form(Tilt::None, true);
  for (const Case& c : cases) {
    RecordingHost host;
    OneShape(host, keys);
    SValue frame = R(c.frame);
    boxmodel::Pose pose;
    ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, &host.Own(S::shapes), 1, &frame, turn, &pose)) << c.frame;
    EXPECT_EQ(pose.rz.val, c.rz) << c.frame;
    EXPECT_EQ(pose.px.val, c.px) << c.frame;
  }
  // Past the tolerance the blend towards the next key begins.
  RecordingHost host;
  OneShape(host, keys);
  SValue frame = R(10 + 2e-10);
  boxmodel::Pose pose;
  ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, &host.Own(S::shapes), 1, &frame, turn, &pose));
  EXPECT_LT(pose.rz.val, 90);
  EXPECT_NEAR(pose.rz.val, 90, 1e-8);
}

// A keyframe's frame and `frame` compared by kind: two blocks, x 1 at the first key (whose frame the
// case gives) and x 2 at frame 10; a key that is neither greater nor equal passes the search on.
TEST(BoxModelSample, KeyFramesMatchByKind) {
  int marker = 0, other = 0;
  auto ptr = [](void* p) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetPtr(&v, p);
    return v;
  };
  auto int32 = [](int32_t i) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetInt32(&v, i);
    return v;
  };
  struct Case {
    const char* name;
    SValue key, frame;
    double x;
  };
  const Case cases[] = {
      {"undefined equals undefined", CodeValue_Undefined(), CodeValue_Undefined(), 1},
      {"equal texts in two copies", Text("a"), Text("a"), 1},
      {"the same pointer", ptr(&marker), ptr(&marker), 1},
      {"another pointer", ptr(&marker), ptr(&other), 2},
      {"equal 32-bit integers", int32(5), int32(5), 2},
      {"a text against a real", Text("20"), R(20), 2},
      {"reals within the tolerance", R(1e-11), R(0), 1},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    OneShape(host, {{0, 1, 0, 0, 2, 2, 2}, {10, 2, 0, 0, 2, 2, 2}});
    PutCell(host, 1, 16, c.key);
    SValue frame = c.frame;
    boxmodel::Pose pose;
    ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, &host.Own(S::shapes), 1, &frame, Form(Tilt::None, false), &pose))
        << c.name;
    EXPECT_EQ(CodeValue_Kind(&pose.px), VALUE_REAL) << c.name;
    EXPECT_EQ(pose.px.val, c.x) << c.name;
    Value_Free(&frame);
  }
}

// The pose takes the block's cells with their kind: a text and an array are shared while the pose
// holds them, the half sizes are reals; the renderer passes a text turn on as it is.
TEST(BoxModelSample, PoseValuesKeepTheirKind) {
  RecordingHost host;
  OneShape(host, {{0, 1, 0, 0, 3, 5, 2}});
  PutCell(host, 1, 16 + boxmodel::kKeyZRot, Text("45"));
  SValue list = CodeValue_Undefined();
  Value_Assign(&list, &host.Own(S::version), CodeValue_PackIndex(0, 0));
  PutCell(host, 1, 16 + boxmodel::kKeyY, list);
  SValue* shapes = &host.Own(S::shapes);
  const SValue* textCell = Value_GetArrayElement(shapes, CodeValue_PackIndex(1, 16 + boxmodel::kKeyZRot));
  const SValue* arrayCell = Value_GetArrayElement(shapes, CodeValue_PackIndex(1, 16 + boxmodel::kKeyY));
  ASSERT_EQ(CodeValue_Kind(arrayCell), VALUE_ARRAY);
  const int32_t shared = arrayCell->arr->refcount;
  SValue frame = R(0);
  {
    boxmodel::Pose pose;
    ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, shapes, 1, &frame, Form(Tilt::None, true), &pose));
    ASSERT_EQ(CodeValue_Kind(&pose.rz), VALUE_STRING);
    EXPECT_STREQ(pose.rz.str, "45");
    EXPECT_EQ(pose.rz.str, textCell->str);
    EXPECT_EQ(Code_TextHolders(textCell->str), 2);
    ASSERT_EQ(CodeValue_Kind(&pose.py), VALUE_ARRAY);
    EXPECT_EQ(pose.py.arr, arrayCell->arr);
    EXPECT_EQ(arrayCell->arr->refcount, shared + 1);
    EXPECT_EQ(pose.hx, 1.5);
    EXPECT_EQ(pose.hy, 2.5);
    EXPECT_EQ(pose.h.val, 2);
    // A later pose from plain reals lets go of both.
    PutCell(host, 1, 16 + boxmodel::kKeyZRot, R(30));
    ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, shapes, 1, &frame, Form(Tilt::None, true), &pose));
    EXPECT_EQ(CodeValue_Kind(&pose.rz), VALUE_REAL);
  }
  EXPECT_EQ(Value_GetArrayElement(shapes, CodeValue_PackIndex(1, 16 + boxmodel::kKeyY))->arr->refcount, shared);
  PutCell(host, 1, 16 + boxmodel::kKeyZRot, Text("45"));
  host.calls.clear();
  boxmodel::Draw(host, nullptr, nullptr, Form(Tilt::None, true));
  bool turnedByText = false;
  for (const boxtest::Call& c : host.calls) {
    if (c.fn == F::d3d_transform_add_rotation_z && CodeValue_Kind(&c.args[0]) == VALUE_STRING) turnedByText = true;
  }
  EXPECT_TRUE(turnedByText);
}

// Texts compared as greater go to the blend, whose value operations refuse to divide a text.
TEST(BoxModelSample, ABlendOfTextsIsARunTimeError) {
  test::ScopedErrorRecorder errors;
  RecordingHost host;
  OneShape(host, {{0, 1, 0, 0, 2, 2, 2}, {10, 2, 0, 0, 2, 2, 2}});
  PutCell(host, 1, 16, Text("a"));
  PutCell(host, 1, 32, Text("c"));
  SValue frame = Text("b");
  boxmodel::Pose pose;
  boxmodel::SamplePose(host, nullptr, &host.Own(S::shapes), 1, &frame, Form(Tilt::None, false), &pose);
  Value_Free(&frame);
  ASSERT_FALSE(errors.errors.empty());
  EXPECT_NE(errors.errors[0].find("invalid type for /="), std::string::npos) << errors.errors[0];
}

TEST(BoxModelSample, BlendsInTheOrderOfTheFormula) {
  // a + f * (b - a), not a * (1 - f) + b * f: the two differ in the last bit here.
  RecordingHost host;
  OneShape(host, {{0, 0.1, 0, 0, 2, 2, 2}, {1, 0.3, 0, 0, 2, 2, 2}});
  SValue frame = R(0.25);
  boxmodel::Pose pose;
  ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, &host.Own(S::shapes), 1, &frame, Form(Tilt::None, false), &pose));
  EXPECT_EQ(pose.px.val, 0.15);
  EXPECT_NE(pose.px.val, 0.1 * 0.75 + 0.3 * 0.25);
}

TEST(BoxModelSample, EasesTheDepthByTheEarlierBlocksFlags) {
  // Depth 2 -> 4 at w 0.5; the weights are the single-precision sine of the not-quite-pi constant.
  struct Case {
    double earlierFlags, laterFlags, hy;
  };
  const Case cases[] = {
      {1024, 0, 1.7071067690849304},    // ease-out
      {2048, 0, 1.29289311170578003},   // ease-in
      {3072, 0, 1.7071067690849304},    // ease-out wins
      {0, 1024, 1.5},                   // the later block's flags play no part
      {1024.9, 0, 1.7071067690849304},  // truncated
      {NAN, 0, 1.5},                    // no bits: linear
  };
  for (const Case& c : cases) {
    for (bool ease : {true, false}) {
      RecordingHost host;
      OneShape(host, {{0, 0, 0, 0, 2, 2, 2, 0, c.earlierFlags}, {10, 0, 0, 0, 4, 4, 4, 0, c.laterFlags}});
      SValue frame = R(5);
      boxmodel::Pose pose;
      ASSERT_TRUE(boxmodel::SamplePose(host, nullptr, &host.Own(S::shapes), 1, &frame, Form(Tilt::X, false, true, ease),
                                       &pose));
      EXPECT_EQ(pose.hy, ease ? c.hy : 1.5) << c.earlierFlags << " " << ease;
      EXPECT_EQ(pose.hx, 1.5);
      EXPECT_EQ(pose.h.val, 3);
    }
  }
}

// ---- Renderer on odd tables -----------------------------------------------------------------------

TEST(BoxModelDraw, HiddenKindsAndShapeCount) {
  struct Case {
    const char* name;
    double hidden, kind;
    SValue maxshape;
    std::string trace;
  };
  const std::string chain = "I T(0,0,0) Rz(90) T(10,20,5)";
  const Case cases[] = {
      {"hidden 0.5 is drawn", 0.5, 3, R(1), chain + " block(-1,-1,2,1,1,0,505,1,1) I"},
      {"hidden 0.51 makes no call", 0.51, 3, R(1), ""},
      {"kind 2.9 is a triangle", 0, 2.9, R(1),
       chain + " begin(4,505) v(0,0,2,0,1,0,0.5,0) v(-1,0,0,0,1,0,0,1) v(1,0,0,0,1,0,1,1) end I"},
      {"kind 1 is a wall", 0, 1, R(1), chain + " wall(-1,0,2,1,0,0,505,1,1) I"},
      {"kind 4 is a cylinder", 0, 4, R(1), chain + " cylinder(-1,-1,2,1,1,0,505,1,1,1,24) I"},
      {"kind 5 is an ellipsoid", 0, 5, R(1), chain + " ellipsoid(-1,-1,2,1,1,0,505,1,1,24) I"},
      {"kind 6 is a cone", 0, 6, R(1), chain + " cone(-1,-1,2,1,1,0,505,1,1,1,24) I"},
      {"kind 0 draws nothing", 0, 0, R(1), chain + " I"},
      {"kind 7 draws nothing", 0, 7, R(1), chain + " I"},
      {"kind NaN draws nothing", 0, NAN, R(1), chain + " I"},
      {"maxshape 0", 0, 3, R(0), ""},
      {"maxshape 2.5 draws two", 0, 3, R(2.5),
       chain + " block(-1,-1,2,1,1,0,505,1,1) I " + chain + " block(-1,-1,2,1,1,0,505,1,1) I"},
      {"maxshape a text", 0, 3, Text("2"), ""},
      {"maxshape huge: the rows bound it", 0, 3, R(1e9),
       chain + " block(-1,-1,2,1,1,0,505,1,1) I " + chain + " block(-1,-1,2,1,1,0,505,1,1) I"},
  };
  for (const Case& c : cases) {
    test::ScopedErrorRecorder errors;
    RecordingHost host;
    OneShape(host, {{0, 0, 0, 0, 2, 2, 2}}, c.kind);
    PutRow(host, 2, {{0, 0, 0, 0, 2, 2, 2}});
    PutCell(host, 1, boxmodel::kColHidden, R(c.hidden));
    Value_Free(&host.Own(S::maxshape));
    host.Own(S::maxshape) = c.maxshape;
    boxmodel::Draw(host, nullptr, nullptr, Form(Tilt::None, false));
    EXPECT_EQ(Trace(host.calls), c.trace) << c.name;
    // Colour and alpha are put back whatever was drawn.
    EXPECT_EQ(host.calls.back().fn, F::draw_set_alpha) << c.name;
  }
}

TEST(BoxModelDraw, TextureSources) {
  struct Case {
    const char* name;
    double own, root, rootSprite, rootCycle, frame, spriteCount;
    std::string trace;  // the texture calls and the shape's texture argument
  };
  const Case cases[] = {
      {"own background", 3, 7, 0, 0, 0, 0, "bg(3) block(-1,-1,2,1,1,0,503,1,1)"},
      {"root background", -1, 7, 0, 0, 0, 0, "bg(7) block(-1,-1,2,1,1,0,507,1,1)"},
      {"neither: -1", -1, -1, 0, 0, 0, 0, "block(-1,-1,2,1,1,0,-1,1,1)"},
      {"near -1 counts as -1", -1 + 5e-11, -1, 0, 0, 0, 0, "block(-1,-1,2,1,1,0,-1,1,1)"},
      {"sprite 4 over 20 at 27", -1, 9, 1, 20, 27, 4, "n(9) floor(1.4) spr(9,1) block(-1,-1,2,1,1,0,9001,1,1)"},
      {"sprite 6 over 30 at 14", -1, 9, 1, 30, 14, 6, "n(9) floor(2.8) spr(9,2) block(-1,-1,2,1,1,0,9002,1,1)"},
      {"sprite 6 over 30 at 44", -1, 9, 1, 30, 44, 6, "n(9) floor(2.8) spr(9,2) block(-1,-1,2,1,1,0,9002,1,1)"},
      // No number: sprite_get_texture takes it as a negative sub-image, the instance's image_index.
      {"period 0: no number", -1, 9, 1, 0, 44, 6, "n(9) floor(nan) spr(9,nan) block(-1,-1,2,1,1,0,nan,1,1)"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    OneShape(host, {{0, 0, 0, 0, 2, 2, 2}});
    PutCell(host, 1, boxmodel::kColTexture, R(c.own));
    PutCell(host, 0, boxmodel::kColTexture, R(c.root));
    PutCell(host, 0, boxmodel::kColIsSprite, R(c.rootSprite));
    PutCell(host, 0, boxmodel::kColCycle, R(c.rootCycle));
    host.SetReal(S::frame, c.frame);
    host.spriteNumbers[9] = c.spriteCount;
    boxmodel::Draw(host, nullptr, nullptr, Form(Tilt::None, false));
    std::string trace = Trace(host.calls, true);
    // Keep the texture calls and the shape.
    std::string kept;
    size_t pos = 0;
    while (pos < trace.size()) {
      size_t end = trace.find(' ', pos);
      if (end == std::string::npos) end = trace.size();
      const std::string token = trace.substr(pos, end - pos);
      if (token.rfind("bg(", 0) == 0 || token.rfind("n(", 0) == 0 || token.rfind("floor(", 0) == 0 ||
          token.rfind("spr(", 0) == 0 || token.rfind("block(", 0) == 0) {
        kept += (kept.empty() ? "" : " ") + token;
      }
      pos = end + 1;
    }
    // A NaN's sign is the machine's, not the drawing's.
    for (size_t at = kept.find("-nan"); at != std::string::npos; at = kept.find("-nan", at)) kept.erase(at, 1);
    EXPECT_EQ(kept, c.trace) << c.name;
  }
}

TEST(BoxModelDraw, ShapesWithoutAPoseAreSkipped) {
  struct Case {
    const char* name;
    SValue lastKey;
    int32_t rowLength;  // cut row 1 short (0: whole): inside its keyframe block, or inside its header
  };
  const Case cases[] = {
      {"last key -1", R(-1), 0},   {"last key 0.5", R(0.5), 0},   {"last key a text", Text("0"), 0},
      {"last key NaN", R(NAN), 0}, {"block cut short", R(0), 20}, {"header cut short", R(0), 10},
  };
  for (const Case& c : cases) {
    test::ScopedErrorRecorder errors;
    RecordingHost host;
    OneShape(host, {{0, 0, 0, 0, 2, 2, 2}});
    PutRow(host, 2, {{0, 0, 0, 0, 4, 4, 4}});
    host.SetReal(S::maxshape, 2);
    host.SetReal(S::frame, 5);  // past the one key: only a whole last-key column holds it
    PutCell(host, 1, boxmodel::kColLastKey, c.lastKey);
    if (c.rowLength > 0) {
      // A fresh row 1 that ends early.
      SValue* shapes = &host.Own(S::shapes);
      SValueArrayRow& row = shapes->arr->rows[1];
      for (int32_t i = c.rowLength; i < row.length; ++i) Value_Free(&row.items[i]);
      row.length = c.rowLength;
    }
    boxmodel::Draw(host, nullptr, nullptr, Form(Tilt::None, false));
    // Row 1 gets only its identity reset; row 2 is drawn with its own pose, not row 1's.
    EXPECT_EQ(Trace(host.calls), "I I T(0,0,0) Rz(90) T(10,20,5) block(-2,-2,4,2,2,0,505,1,1) I") << c.name;
    EXPECT_EQ(!errors.errors.empty(), c.rowLength > 0) << c.name;
  }
}

// ---- Step -----------------------------------------------------------------------------------------

struct Anim {
  double playanim, loopanim, playdir, playbf, animspeed, maxframe, frame;
};

void PutAnim(RecordingHost& host, const Anim& a) {
  host.SetReal(S::playanim, a.playanim);
  host.SetReal(S::loopanim, a.loopanim);
  host.SetReal(S::playdir, a.playdir);
  host.SetReal(S::playbf, a.playbf);
  host.SetReal(S::animspeed, a.animspeed);
  host.SetReal(S::maxframe, a.maxframe);
  host.SetReal(S::frame, a.frame);
}

TEST(BoxModelStep, FourModes) {
  // maxframe 3, speed 1, from 0 forward and playing: the frame after each step.
  struct Case {
    double loop, bf;
    std::vector<double> frames;
    double playanim, playdir;  // after the run
  };
  const Case cases[] = {
      {1, 0, {1, 2, 3, 0, 1, 2, 3, 0}, 1, 1},
      {1, 1, {1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3}, 1, -1},
      {0, 0, {1, 2, 3, 3, 3}, 0, 1},
      {0, 1, {1, 2, 3, 2, 1, 0, 0}, 0, 1},
  };
  for (auto order : {boxmodel::ClampOrder::ValueFirst, boxmodel::ClampOrder::LimitFirst}) {
    for (const Case& c : cases) {
      RecordingHost host;
      PutAnim(host, {1, c.loop, 1, c.bf, 1, 3, 0});
      std::vector<double> seen;
      for (size_t i = 0; i < c.frames.size(); ++i) {
        boxmodel::Step(host, nullptr, {order});
        seen.push_back(host.Own(S::frame).val);
      }
      EXPECT_EQ(seen, c.frames) << c.loop << c.bf;
      EXPECT_EQ(host.Own(S::playanim).val, c.playanim) << c.loop << c.bf;
      EXPECT_EQ(host.Own(S::playdir).val, c.playdir) << c.loop << c.bf;
    }
  }
}

TEST(BoxModelStep, EdgesOfTheTimeline) {
  struct Case {
    const char* name;
    Anim start;
    int steps;
    Anim end;
  };
  const Case cases[] = {
      {"0.7 lands on the end", {1, 0, 1, 0, 0.7, 3, 0}, 5, {0, 0, 1, 0, 0.7, 3, 3}},
      {"playdir 0 plays backward", {1, 1, 0, 0, 1, 3, 2}, 1, {1, 1, 0, 0, 1, 3, 1}},
      {"playdir 2 plays backward", {1, 1, 2, 0, 1, 3, 2}, 1, {1, 1, 2, 0, 1, 3, 1}},
      {"backward loop wraps to maxframe", {1, 1, -1, 0, 1, 3, 0}, 1, {1, 1, -1, 0, 1, 3, 3}},
      {"backward once stops at 0 facing forward", {1, 0, -1, 1, 1, 3, 1}, 1, {0, 0, 1, 1, 1, 3, 0}},
      {"frame 1e-10 counts as 0", {1, 1, -1, 1, 1, 3, 1e-10}, 1, {1, 1, 1, 1, 1, 3, 1e-10}},
      {"maxframe 1e-10 is not frame 0", {1, 1, 1, 0, 1, 1e-10, 0}, 1, {1, 1, 1, 0, 1, 1e-10, 1e-10}},
      {"stopped once at the end still turns", {0, 0, 1, 1, 1, 3, 3}, 1, {0, 0, -1, 1, 1, 3, 3}},
      {"stopped and looping: nothing", {0, 1, 1, 1, 1, 3, 3}, 3, {0, 1, 1, 1, 1, 3, 3}},
      {"above maxframe is pulled down", {1, 1, 1, 0, 1, 3, 7}, 1, {1, 1, 1, 0, 1, 3, 3}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    PutAnim(host, c.start);
    for (int i = 0; i < c.steps; ++i) boxmodel::Step(host, nullptr, {});
    const double got[7] = {host.Own(S::playanim).val, host.Own(S::loopanim).val,  host.Own(S::playdir).val,
                           host.Own(S::playbf).val,   host.Own(S::animspeed).val, host.Own(S::maxframe).val,
                           host.Own(S::frame).val};
    const double want[7] = {c.end.playanim,  c.end.loopanim, c.end.playdir, c.end.playbf,
                            c.end.animspeed, c.end.maxframe, c.end.frame};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << c.name << " value " << i;
  }
}

TEST(BoxModelStep, ClampOrderTurnAndBadLimit) {
  RecordingHost host;
  PutAnim(host, {1, 1, 1, 0, 1, 3, 0});
  boxmodel::Step(host, nullptr, {boxmodel::ClampOrder::LimitFirst});
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].fn, F::min);
  EXPECT_EQ(host.calls[0].args[0].val, 3);
  EXPECT_EQ(host.calls[0].args[1].val, 1);
  boxmodel::Step(host, nullptr, {boxmodel::ClampOrder::ValueFirst});
  EXPECT_EQ(host.calls[1].args[0].val, 2);
  EXPECT_EQ(host.calls[1].args[1].val, 3);

  // A limit that is not a real: the clamp refuses it and the frame becomes 0.
  CodeValue_SetString(&host.Own(S::maxframe), "3");
  host.SetReal(S::frame, 2);
  boxmodel::Step(host, nullptr, {});
  EXPECT_EQ(host.clampErrors, 1);
  EXPECT_EQ(CodeValue_Kind(&host.Own(S::frame)), VALUE_REAL);
  EXPECT_EQ(host.Own(S::frame).val, 0);

  // The turn comes after the timeline, whatever it did; a hook after that.
  RecordingHost turning;
  PutAnim(turning, {0, 1, 1, 0, 1, 59, 0});
  turning.builtins[game::varref::direction] = 10;
  static int hooked = 0;
  boxmodel::StepProfile p;
  p.turn = 0.2;
  p.postHook = [](boxmodel::Host& h, CInstance*) {
    SValue d = CodeValue_Undefined();
    h.GetBuiltin(nullptr, game::varref::direction, &d);
    hooked = d.val == 10.2 ? 1 : -1;
  };
  boxmodel::Step(turning, nullptr, p);
  EXPECT_EQ(turning.builtins[game::varref::direction], 10.2);
  EXPECT_EQ(hooked, 1);
}

TEST(BoxModelStep, ValueRulesOfTheClock) {
  // A frame that is not a number moves by the value operations and stays one: the clamp refuses it.
  for (double playdir : {1.0, -1.0}) {
    RecordingHost host;
    PutAnim(host, {1, 1, playdir, 0, 1, 3, 2});
    Value_Free(&host.Own(S::frame));
    host.Own(S::frame) = CodeValue_Undefined();
    boxmodel::Step(host, nullptr, {});
    EXPECT_EQ(host.clampErrors, 1) << playdir;
    EXPECT_EQ(CodeValue_Kind(&host.Own(S::frame)), VALUE_REAL) << playdir;
    EXPECT_EQ(host.Own(S::frame).val, 0) << playdir;
  }

  // Integers are never at the end, even when they hold the same number.
  RecordingHost ints;
  PutAnim(ints, {0, 0, 1, 1, 1, 3, 3});
  CodeValue_SetInt32(&ints.Own(S::frame), 3);
  CodeValue_SetInt32(&ints.Own(S::maxframe), 3);
  boxmodel::Step(ints, nullptr, {});
  EXPECT_EQ(ints.Own(S::playdir).val, 1);

  // The tolerance is the runner's, as a script may have set it.
  struct Tolerance {
    double eps;
    bool atZero;
  };
  for (const Tolerance t : {Tolerance{1e-10, false}, Tolerance{0.01, true}}) {
    Code_State().mathEpsilon = t.eps;
    RecordingHost host;
    PutAnim(host, {0, 0, -1, 1, 1, 3, 0.005});
    boxmodel::Step(host, nullptr, {});
    EXPECT_EQ(host.Own(S::playdir).val, t.atZero ? 1 : -1) << t.eps;
  }
  Code_State().mathEpsilon = 1e-10;
}

// ---- Writer ---------------------------------------------------------------------------------------

TEST(BoxModelCreate, WritesTheTableInOrder) {
  using boxmodel::Builtin;
  using boxmodel::Own;
  static const boxmodel::Row rows[] = {
      {"all", "", -1, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 16777215, 1, 0, 0, 0, 1, 1, 1}},
      {"part one", "art/one.png", S::tex_fawnling_body, {7, 3,        0, 0, 0, 0, 1, 24, 0, 0, 0, 1,  99, 0,  1, 1,
                                                         0, 16777215, 1, 1, 2, 3, 4, 5,  6, 0, 0, 30, 0,  45, 0, 0}},
  };
  static const boxmodel::Store pre[] = {{Builtin(game::varref::direction), 90}, {Own(S::moddir), 180}};
  static const boxmodel::Store textures[] = {{Own(S::tex_fawnling_body), 70}};
  static const boxmodel::Store post[] = {{Own(S::move), 1}};
  boxmodel::ModelSpec spec;
  spec.pre = pre;
  spec.textures = textures;
  spec.rows = rows;
  spec.post = post;

  auto build = [&](RecordingHost& host) {
    boxmodel::Create(host, nullptr, spec);
    return &host.Own(S::shapes);
  };
  RecordingHost host;
  SValue* shapes = build(host);
  ASSERT_EQ(CodeValue_Kind(shapes), VALUE_ARRAY);
  ASSERT_EQ(CodeValue_ArrayHeight(shapes), 2);
  for (int32_t r = 0; r < 2; ++r) {
    ASSERT_EQ(CodeValue_ArrayRowLength(shapes, r), 32) << r;
    for (int32_t c = 0; c < 32; ++c) {
      const SValue& v = shapes->arr->rows[r].items[c];
      if (c == boxmodel::kColName || c == boxmodel::kColFile) {
        ASSERT_EQ(CodeValue_Kind(&v), VALUE_STRING) << r << "," << c;
        EXPECT_STREQ(v.str, c == boxmodel::kColName ? rows[r].name : rows[r].file);
      } else {
        ASSERT_EQ(CodeValue_Kind(&v), VALUE_REAL) << r << "," << c;
        // Column 12 is never written: its 99 in the description is not read.
        const double want = c == boxmodel::kColUnwritten ? 0 : (c == 5 && r == 1 ? 70 : rows[r].cells[c]);
        EXPECT_EQ(v.val, want) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(host.Own(S::version).val, 1.68);
  EXPECT_EQ(host.Own(S::maxshape).val, 1);
  EXPECT_EQ(host.Own(S::maxframe).val, 59);
  EXPECT_EQ(host.Own(S::loopanim).val, 1);
  EXPECT_EQ(host.Own(S::moddir).val, 180);
  EXPECT_EQ(host.Own(S::move).val, 1);
  EXPECT_EQ(host.builtins[game::varref::direction], 90);

  // Column 5 is a copy made when written: changing the variable afterwards leaves the table alone.
  host.SetReal(S::tex_fawnling_body, 3);
  EXPECT_EQ(shapes->arr->rows[1].items[5].val, 70);

  // A second Create over the first gives the same table.
  boxmodel::Create(host, nullptr, spec);
  EXPECT_EQ(CodeValue_ArrayHeight(shapes), 2);
  EXPECT_EQ(shapes->arr->rows[1].items[5].val, 70);
  EXPECT_EQ(shapes->arr->rows[1].items[19].val, 1);

  // Two instances' tables are apart.
  RecordingHost second;
  SValue* other = build(second);
  PutCell(second, 1, 19, R(-4));
  EXPECT_EQ(other->arr->rows[1].items[19].val, -4);
  EXPECT_EQ(shapes->arr->rows[1].items[19].val, 1);
}

}  // namespace
