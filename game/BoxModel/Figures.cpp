#include "game/BoxModel/Figures.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "game/GameIndex.h"

namespace boxmodel {

namespace {

namespace S = game::islot;

// The pieces every figure is built of. A piece names its row ("fawnling " and its words), its
// texture variable and its picture ("<figure's folder>/<words joined by _>.png").
enum class Piece : uint8_t {
  Neck,
  Head,
  HeadHideOtherFaces,
  FrontRightLeg,
  FrontLeftLeg,
  BackLeftLeg,
  BackRightLeg,
  Body,
  Body1,
  Hair1,
  Hair2,
  Hair3,
  Hair4,
  Hair5,
  Hair6,
  Hair7,
  Hair8,
  Hair9,
  Hair10,
  Tail1,
  Tail2,
  Tail3,
  Tail4,
  Tail5,
  Tail6,
  FlankSigil,
  Horn,
  Earring1,
  Earring2,
  FrontRightLeg1,
  FrontRightLeg2,
  FrontLeftLeg1,
  FrontLeftLeg2,
  BackLeftLeg1,
  BackLeftLeg2,
  BackRightLeg1,
  BackRightLeg2,
};
struct PieceInfo {
  const char* words;
  int32_t slot;
};
constexpr PieceInfo kPieces[] = {
    {"neck", S::tex_fawnling_neck},
    {"head", S::tex_fawnling_head},
    {"head hide other faces", S::tex_fawnling_head_hide_other_faces},
    {"front right leg", S::tex_fawnling_front_right_leg},
    {"front left leg", S::tex_fawnling_front_left_leg},
    {"back left leg", S::tex_fawnling_back_left_leg},
    {"back right leg", S::tex_fawnling_back_right_leg},
    {"body", S::tex_fawnling_body},
    {"body 1", S::tex_fawnling_body_1},
    {"hair 1", S::tex_fawnling_hair_1},
    {"hair 2", S::tex_fawnling_hair_2},
    {"hair 3", S::tex_fawnling_hair_3},
    {"hair 4", S::tex_fawnling_hair_4},
    {"hair 5", S::tex_fawnling_hair_5},
    {"hair 6", S::tex_fawnling_hair_6},
    {"hair 7", S::tex_fawnling_hair_7},
    {"hair 8", S::tex_fawnling_hair_8},
    {"hair 9", S::tex_fawnling_hair_9},
    {"hair 10", S::tex_fawnling_hair_10},
    {"tail 1", S::tex_fawnling_tail_1},
    {"tail 2", S::tex_fawnling_tail_2},
    {"tail 3", S::tex_fawnling_tail_3},
    {"tail 4", S::tex_fawnling_tail_4},
    {"tail 5", S::tex_fawnling_tail_5},
    {"tail 6", S::tex_fawnling_tail_6},
    {"flank sigil", S::tex_fawnling_flank_sigil},
    {"horn", S::tex_fawnling_horn},
    {"earring 1", S::tex_fawnling_earring_1},
    {"earring 2", S::tex_fawnling_earring_2},
    {"front right leg 1", S::tex_fawnling_front_right_leg_1},
    {"front right leg 2", S::tex_fawnling_front_right_leg_2},
    {"front left leg 1", S::tex_fawnling_front_left_leg_1},
    {"front left leg 2", S::tex_fawnling_front_left_leg_2},
    {"back left leg 1", S::tex_fawnling_back_left_leg_1},
    {"back left leg 2", S::tex_fawnling_back_left_leg_2},
    {"back right leg 1", S::tex_fawnling_back_right_leg_1},
    {"back right leg 2", S::tex_fawnling_back_right_leg_2},
};
static_assert(std::size(kPieces) == static_cast<size_t>(Piece::BackRightLeg2) + 1);

// A shape's one keyframe (at frame 0: white, opaque, 24 steps, repeats 1 by 1): column 11, position,
// sizes, turn, easing flags, tilts, the primitive and whether it is closed.
struct Key {
  double c11, x, y, z, sx, sy, sz, rz = 0, ease = 0, rx = 0, ry = 0, kind = 3, closed = 1;
};

// The figure's colour a shape takes its texture from.
enum class Paint : uint8_t { Skin, Face, Hair, Hair2, Hair3, Sigil };
constexpr Paint kSkin = Paint::Skin, kFace = Paint::Face, kHair = Paint::Hair, kHair2 = Paint::Hair2,
                kHair3 = Paint::Hair3, kSigil = Paint::Sigil;

struct Shape {
  Piece piece;
  double id;
  Paint paint;
  Key key;
};

// The body every fawnling stands on, in its row order: neck, head and its cover, four legs, body.
constexpr Shape kBody[] = {
    {Piece::Neck, 6, kSkin, {1, 0, -2.5, 7, 1, 1, 1.5}},
    {Piece::Head, 7, kFace, {1, 0, -3.5, 8.5, 4, 4, 4}},
    {Piece::HeadHideOtherFaces, 8, kSkin, {1, 0, -3.45, 8.45, 4.05, 4, 4.1}},
    {Piece::FrontRightLeg, 1, kSkin, {0, -1.25, 2.25, 0, 1.5, 1.5, 4}},
    {Piece::FrontLeftLeg, 2, kSkin, {0, 1.25, 2.25, 0, 1.5, 1.5, 4}},
    {Piece::BackLeftLeg, 3, kSkin, {0, 1.25, -2.25, 0, 1.5, 1.5, 4}},
    {Piece::BackRightLeg, 4, kSkin, {0, -1.25, -2.25, 0, 1.5, 1.5, 4}},
    {Piece::Body, 5, kSkin, {1, 0, 0, 4, 4, 6, 3}},
};
// A head one unit longer, with its cover.
constexpr Shape kLongHead[] = {
    {Piece::Head, 7, kFace, {1, 0, -4, 8.5, 4, 5, 4}},
    {Piece::HeadHideOtherFaces, 8, kSkin, {1, 0, -3.95, 8.45, 4.05, 5, 4.1}},
};

// The mane of the town's fawnlings: three hair blocks and a tail of two, in the hair's colour.
constexpr Shape kMane[] = {
    {Piece::Hair1, 18, kHair, {1, 0.25, -2.9, 11.05, 5, 5, 2}},
    {Piece::Hair2, 19, kHair, {1, 1.75, -2.9, 8.05, 2, 5, 5}},
    {Piece::Hair3, 20, kHair, {1, 0.25, -1.4, 7.55, 5, 2, 5.5}},
    {Piece::Tail1, 21, kHair, {1, 0, 3.1, 6.4, 1, 5, 1, 0, 0, -22.5}},
    {Piece::Tail2, 22, kHair, {1, 0, 6.75, 1.35, 3, 3, 7}},
};
// Its front hair a little longer over the longer head, the fringe easing in.
constexpr Shape kLongMane[] = {
    {Piece::Hair1, 18, kHair, {1, 0.25, -3.45, 11.05, 5, 6, 2}},
    {Piece::Hair2, 19, kHair, {1, 1.75, -3.45, 8.05, 2, 6, 5, 0, 1024}},
};

// Carmody: a mane of two colours and the sigil on the flank.
constexpr Shape kCarmodyMane[] = {
    {Piece::Hair1, 12, kHair, {1, 0, -3.5, 12.5, 2.8, 8.5, 1.5, 135}},
    {Piece::Hair5, 20, kHair2, {1, 0, -3.5, 12.5, 2.85, 8.5, 1.25, 135}},
    {Piece::Hair4, 19, kHair2, {1, 0, -3.5, 12.5, 1.25, 10.05, 1.55, 135}},
    {Piece::Hair2, 13, kHair, {1, 3, -6.5, 7.5, 2, 2, 6.5}},
    {Piece::Hair6, 21, kHair2, {1, 3, -6.5, 7.5, 1.25, 2.05, 6.5}},
    {Piece::Hair7, 22, kHair2, {1, 3, -6.5, 7.5, 1.25, 2.05, 6.55, 90}},
    {Piece::Hair3, 14, kHair, {1, -3, -0.5, 7.5, 2, 2, 6.5}},
    {Piece::Hair8, 23, kHair2, {1, -3, -0.5, 7.5, 1.25, 2.05, 6.5}},
    {Piece::Hair9, 24, kHair2, {1, -3, -0.5, 7.5, 1.25, 2.05, 6.5, 90}},
    {Piece::Tail1, 17, kHair, {1, 0, 4.5, 5.5, 1.5, 3, 1.5}},
    {Piece::Tail3, 25, kHair2, {1, 0, 4.5, 5.5, 0.75, 3, 1.55}},
    {Piece::Tail4, 26, kHair2, {1, 0, 4.5, 5.5, 0.75, 3, 1.55, 0, 0, 0, 90}},
    {Piece::Tail2, 18, kHair, {1, 0, 5.1, 1.35, 2, 2, 5}},
    {Piece::Tail5, 27, kHair2, {1, 0, 5.1, 1.35, 1, 2.05, 5}},
    {Piece::Tail6, 28, kHair2, {1, 0, 5.1, 1.35, 1, 2.05, 5, 90}},
    {Piece::FlankSigil, 29, kSigil, {1, 0, 1.75, 5.05, 4.05, 1.5, 1.5}},
};

// Quillamine: the horn before the body; a mane of three colours.
constexpr Shape kQuillamineHorn[] = {
    {Piece::Horn, 24, kSkin, {1, 0, -5.5, 11.6, 2, 2, 3, 0, 0, 135, 0, 6, 0}},
};
constexpr Shape kQuillamineMane[] = {
    {Piece::Hair1, 12, kHair, {1, 0, -3.5, 12.5, 2.8, 8.5, 1.5, 135}},
    {Piece::Hair5, 25, kHair2, {1, 0, -3.5, 12.55, 0.3, 11.35, 1.5, 135}},
    {Piece::Hair6, 26, kHair3, {1, -0.2, -3.7, 12.55, 0.3, 11.35, 1.5, 135}},
    {Piece::Hair2, 13, kHair, {1, 3, -6.5, 12.5, 2, 2, 1.5}},
    {Piece::Hair3, 14, kHair, {1, -3, -0.5, 7.5, 2, 2, 6.5}},
    {Piece::Hair7, 27, kHair2, {1, -3, 0.3, 7.55, 2.05, 0.3, 6.4}},
    {Piece::Hair8, 28, kHair3, {1, -3, 0, 7.55, 2.05, 0.3, 6.4}},
    {Piece::Hair4, 17, kHair, {1, -3, -2, 7.5, 2, 1, 2}},
    {Piece::Hair9, 29, kHair2, {1, -3, -1.15, 7.55, 2.05, 2.75, 0.3}},
    {Piece::Hair10, 30, kHair3, {1, -3, -1.15, 7.85, 2.05, 2.75, 0.3}},
    {Piece::Tail1, 18, kHair, {1, 0, 4.3, 5.85, 2, 4, 2, 0, 0, -22.5}},
    {Piece::Tail3, 20, kHair2, {1, 0, 4.3, 6.7, 2.05, 5.3, 0.3, 0, 0, -22.5}},
    {Piece::Tail4, 21, kHair3, {1, 0, 4.3, 6.4, 2.05, 5.3, 0.3, 0, 0, -22.5}},
    {Piece::Tail2, 19, kHair, {1, 0, 6.75, 1.55, 2, 2, 7}},
    {Piece::Tail5, 22, kHair2, {1, 0, 6.75, 1.5, 2.05, 0.3, 6.45}},
    {Piece::Tail6, 23, kHair3, {1, 0, 6.45, 1.5, 2.05, 0.3, 6.45}},
    {Piece::FlankSigil, 31, kSigil, {1, 0, 1.75, 5.05, 4.05, 1.5, 1.5}},
};

// Lissel sits: her legs folded under her, the body low.
constexpr Shape kLissel[] = {
    {Piece::Neck, 6, kSkin, {1, 0, -2.5, 4.5, 1, 1, 1.5}},
    {Piece::Head, 7, kFace, {1, 0, -3.5, 6, 4, 4, 4}},
    {Piece::HeadHideOtherFaces, 8, kSkin, {1, 0, -3.45, 5.95, 4.05, 4, 4.1}},
    {Piece::FrontRightLeg, 1, kSkin, {0, -1.25, 1.65, -0.6, 1.5, 1.5, 2.7, 0, 0, 90}},
    {Piece::FrontLeftLeg, 2, kSkin, {0, 1.25, 1.65, -0.6, 1.5, 1.5, 2.7, 0, 0, 90}},
    {Piece::BackLeftLeg, 3, kSkin, {0, 1.25, -2.25, -1.25, 1.5, 1.5, 4, 0, 0, 90}},
    {Piece::BackRightLeg, 4, kSkin, {0, -1.25, -2.25, -1.25, 1.5, 1.5, 4, 0, 0, 90}},
    {Piece::Body, 5, kSkin, {1, 0, 0, 1.5, 4, 6, 3}},
    {Piece::Hair1, 12, kHair, {1, 0, -3.5, 10, 2.8, 8.5, 1.5, 135}},
    {Piece::Hair2, 13, kHair, {1, 3, -6.5, 5, 2, 2, 6.5}},
    {Piece::Hair3, 14, kHair, {1, -3, -0.5, 5, 2, 2, 6.5}},
    {Piece::Tail1, 15, kHair, {1, 1.1, 3.6, 1.65, 2, 5, 2, 45, 0, 22.5}},
    {Piece::Tail2, 16, kHair, {1, 3, 3.65, 0.65, 2, 5, 2, -45, 0, -22.5, -22.5}},
    {Piece::Tail3, 17, kHair, {1, 4.3, -0.25, 0, 2, 5.5, 2}},
};

// Fernwick leans back on long hind legs.
constexpr Shape kFernwickBody[] = {
    {Piece::FrontRightLeg, 1, kSkin, {0, -1.25, 0.25, 0, 1.5, 2.75, 2.25}},
    {Piece::FrontLeftLeg, 2, kSkin, {0, 1.25, 0.25, 0, 1.5, 2.75, 2.25}},
    {Piece::BackLeftLeg, 3, kSkin, {0, 1.25, -2.7, 0, 1.5, 1.5, 6.65}},
    {Piece::BackRightLeg, 4, kSkin, {0, -1.25, -2.7, 0, 1.5, 1.5, 6.65}},
    {Piece::Body, 5, kSkin, {1, 0, -0.9, 3, 4, 6, 3, 0, 0, 67.5}},
};
constexpr Shape kFernwickTail[] = {
    {Piece::Tail1, 21, kHair, {1, 0, 3.1, 3, 1, 3.65, 1, 0, 0, -22.5}},
    {Piece::Tail2, 22, kHair, {1, 0, 6.05, 0, 3, 3, 4.6}},
};

// Tamberlin's front hair is taller; Castrel's tail hangs higher and shorter.
constexpr Shape kTamberlinMane[] = {
    {Piece::Hair1, 18, kHair, {1, 0.25, -3.45, 11.05, 5, 6, 3}},
    kLongMane[1],
};
constexpr Shape kCastrelMane[] = {
    kLongMane[0],
    kLongMane[1],
    {Piece::Tail2, 22, kHair, {1, 0, 6.75, 3.35, 3, 3, 5}},
};

// Ombrisa: legs in three parts, earrings, a saddle cloth and a short mane.
constexpr Shape kOmbrisa[] = {
    {Piece::Neck, 6, kHair2, {1, 0, -2.5, 7, 1.5, 1.5, 1.5}},
    {Piece::Head, 7, kFace, {1, 0, -4, 8.5, 4, 5, 4}},
    {Piece::HeadHideOtherFaces, 8, kSkin, {1, 0, -3.95, 8.45, 4.05, 5, 4.1}},
    {Piece::FrontRightLeg, 1, kSkin, {0, -1.25, 2.25, 0, 1.5, 1.5, 4}},
    {Piece::FrontRightLeg1, 29, kHair, {0, -1.25, 2.25, 0, 1.55, 1.55, 1}},
    {Piece::FrontRightLeg2, 30, kHair, {0, -1.25, 2.25, 2, 1.55, 1.55, 1}},
    {Piece::FrontLeftLeg, 2, kSkin, {0, 1.25, 2.25, 0, 1.5, 1.5, 4}},
    {Piece::FrontLeftLeg1, 33, kHair, {0, 1.25, 2.25, 0, 1.55, 1.55, 1}},
    {Piece::FrontLeftLeg2, 34, kHair, {0, 1.25, 2.25, 2, 1.55, 1.55, 1}},
    {Piece::BackLeftLeg, 3, kSkin, {0, 1.25, -2.25, 0, 1.5, 1.5, 4}},
    {Piece::BackLeftLeg1, 31, kHair, {0, 1.25, -2.25, 0, 1.55, 1.55, 1}},
    {Piece::BackLeftLeg2, 32, kHair, {0, 1.25, -2.25, 2, 1.55, 1.55, 1}},
    {Piece::Body, 5, kSkin, {1, 0, 0, 4, 4, 6, 3}},
    {Piece::BackRightLeg, 4, kSkin, {0, -1.25, -2.25, 0, 1.5, 1.5, 4}},
    {Piece::BackRightLeg1, 35, kHair, {0, -1.25, -2.25, 0, 1.55, 1.55, 1}},
    {Piece::BackRightLeg2, 36, kHair2, {0, -1.25, -2.25, 1, 1.55, 1.55, 2}},
    {Piece::Earring1, 37, kHair2, {1, -2.5, -4.5, 10, 1, 2, 2}},
    {Piece::Earring2, 38, kHair2, {1, 2.5, -4.5, 10, 1, 2, 2}},
    {Piece::Body1, 28, kHair, {1, 0, 0, 6.95, 3, 6, 0.1}},
    {Piece::Hair1, 18, kHair, {1, 0.25, -3, 9, 2, 6, 4.9}},
    {Piece::Hair2, 25, kSkin, {1, 0.25, -5.35, 12.55, 2.05, 1.4, 1.4}},
    {Piece::Hair3, 26, kSkin, {1, 0.25, -0.7, 12.55, 2.05, 1.5, 1.4}},
    {Piece::Hair4, 27, kSkin, {1, 0.25, -0.7, 8.95, 2.05, 1.5, 1.4}},
    {Piece::Tail1, 21, kSkin, {1, 0, 4.1, 6, 1, 2.3, 1}},
    {Piece::Tail4, 24, kHair, {1, 0, 4.1, 5.95, 1.05, 0.75, 1.1}},
    {Piece::Tail3, 23, kSkin, {1, 0, 6.75, 1.1, 1.05, 1, 5.95}},
    {Piece::Tail2, 22, kHair, {1, 0, 6.75, 1, 1, 3, 6}},
    {Piece::FlankSigil, 39, kSigil, {1, 0, -2.05, 4.25, 2, 2, 2}},
};

// Umberlee: smaller, with a horn; the body takes the hair's colour.
constexpr Shape kUmberlee[] = {
    {Piece::Neck, 6, kSkin, {1, 0, -2.5, 6, 1, 1, 1.5}},
    {Piece::Horn, 22, kSkin, {1, 0, -5.5, 10.9, 1.5, 1.5, 2.2, 0, 0, 135, 0, 6, 0}},
    {Piece::Head, 7, kFace, {1, 0, -3.5, 7.5, 4, 4, 4}},
    {Piece::HeadHideOtherFaces, 8, kSkin, {1, 0, -3.45, 7.45, 4.05, 4, 4.1}},
    {Piece::FrontRightLeg, 1, kSkin, {0, -1.25, 2.25, 0, 1.5, 1.5, 3}},
    {Piece::FrontLeftLeg, 2, kSkin, {0, 1.25, 2.25, 0, 1.5, 1.5, 3}},
    {Piece::BackLeftLeg, 3, kSkin, {0, 1.25, -2.25, 0, 1.5, 1.5, 3}},
    {Piece::BackRightLeg, 4, kSkin, {0, -1.25, -2.25, 0, 1.5, 1.5, 3}},
    {Piece::Body, 5, kHair, {1, 0, 0, 3, 4, 6, 3}},
    {Piece::Hair1, 18, kHair, {1, 0.25, -2.9, 10.05, 5, 5, 2}},
    {Piece::Hair2, 19, kHair, {1, 1.75, -2.9, 7.05, 2, 5, 5}},
    {Piece::Hair3, 20, kHair, {1, 0.25, -1.4, 6.55, 5, 2, 5.5}},
    {Piece::Tail1, 21, kHair, {1, 0, 3.1, 3.15, 2, 2, 5, 0, 0, 88, 0, 6, 1}},
    {Piece::FlankSigil, 23, kSigil, {1, 0, -2.3, 4.05, 1.5, 1.5, 1.5}},
};

// A run of a figure's rows: shapes in order, some of them replaced by the changes of the same piece.
struct Run {
  std::span<const Shape> shapes;
  std::span<const Shape> changes = {};
};

struct FigureDef {
  const char* object;
  const char* folder;
  double skin, face, hair, hair2, hair3, sigil;
  std::array<Run, 3> runs;
  Profile draw;
  StepProfile step;
};

Profile Draw(Tilt tilt, bool turn, bool ease = false) {
  Profile p;
  p.tilt = tilt;
  p.turn = turn;
  p.easeDepth = ease;
  return p;
}

// Most figures turn by 0.2 degrees a step; the two in the title room and the first models stand.
StepProfile Turning(double turn, ClampOrder order = ClampOrder::LimitFirst) {
  StepProfile s;
  s.order = order;
  s.turn = turn;
  return s;
}

const FigureDef kDefs[] = {
    {"Carmody_NPC",
     "carmody",
     69,
     66,
     67,
     68,
     0,
     70,
     {Run{kBody}, Run{kCarmodyMane}},
     Draw(Tilt::Y, true),
     Turning(0, ClampOrder::ValueFirst)},
    {"Quillamine_NPC",
     "quillamine",
     75,
     71,
     72,
     73,
     74,
     76,
     {Run{kQuillamineHorn}, Run{kBody}, Run{kQuillamineMane}},
     Draw(Tilt::X, true),
     Turning(0)},
    {"Lissel_NPC", "lissel", 79, 77, 78, 0, 0, 0, {Run{kLissel}}, Draw(Tilt::XThenY, true), Turning(0.2)},
    {"Nightmare_NPC", "nightmare", 81, 80, 0, 0, 0, 0, {Run{kBody}}, Draw(Tilt::None, false), Turning(0.2)},
    {"Nightmare_Grimwarden_NPC",
     "nightmare_grimwarden",
     78,
     83,
     0,
     0,
     0,
     0,
     {Run{kBody}},
     Draw(Tilt::None, false),
     Turning(0.2)},
    {"Lissel_Nightmare_NPC",
     "lissel_nightmare",
     78,
     83,
     81,
     0,
     0,
     0,
     {Run{kBody}, Run{kMane}},
     Draw(Tilt::X, false),
     Turning(0.2)},
    {"Fernwick_NPC",
     "fernwick",
     87,
     85,
     86,
     0,
     0,
     0,
     {Run{kBody, kFernwickBody}, Run{kMane, kFernwickTail}},
     Draw(Tilt::X, false),
     Turning(0)},
    {"Ashmane_NPC",
     "ashmane",
     89,
     88,
     81,
     0,
     0,
     0,
     {Run{kBody, kLongHead}, Run{kMane, kLongMane}},
     Draw(Tilt::X, false, true),
     Turning(0.2)},
    {"Tamberlin_NPC",
     "tamberlin",
     92,
     90,
     91,
     0,
     0,
     0,
     {Run{kBody, kLongHead}, Run{kMane, kTamberlinMane}},
     Draw(Tilt::X, false, true),
     Turning(0.2)},
    {"Castrel_NPC",
     "castrel",
     95,
     93,
     94,
     0,
     0,
     0,
     {Run{kBody, kLongHead}, Run{kMane, kCastrelMane}},
     Draw(Tilt::X, false, true),
     Turning(0)},
    {"Wrenna_NPC", "wrenna", 98, 96, 97, 0, 0, 0, {Run{kBody}, Run{kMane}}, Draw(Tilt::X, false), Turning(0.2)},
    {"Ombrisa_NPC", "ombrisa", 100, 99, 101, 103, 0, 102, {Run{kOmbrisa}}, Draw(Tilt::None, false), Turning(0.2)},
    {"Umberlee_NPC", "umberlee", 106, 104, 105, 0, 0, 107, {Run{kUmberlee}}, Draw(Tilt::X, false), Turning(0.2)},
};
static_assert(std::size(kDefs) == static_cast<size_t>(Figure::Count));

// A figure's table and texture stores, laid out once: the root row, then each run's shapes; every
// shape's texture variable is stored in row order before the table is written.
struct Built {
  std::deque<std::string> texts;  // the rows' names and files
  std::vector<Row> rows;
  std::vector<Store> textures;
};

double Background(const FigureDef& d, Paint paint) {
  switch (paint) {
    case Paint::Skin: return d.skin;
    case Paint::Face: return d.face;
    case Paint::Hair: return d.hair;
    case Paint::Hair2: return d.hair2;
    case Paint::Hair3: return d.hair3;
    case Paint::Sigil: return d.sigil;
  }
  return 0;
}

void Lay(const FigureDef& d, Built* b) {
  b->rows.push_back(kRootRow);
  for (const Run& run : d.runs) {
    for (const Shape& base : run.shapes) {
      const Shape* s = &base;
      for (const Shape& change : run.changes) {
        if (change.piece == base.piece) s = &change;
      }
      const PieceInfo& piece = kPieces[static_cast<size_t>(s->piece)];
      std::string stem = piece.words;
      for (char& c : stem) c = c == ' ' ? '_' : c;
      const char* name = b->texts.emplace_back(std::string("fawnling ") + piece.words).c_str();
      const char* file = b->texts.emplace_back(std::string(d.folder) + "/" + stem + ".png").c_str();
      const Key& k = s->key;
      b->rows.push_back(Row{name, file, piece.slot, {s->id, k.kind, 0,    0, 0, -1,   k.closed, 24,   0,    0,   0,
                                                     k.c11, 0,      0,    1, 1, 0,    16777215, 1,    k.x,  k.y, k.z,
                                                     k.sx,  k.sy,   k.sz, 0, 0, k.rz, k.ease,   k.rx, k.ry, 0}});
      b->textures.push_back(Store{Own(piece.slot), Background(d, s->paint)});
    }
  }
}

struct Kits {
  std::array<Built, std::size(kDefs)> built;
  std::array<FigureKit, std::size(kDefs)> kits;
  Kits() {
    for (size_t i = 0; i < kits.size(); ++i) {
      Lay(kDefs[i], &built[i]);
      kits[i].object = kDefs[i].object;
      kits[i].model.textures = built[i].textures;
      kits[i].model.rows = built[i].rows;
      kits[i].draw = kDefs[i].draw;
      kits[i].step = kDefs[i].step;
    }
  }
};

}  // namespace

const FigureKit& Figures(Figure figure) {
  static const Kits kits;
  return kits.kits[static_cast<int>(figure)];
}

void FigureCreate(Figure figure, CInstance* self) { Create(RunnerHost(), self, Figures(figure).model); }
void FigureStep(Figure figure, CInstance* self) { Step(RunnerHost(), self, Figures(figure).step); }
void FigureDraw(Figure figure, CInstance* self, CInstance* other) {
  Draw(RunnerHost(), self, other, Figures(figure).draw);
}

}  // namespace boxmodel
