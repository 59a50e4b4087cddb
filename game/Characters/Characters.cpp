#include "game/Characters/Characters.h"

#include <cmath>
#include <iterator>

#include "game/BoxModel/Figures.h"
#include "game/GameIndex.h"
#include "game/Runtime.h"
#include "game/Talk/Talk.h"

namespace characters {

namespace {

using boxmodel::Builtin;
using boxmodel::ClampOrder;
using boxmodel::Heading;
using boxmodel::Host;
using boxmodel::ModelSpec;
using boxmodel::Own;
using boxmodel::Profile;
using boxmodel::Row;
using boxmodel::StepProfile;
using boxmodel::Store;
using boxmodel::Tilt;
namespace S = game::islot;

// A block with one key at frame 0: white, opaque, 24 steps, repeats 1 by 1, turned `rz` about its
// vertical axis and tilted `ry` about y.
constexpr Row Shape(double id, const char* name, const char* file, int32_t texture, double c11, double x, double y,
                    double z, double sx, double sy, double sz, double rz, double ry) {
  return Row{name, file, texture, {id, 3,        0, 0, 0, -1, 1,  24, 0,  0, 0, c11, 0, 0, 1,  1,
                                   0,  16777215, 1, x, y, z,  sx, sy, sz, 0, 0, rz,  0, 0, ry, 0}};
}
constexpr Row kRoot = {"all", "", -1, {0, 0,        0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                       0, 16777215, 1, 0, 0, 0,  1, 1, 1, 0, 0, 0, 0, 0, 0, 0}};

// The Carmodys: one model for all three. Its texture stores are the idle Carmody's; its table is
// finer than the idle one's (hair and tail covers a little longer, the sigil on the other flank).
const Row kCarmodyRows[] = {
    kRoot,
    Shape(6, "fawnling neck", "carmody/skin.png", S::tex_fawnling_neck, 1, 0, -2.5, 7, 1, 1, 1.5, 0, 0),
    Shape(7, "fawnling head", "carmody/face.png", S::tex_fawnling_head, 1, 0, -3.5, 8.5, 4, 4, 4, 0, 0),
    Shape(8, "fawnling head hide other faces", "carmody/skin.png", S::tex_fawnling_head_hide_other_faces, 1, 0, -3.45,
          8.45, 4.05, 4, 4.1, 0, 0),
    Shape(1, "fawnling front right leg", "carmody/skin.png", S::tex_fawnling_front_right_leg, 0, -1.25, 2.25, 0, 1.5,
          1.5, 4, 0, 0),
    Shape(2, "fawnling front left leg", "carmody/skin.png", S::tex_fawnling_front_left_leg, 0, 1.25, 2.25, 0, 1.5, 1.5,
          4, 0, 0),
    Shape(3, "fawnling back left leg", "carmody/skin.png", S::tex_fawnling_back_left_leg, 0, 1.25, -2.25, 0, 1.5, 1.5,
          4, 0, 0),
    Shape(4, "fawnling back right leg", "carmody/skin.png", S::tex_fawnling_back_right_leg, 0, -1.25, -2.25, 0, 1.5,
          1.5, 4, 0, 0),
    Shape(5, "fawnling body", "carmody/skin.png", S::tex_fawnling_body, 1, 0, 0, 4, 4, 6, 3, 0, 0),
    Shape(12, "fawnling hair 1", "carmody/hair_1.png", S::tex_fawnling_hair_1, 1, 0, -3.5, 12.5, 2.8, 8.5, 1.5, 135, 0),
    Shape(20, "fawnling hair 5", "carmody/hair_2.png", S::tex_fawnling_hair_5, 1, 0, -3.5, 12.5, 2.85, 8.5, 1.25, 135,
          0),
    Shape(19, "fawnling hair 4", "carmody/hair_2.png", S::tex_fawnling_hair_4, 1, 0, -3.5, 12.55, 1.25, 10.05, 1.5, 135,
          0),
    Shape(13, "fawnling hair 2", "carmody/hair_1.png", S::tex_fawnling_hair_2, 1, 3, -6.5, 7.5, 2, 2, 6.5, 0, 0),
    Shape(21, "fawnling hair 6", "carmody/hair_2.png", S::tex_fawnling_hair_6, 1, 3, -6.5, 7.45, 1.25, 2.05, 6.6, 0, 0),
    Shape(22, "fawnling hair 7", "carmody/hair_2.png", S::tex_fawnling_hair_7, 1, 3, -6.5, 7.45, 1.25, 2.05, 6.65, 90,
          0),
    Shape(14, "fawnling hair 3", "carmody/hair_1.png", S::tex_fawnling_hair_3, 1, -3, -0.5, 7.5, 2, 2, 6.5, 0, 0),
    Shape(23, "fawnling hair 8", "carmody/hair_2.png", S::tex_fawnling_hair_8, 1, -3, -0.5, 7.45, 1.25, 2.05, 6.6, 0,
          0),
    Shape(24, "fawnling hair 9", "carmody/hair_2.png", S::tex_fawnling_hair_9, 1, -3, -0.5, 7.45, 1.25, 2.05, 6.6, 90,
          0),
    Shape(17, "fawnling tail 1", "carmody/hair_1.png", S::tex_fawnling_tail_1, 1, 0, 4.5, 5.5, 1.5, 3, 1.5, 0, 0),
    Shape(25, "fawnling tail 3", "carmody/hair_2.png", S::tex_fawnling_tail_3, 1, 0, 4.5, 5.5, 0.75, 3.05, 1.55, 0, 0),
    Shape(26, "fawnling tail 4", "carmody/hair_2.png", S::tex_fawnling_tail_4, 1, 0, 4.5, 5.5, 0.75, 3.05, 1.55, 0, 90),
    Shape(18, "fawnling tail 2", "carmody/hair_1.png", S::tex_fawnling_tail_2, 1, 0, 5.1, 1.35, 2, 2, 5, 0, 0),
    Shape(27, "fawnling tail 5", "carmody/hair_2.png", S::tex_fawnling_tail_5, 1, 0, 5.1, 1.3, 1, 2.05, 5.1, 0, 0),
    Shape(28, "fawnling tail 6", "carmody/hair_2.png", S::tex_fawnling_tail_6, 1, 0, 5.1, 1.3, 1, 2.05, 5.1, 90, 0),
    Shape(29, "fawnling flank sigil", "carmody/flank_sigil.png", S::tex_fawnling_flank_sigil, 1, 0, -2.3, 5.05, 1.5,
          1.5, 1.5, 0, 0),
};

// Umberlee: the idle Umberlee's table, but the body takes the skin, not the hair.
const Store kUmberleeTextures[] = {
    {Own(S::tex_fawnling_neck), 106},
    {Own(S::tex_fawnling_horn), 106},
    {Own(S::tex_fawnling_head), 104},
    {Own(S::tex_fawnling_head_hide_other_faces), 106},
    {Own(S::tex_fawnling_front_right_leg), 106},
    {Own(S::tex_fawnling_front_left_leg), 106},
    {Own(S::tex_fawnling_back_left_leg), 106},
    {Own(S::tex_fawnling_back_right_leg), 106},
    {Own(S::tex_fawnling_body), 106},
    {Own(S::tex_fawnling_hair_1), 105},
    {Own(S::tex_fawnling_hair_2), 105},
    {Own(S::tex_fawnling_hair_3), 105},
    {Own(S::tex_fawnling_tail_1), 105},
    {Own(S::tex_fawnling_flank_sigil), 107},
};

const Store kFacing90[] = {{Builtin(game::varref::direction), 90}};
const Store kFacing270[] = {{Builtin(game::varref::direction), 270}};
const Store kModdir180[] = {{Own(S::moddir), 180}};

void SetBuiltin(Host& host, CInstance* self, int32_t var, double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  host.SetBuiltin(self, var, &v);
}
void SetOwn(Host& host, CInstance* self, int32_t slot, double d) {
  if (SValue* s = host.Slot(self, slot)) CodeValue_SetReal(s, d);
}

// Carmody_1 leaves along -x, turned to walk that way, once the player stands on exactly one side of
// the two lines x 352 and y 1792.
void CarmodyWalkOff(Host& host, CInstance* self) {
  // Without a player there is nothing to walk away from.
  if (!game::Exists(self, game::obj::obj_player)) return;
  const bool left = game::Lt(game::TargetGet(game::obj::obj_player, game::varref::x), 352);
  const bool above = game::Lt(game::TargetGet(game::obj::obj_player, game::varref::y), 1792);
  if (left == above) return;
  SetBuiltin(host, self, game::varref::hspeed, -3);
  SetOwn(host, self, S::moddir, 90);
}

// Carmody_2 backs away up the screen once the player comes nearer than 512, and keeps going.
void CarmodyRetreat(Host& host, CInstance* self) {
  SValue arg = CodeValue_Undefined(), result = CodeValue_Undefined();
  CodeValue_SetReal(&arg, game::obj::obj_player);
  host.Call(game::fnref::distance_to_object, self, nullptr, &result, 1, &arg);
  const double d = game::Real(result);
  Value_Free(&result);
  if (game::Lt(d, 512)) SetBuiltin(host, self, game::varref::vspeed, -3);
}

// Ombrisa faces the guide: the direction to it less a quarter turn, in single precision; 0 without it.
void OmbrisaFacing(Host& host, CInstance* self) {
  double moddir = 0;
  if (game::Exists(self, game::obj::Quillamine_2)) {
    const double d = game::PointDirection(game::Get(self, game::varref::x), game::Get(self, game::varref::y),
                                          game::TargetGet(game::obj::Quillamine_2, game::varref::x),
                                          game::TargetGet(game::obj::Quillamine_2, game::varref::y));
    moddir = static_cast<float>(d) + -90.0f;
  }
  SetOwn(host, self, S::moddir, moddir);
}

// Once the gem has been handed over, Castrel is made where its walk ended, on the small mask.
void CastrelReturn(Host& host, CInstance* self) {
  // Only a flag within the tolerance of 1 counts; a flag that is not a number does not.
  if (!(std::fabs(game::Global(game::gslot::gavegem) - 1) <= GameLink_Epsilon())) return;
  SetBuiltin(host, self, game::varref::sprite_index, 9);
  SetBuiltin(host, self, game::varref::x, 2080);
  SetBuiltin(host, self, game::varref::y, 2656);
}

ModelSpec Model(boxmodel::Figure figure, std::span<const Store> pre = {}, std::span<const Store> post = {}) {
  ModelSpec m = boxmodel::Figures(figure).model;
  m.pre = pre;
  m.post = post;
  return m;
}
ModelSpec WithRows(ModelSpec m, std::span<const Row> rows) {
  m.rows = rows;
  return m;
}
ModelSpec WithTextures(ModelSpec m, std::span<const Store> textures) {
  m.textures = textures;
  return m;
}
ModelSpec WithEnd(ModelSpec m, boxmodel::Hook hook) {
  m.postHook = hook;
  return m;
}
ModelSpec Carmody(std::span<const Store> pre = {}, std::span<const Store> post = {}) {
  return WithRows(Model(boxmodel::Figure::Carmody, pre, post), kCarmodyRows);
}

Profile Draw(Tilt tilt, bool turn, Heading heading, double constant = 0, bool ease = false) {
  Profile p;
  p.tilt = tilt;
  p.turn = turn;
  p.heading = heading;
  p.headingSlot = heading == Heading::Slot ? S::moddir : -1;
  p.headingConstant = constant;
  p.easeDepth = ease;
  return p;
}
// Alpha 0.75 set once before the shapes and never seen: every shape sets alpha 1, the end restores.
Profile Faded(Profile p) {
  p.presetAlpha = 0.75;
  return p;
}

StepProfile Step(boxmodel::Hook after = nullptr) {
  StepProfile s;
  s.order = ClampOrder::LimitFirst;
  s.postHook = after;
  return s;
}

const CharacterKit& KitOf(Character c) {
  using boxmodel::Figure;
  namespace O = game::obj;
  static const CharacterKit kits[] = {
      {"Lissel_1_Object", O::Lissel_1_Object, Model(Figure::Lissel, kFacing90),
       Draw(Tilt::XThenY, true, Heading::Direction), Step()},
      {"Carmody_1", O::Carmody_1, Carmody({}, kModdir180), Faded(Draw(Tilt::Y, true, Heading::Slot)),
       Step(CarmodyWalkOff)},
      {"Carmody_2", O::Carmody_2, Carmody(), Faded(Draw(Tilt::Y, true, Heading::Constant, 0)), Step(CarmodyRetreat)},
      {"Carmody_3", O::Carmody_3, Carmody(kFacing270), Draw(Tilt::Y, true, Heading::Direction), Step()},
      {"Wrenna_1_Object", O::Wrenna_1_Object, Model(Figure::Wrenna), Draw(Tilt::X, false, Heading::Direction), Step()},
      {"Fernwick_1", O::Fernwick_1, Model(Figure::Fernwick, kFacing90), Draw(Tilt::X, false, Heading::Direction),
       Step()},
      {"Tamberlin_1_Object", O::Tamberlin_1_Object, Model(Figure::Tamberlin),
       Draw(Tilt::X, false, Heading::Constant, 270, true), Step()},
      {"Ashmane_1", O::Ashmane_1, Model(Figure::Ashmane, kFacing270), Draw(Tilt::X, false, Heading::Direction, 0, true),
       Step()},
      {"Castrel_1_Object", O::Castrel_1_Object, WithEnd(Model(Figure::Castrel, kModdir180), CastrelReturn),
       Draw(Tilt::X, false, Heading::Slot, 0, true), Step()},
      {"Ombrisa_1", O::Ombrisa_1, Model(Figure::Ombrisa, kModdir180), Draw(Tilt::None, false, Heading::Slot),
       Step(OmbrisaFacing)},
      {"Umberlee_1", O::Umberlee_1, WithTextures(Model(Figure::Umberlee), kUmberleeTextures),
       Draw(Tilt::X, false, Heading::Constant, 180), Step()},
  };
  static_assert(std::size(kits) == static_cast<size_t>(Character::Count));
  return kits[static_cast<int>(c)];
}

void StopPlayers(CInstance* self) { game::SetSlotOnAll(self, game::obj::obj_player, S::canmove, 0); }

}  // namespace

const CharacterKit& Characters(Character character) { return KitOf(character); }

void CharacterCreate(Character c, CInstance* self) { boxmodel::Create(boxmodel::RunnerHost(), self, KitOf(c).model); }
void CharacterStep(Character c, CInstance* self) { boxmodel::Step(boxmodel::RunnerHost(), self, KitOf(c).step); }
void CharacterDraw(Character c, CInstance* self, CInstance* other) {
  boxmodel::Draw(boxmodel::RunnerHost(), self, other, KitOf(c).draw);
}

void TalkStopThenOpen(CInstance* self, int32_t chat) { game::talk::Start(self, chat); }

void TalkUnlessGemGiven(CInstance* self, int32_t chat) {
  // The flag must be 0 within the tolerance; one that is not a number counts as given.
  if (!(std::fabs(game::Global(game::gslot::gavegem)) <= GameLink_Epsilon())) return;
  game::talk::Start(self, chat);
}

void TalkOpenThenStop(CInstance* self, int32_t chat) {
  if (game::talk::Start(self, chat, game::talk::kOnlyOne) < 0) return;
  StopPlayers(self);
}

int32_t CastrelChat(double havegem, double gavegem) {
  const double eps = GameLink_Epsilon();
  if (std::fabs(gavegem) > eps) return game::obj::Wrenna_2_Chat;
  if (std::fabs(havegem) > eps) return game::obj::Castrel_2_Chat;
  return game::obj::Castrel_1_Chat;
}

void TalkCastrel(CInstance* self) {
  // Stops even when nothing opens: the open conversation lets the player go at its end.
  StopPlayers(self);
  namespace O = game::obj;
  if (game::Exists(self, O::Castrel_1_Chat) || game::Exists(self, O::Castrel_2_Chat) ||
      game::Exists(self, O::Wrenna_2_Chat)) {
    return;
  }
  game::talk::Start(self, CastrelChat(game::Global(game::gslot::havegem), game::Global(game::gslot::gavegem)), 0);
}

void CastrelTurn(CInstance* self, double vspeed, double hspeed, double moddir) {
  game::Set(self, game::varref::vspeed, vspeed);
  game::Set(self, game::varref::hspeed, hspeed);
  game::SetSlot(self, S::moddir, moddir);
}

}  // namespace characters
