#include "game/Enemies/Enemies.h"

#include <array>
#include <iterator>
#include <span>

#include "game/BoxModel/Figures.h"
#include "game/GameIndex.h"
#include "game/Runtime.h"

namespace enemies {

namespace {

using boxmodel::Builtin;
using boxmodel::ClampOrder;
using boxmodel::Heading;
using boxmodel::Host;
using boxmodel::Own;
using boxmodel::Profile;
using boxmodel::StepProfile;
using boxmodel::Store;
using boxmodel::Tilt;
namespace S = game::islot;
namespace O = game::obj;
namespace V = game::varref;
namespace F = game::fnref;

// The point the Grimwardens face and walk to.
constexpr double kGatherX = 5344, kGatherY = 1696;
// Castrel stops walking on this line and talks.
constexpr double kCastrelLine = 2816;
constexpr int32_t kAllInstances = -3;

// ---- Tables ---------------------------------------------------------------------------------------

const Store kGrimwardenTextures[] = {
    {Own(S::tex_fawnling_neck), 84},
    {Own(S::tex_fawnling_head), 82},
    {Own(S::tex_fawnling_head_hide_other_faces), 84},
    {Own(S::tex_fawnling_front_right_leg), 84},
    {Own(S::tex_fawnling_front_left_leg), 84},
    {Own(S::tex_fawnling_back_left_leg), 84},
    {Own(S::tex_fawnling_back_right_leg), 84},
    {Own(S::tex_fawnling_body), 84},
};

// The idle figures already carry both tables: the eight-part body and Lissel's fourteen rows. The
// rows copy column 5 from the texture variables, so the enemies' own textures above decide.
// The shared eight-part body's textures are its idle figure's, in the Create's order: neck, head, head
// cover, the four legs, body.
std::span<const Store> BodyTextures() { return boxmodel::Figures(boxmodel::Figure::Nightmare).model.textures; }
std::span<const boxmodel::Row> BodyRows() { return boxmodel::Figures(boxmodel::Figure::Nightmare).model.rows; }
// Lissel's textures are her idle figure's: the body in her hair colour, the face, then three hair and
// two tail parts in the skin.
std::span<const Store> LisselTextures() { return boxmodel::Figures(boxmodel::Figure::LisselNightmare).model.textures; }
std::span<const boxmodel::Row> LisselRows() { return boxmodel::Figures(boxmodel::Figure::LisselNightmare).model.rows; }

const Store kLisselPre[] = {{Own(S::rise), 1}, {Own(S::talked), 0}};
const Store kTamberlinPost[] = {{Builtin(V::direction), 90}, {Own(S::active), 0}, {Own(S::chatted), 0},
                                {Own(S::follow), 0},         {Own(S::moddir), 0}, {Own(S::talk), 1}};
const Store kWrennaPost[] = {
    {Builtin(V::direction), 90}, {Own(S::active), 0}, {Own(S::follow), 0}, {Own(S::moddir), 0}};
const Store kCastrelPost[] = {{Own(S::checkpos), 1}};
const Store kGenericPost[] = {{Builtin(V::direction), 90}, {Own(S::moddir), 0}, {Own(S::canfollow), 0},
                              {Own(S::toofar), 0},         {Own(S::rise), 0},   {Own(S::risen), 0}};
// Invented: Fernwick may talk once.
const Store kFernwickPost[] = {{Own(S::cantalk), 1}};

// ---- Reads and writes -----------------------------------------------------------------------------

SValue* OwnValue(CInstance* self, int32_t slot) {
  SValue* slots = GameLink_Slots(self);
  return slots != nullptr ? &slots[slot] : nullptr;
}
bool OwnIsReal(CInstance* self, int32_t slot) {
  const SValue* v = OwnValue(self, slot);
  return v != nullptr && CodeValue_Kind(v) == VALUE_REAL;
}
// Adds to an own real; any other kind is left as it is.
void AddOwn(CInstance* self, int32_t slot, double delta) {
  if (SValue* v = OwnValue(self, slot); v != nullptr && CodeValue_Kind(v) == VALUE_REAL) v->val += delta;
}
// Adds to an own variable as the game's code does: a text there is a fatal error.
void AddToOwn(CInstance* self, int32_t slot, double delta) {
  if (SValue* v = OwnValue(self, slot)) game::AddTo(v, delta);
}
bool Is(CInstance* self, int32_t slot, double value) { return game::Eq(game::Slot(self, slot), value); }

// Without an instance (a model built on a bare host) there is no room to find a player in.
bool PlayerExists(CInstance* self) { return self != nullptr && game::Exists(self, O::obj_player); }

// The direction from the instance to the first player (or to a point), in single precision.
float DirectionTo(CInstance* self, double tx, double ty) {
  return static_cast<float>(game::PointDirection(game::Get(self, V::x), game::Get(self, V::y), tx, ty));
}
float DirectionToPlayer(CInstance* self) {
  return DirectionTo(self, game::TargetGet(O::obj_player, V::x), game::TargetGet(O::obj_player, V::y));
}

// moddir := direction to the player - 90, subtracted in single precision. Without a player the value
// stays as it was.
void FacePlayer(CInstance* self) {
  if (!PlayerExists(self)) return;
  game::SetSlot(self, S::moddir, static_cast<double>(DirectionToPlayer(self) - 90.0f));
}

// direction := toward the player through the setter (wrapped, single precision), then moddir from
// the stored direction plus `turn`, in double precision.
void HeadForPlayer(CInstance* self, double turn) {
  if (!PlayerExists(self)) return;
  game::Set(self, V::direction, DirectionToPlayer(self));
  game::SetSlot(self, S::moddir, game::Get(self, V::direction) + turn);
}

double DistanceToPlayer(CInstance* self) { return game::Call(self, F::distance_to_object, {O::obj_player}); }

// ---- Steps ----------------------------------------------------------------------------------------

// Lissel rises 0.1 a step; once within the tolerance of 0 she talks, once.
void LisselRise(Host&, CInstance* self) {
  if (!Is(self, S::rise, 1)) return;
  if (!game::Lt(game::Slot(self, S::z), 0)) {
    game::SetSlot(self, S::rise, 0);
    game::Create(0, 0, O::Nightmare_Lissel_Chat);
  } else {
    AddToOwn(self, S::z, 0.1);
  }
}

// Tamberlin, while shown and able to talk: talks when the player's y comes within 4 of its own, and
// chases while following.
void TamberlinChase(Host&, CInstance* self) {
  if (!game::Eq(game::Get(self, V::visible), 1) || !Is(self, S::talk, 1)) return;
  if (PlayerExists(self)) {
    const double dy = game::Get(self, V::y) - game::TargetGet(O::obj_player, V::y);
    if (game::Gt(dy + 4, 0) && game::Lt(dy - 4, 0) && Is(self, S::chatted, 0)) {
      game::SetSlot(self, S::chatted, 1);
      game::SetSlot(self, S::active, 0);
      game::Set(self, V::speed, 0);
      game::SetSlot(self, S::follow, 0);
      game::Create(0, 0, O::Nightmare_Tamberlin_Chat);
    }
  }
  if (Is(self, S::follow, 1) && PlayerExists(self)) {
    HeadForPlayer(self, 270);
    game::Set(self, V::speed, 1.5);
  }
}

// Wrenna turns to the player only while active and following; her alarm gives the speed.
void WrennaTurn(Host&, CInstance* self) {
  if (Is(self, S::active, 1) && Is(self, S::follow, 1)) HeadForPlayer(self, 270);
}

// Castrel faces the player every step and walks 3 a step down to his line, where he talks once.
void CastrelWalk(Host&, CInstance* self) {
  FacePlayer(self);
  if (!Is(self, S::checkpos, 1)) return;
  const double y = game::Get(self, V::y);
  if (!game::Lt(y, kCastrelLine)) {
    game::Create(0, 0, O::Nightmare_Castrel_Chat);
    game::SetSlot(self, S::checkpos, 0);
  } else {
    game::Set(self, V::y, y + 3);
  }
}
void CastrelFacing(Host&, CInstance* self) { FacePlayer(self); }

// A buried nightmare wakes within 192, rises 0.4 a step, follows within 256 and gives up for good
// beyond it, sinking 0.1 a step.
void GenericChase(Host&, CInstance* self) {
  if (game::Lt(DistanceToPlayer(self), 192)) {
    FacePlayer(self);
    game::SetSlot(self, S::rise, 1);
  }
  if (Is(self, S::rise, 1)) {
    AddToOwn(self, S::z, 0.4);
    if (OwnIsReal(self, S::z) && !game::Lt(game::Slot(self, S::z), 0)) {
      game::SetSlot(self, S::z, 0);
      game::SetSlot(self, S::rise, 0);
      game::SetSlot(self, S::canfollow, 1);
    }
  }
  if (Is(self, S::canfollow, 1)) {
    if (game::Gt(DistanceToPlayer(self), 256)) {
      game::SetSlot(self, S::toofar, 1);
      game::Set(self, V::speed, 0);
    } else if (Is(self, S::toofar, 0) && PlayerExists(self)) {
      HeadForPlayer(self, -90);
      game::Set(self, V::speed, 1.95);
    }
  }
  if (Is(self, S::toofar, 1)) AddOwn(self, S::z, -0.1);
}

double HostReal(Host& host, CInstance* self, int32_t var) {
  SValue v = CodeValue_Undefined();
  host.GetBuiltin(self, var, &v);
  const double d = game::Real(v);
  Value_Free(&v);
  return d;
}

void GrimwardenFace(Host& host, CInstance* self) {
  SValue d = CodeValue_Undefined();
  CodeValue_SetReal(&d, static_cast<float>(game::PointDirection(HostReal(host, self, V::x), HostReal(host, self, V::y),
                                                                kGatherX, kGatherY)));
  host.SetBuiltin(self, V::direction, &d);
}

// Invented: Fernwick, while he may talk, rises and holds the player once within 288, and talks once
// the player is within 128 and held.
void FernwickRise(Host&, CInstance* self) {
  if (!Is(self, S::cantalk, 1)) return;
  const double d = DistanceToPlayer(self);
  if (!game::Lt(d, 288)) return;
  if (OwnIsReal(self, S::z) && game::Lt(game::Slot(self, S::z), 0)) {
    AddOwn(self, S::z, 0.4);
    if (!game::Lt(game::Slot(self, S::z), 0)) game::SetSlot(self, S::z, 0);
  }
  game::SetSlotOnAll(self, O::obj_player, S::canmove, 0);
  if (game::Lt(d, 128) && game::Eq(game::TargetSlot(O::obj_player, S::canmove), 0) &&
      !game::Exists(self, O::Nightmare_Fernwick_Chat)) {
    game::Create(0, 0, O::Nightmare_Fernwick_Chat);
    game::SetSlot(self, S::cantalk, 0);
  }
}

// ---- Create hooks ---------------------------------------------------------------------------------

void LisselFace(Host&, CInstance* self) { FacePlayer(self); }
void WrennaArm(Host&, CInstance* self) {
  if (self == nullptr) return;
  const double steps = game::Call(self, F::irandom_range, {8, 18});
  GameLink_SetTargetReal(static_cast<int32_t>(game::Get(self, V::id)), game::VarId(V::alarm), 0, steps);
}

// ---- Kits -----------------------------------------------------------------------------------------

Profile Facing(Heading heading, double constant = 0, Tilt tilt = Tilt::None) {
  Profile p;
  p.tilt = tilt;
  p.heading = heading;
  p.headingSlot = heading == Heading::Slot ? S::moddir : -1;
  p.headingConstant = constant;
  return p;
}
StepProfile Stepping(boxmodel::Hook then, ClampOrder order = ClampOrder::LimitFirst) {
  StepProfile s;
  s.order = order;
  s.postHook = then;
  return s;
}
boxmodel::ModelSpec Model(std::span<const Store> textures, std::span<const boxmodel::Row> rows, double z,
                          std::span<const Store> post = {}, boxmodel::Hook postHook = nullptr) {
  boxmodel::ModelSpec m;
  m.textures = textures;
  m.rows = rows;
  m.z = z;
  m.post = post;
  m.postHook = postHook;
  return m;
}

std::array<EnemyKit, static_cast<size_t>(Enemy::Count)> MakeKits() {
  boxmodel::ModelSpec lissel = Model(LisselTextures(), LisselRows(), -15);
  lissel.preHook = LisselFace;
  lissel.pre = kLisselPre;
  return {{
      {"Nightmare_Lissel", lissel, Facing(Heading::Slot, 0, Tilt::X), Stepping(LisselRise)},
      {"Nightmare_Tamberlin", Model(BodyTextures(), BodyRows(), 0, kTamberlinPost), Facing(Heading::Slot),
       Stepping(TamberlinChase, ClampOrder::ValueFirst)},
      {"Nightmare_Wrenna", Model(BodyTextures(), BodyRows(), 0, kWrennaPost, WrennaArm), Facing(Heading::Slot),
       Stepping(WrennaTurn)},
      {"Nightmare_Castrel", Model(BodyTextures(), BodyRows(), 0, kCastrelPost, CastrelFacing), Facing(Heading::Slot),
       Stepping(CastrelWalk)},
      {"Generic_Nightmare", Model(BodyTextures(), BodyRows(), -14, kGenericPost), Facing(Heading::Slot),
       Stepping(GenericChase)},
      {"Nightmare_Grimwarden", Model(kGrimwardenTextures, BodyRows(), 0, {}, GrimwardenFace),
       Facing(Heading::DirectionPlus, -90), Stepping(GrimwardenFace)},
      {"Nightmare_Fernwick", Model(BodyTextures(), BodyRows(), -14, kFernwickPost), Facing(Heading::Constant, 270),
       Stepping(FernwickRise)},
  }};
}

const CatchRule kCatch[] = {
    {false, false, false, false},  // Lissel never touches
    {true, true, true, false},     // Tamberlin
    {true, false, true, false},    // Wrenna
    {false, false, false, false},  // Castrel
    {false, false, true, true},    // Generic
    {false, false, false, false},  // Grimwarden never touches
    {false, false, false, false},  // Fernwick (invented: the least the scene needs)
};
static_assert(std::size(kCatch) == static_cast<size_t>(Enemy::Count));

}  // namespace

const EnemyKit& Kit(Enemy enemy) {
  static const std::array<EnemyKit, static_cast<size_t>(Enemy::Count)> kits = MakeKits();
  return kits[static_cast<size_t>(enemy)];
}

void EnemyCreate(Enemy enemy, CInstance* self) { boxmodel::Create(boxmodel::RunnerHost(), self, Kit(enemy).model); }
void EnemyStep(Enemy enemy, CInstance* self) { boxmodel::Step(boxmodel::RunnerHost(), self, Kit(enemy).step); }
void EnemyDraw(Enemy enemy, CInstance* self, CInstance* other) {
  boxmodel::Draw(boxmodel::RunnerHost(), self, other, Kit(enemy).draw);
}

const CatchRule& Catch(Enemy enemy) { return kCatch[static_cast<size_t>(enemy)]; }

void Touch(Enemy enemy, CInstance* self, CInstance* player) {
  const CatchRule& rule = Catch(enemy);
  if (rule.needsVisible && !game::Eq(game::Get(self, V::visible), 1)) return;
  // One scene at a time: a second touch, or a second enemy in the same step, finds it made.
  if (game::Exists(self, O::Death_Chat)) return;
  if (rule.endsTalk) game::SetSlot(self, S::talk, 0);
  if (rule.stops) game::Set(self, V::speed, 0);
  game::SetSlot(player, S::canmove, 0);
  if (rule.endsMusic) {
    game::Call(self, F::audio_stop_sound, {game::snd::bgm_quba});
    game::Call(self, F::audio_play_sound, {game::snd::snd_nightmareified, 10, 0});
    game::Create(0, 0, O::Death_Chat);
  } else {
    game::Create(0, 0, O::Death_Chat);
    game::Call(self, F::audio_play_sound, {game::snd::snd_nightmareified, 10, 0});
  }
  // Every instance's level texture turns to the Grimwarden's body. The list is taken once: instances
  // destroyed meanwhile are still in memory until the removal pass and are written all the same.
  SValue arg = CodeValue_Undefined();
  CodeValue_SetReal(&arg, game::bg::Grimwarden_Body);
  for (CInstance* i : game::Targets(kAllInstances, self)) {
    SValue texture = CodeValue_Undefined();
    GameLink_Call(game::FnId(F::background_get_texture), &texture, i, i, 1, &arg);
    if (SValue* slot = OwnValue(i, S::my_tex)) Value_Assign(slot, &texture, ARRAY_INDEX_NONE);
    Value_Free(&texture);
  }
}

void SideWall(CInstance* self) { game::Set(self, V::x, game::Get(self, V::xprevious)); }
void UpDownWall(CInstance* self) { game::Set(self, V::y, game::Get(self, V::yprevious)); }

void WrennaAlarm(CInstance* self) {
  if (Is(self, S::active, 1)) game::Set(self, V::speed, 0.75);
  WrennaArm(boxmodel::RunnerHost(), self);
}

void GrimwardenWalk(CInstance* self) { game::Set(self, V::speed, 1); }

}  // namespace enemies
