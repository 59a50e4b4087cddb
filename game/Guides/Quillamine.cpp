// The guide's forms: the road (Quillamine_1), the forest walk (Quillamine_Guidance), the hut
// (Quillamine_2) and the return from it (Quillamine_3). Each is the one model plus a little behaviour.
#include <array>

#include "game/BoxModel/Figures.h"
#include "game/GameCode.h"
#include "game/Guides/Guides.h"
#include "game/Runtime.h"

namespace guides {

using boxmodel::Own;
using boxmodel::Row;
using boxmodel::Store;
using namespace game;

namespace {

constexpr int32_t kRows = 27;

// The flank sigil as her story forms carry it: 1.5 a side, its front 0.05 proud of the body's face.
constexpr Row kSigil = {"fawnling flank sigil",
                        "quillamine/flank_sigil.png",
                        islot::tex_fawnling_flank_sigil,
                        {31, 3,        0, 0, 0,    -1,   1,   24,  0,   0, 0, 1, 0, 0, 1, 1,
                         0,  16777215, 1, 0, -2.3, 5.05, 1.5, 1.5, 1.5, 0, 0, 0, 0, 0, 0, 0}};

const std::array<Row, kRows>& Table() {
  static const std::array<Row, kRows> table = [] {
    std::array<Row, kRows> t{};
    const auto figure = boxmodel::Figures(boxmodel::Figure::Quillamine).model.rows;
    for (int32_t r = 0; r < kRows - 1; ++r) t[r] = figure[r];
    t[kRows - 1] = kSigil;
    return t;
  }();
  return table;
}

boxmodel::Profile WithModdir() {
  boxmodel::Profile p = boxmodel::Figures(boxmodel::Figure::Quillamine).draw;
  p.heading = boxmodel::Heading::Slot;
  p.headingSlot = islot::moddir;
  return p;
}

boxmodel::Host& Host() { return boxmodel::RunnerHost(); }

double Distance(CInstance* self, int32_t object) { return Call(self, fnref::distance_to_object, {object}); }

// Alarm `index` of the instance, through its id.
void SetAlarm(CInstance* self, int32_t index, double steps) {
  GameLink_SetTargetReal(static_cast<int32_t>(Get(self, varref::id)), VarId(varref::alarm), index, steps);
}

// At y 1376 or below the room's lower stretch her vertical speed is cleared (it is always 0 already).
void LimitRule(CInstance* self) {
  if (!Lt(Get(self, varref::y), 1376)) Set(self, varref::vspeed, 0);
}

const Store kRoadPost[] = {{Own(islot::move), 0}, {Own(islot::briartalk), 0}, {Own(islot::alreadyalarm), 0}};
const Store kGuidancePost[] = {{Own(islot::xmove), 0}, {Own(islot::ymove), 0}, {Own(islot::moddir), 0}};
const Store kHutPost[] = {{Own(islot::spawnedchat), 0}, {Own(islot::movedown), 0}, {Own(islot::moddir), 0}};
const Store kReturnPost[] = {{Own(islot::movedown), 1}, {Own(islot::moddir), 180}};

}  // namespace

std::span<const Row> QuillamineRows() { return Table(); }

boxmodel::ModelSpec QuillamineModel(std::span<const Store> post) {
  boxmodel::ModelSpec spec = boxmodel::Figures(boxmodel::Figure::Quillamine).model;
  spec.rows = Table();
  spec.post = post;
  spec.postHook = nullptr;
  return spec;
}

const boxmodel::Profile& RoadProfile() { return boxmodel::Figures(boxmodel::Figure::Quillamine).draw; }
const boxmodel::Profile& ModdirProfile() {
  static const boxmodel::Profile profile = WithModdir();
  return profile;
}
const boxmodel::StepProfile& QuillamineStep() { return boxmodel::Figures(boxmodel::Figure::Quillamine).step; }

}  // namespace guides

using namespace game;
using guides::Host;

namespace {

void CreateForm(CInstance* self, std::span<const boxmodel::Store> post) {
  boxmodel::Create(Host(), self, guides::QuillamineModel(post));
}
void AnimStep(CInstance* self) { boxmodel::Step(Host(), self, guides::QuillamineStep()); }

}  // namespace

// ---- The road ----------------------------------------------------------------------------------

void cvl_Object_Quillamine_1_Create_0(CInstance* self, CInstance*) { CreateForm(self, guides::kRoadPost); }

// Before the talk she walks north to the meeting line once the trigger sets `move`, turns to the
// player and counts down to the talk once; after it she leads north while the player keeps near.
void cvl_Object_Quillamine_1_Step_0(CInstance* self, CInstance*) {
  AnimStep(self);
  if (Eq(Slot(self, islot::briartalk), 0)) {
    if (Eq(Slot(self, islot::move), 1)) Set(self, varref::y, Get(self, varref::y) - 3);
    if (!Gt(Get(self, varref::y), guides::kRoadStop)) {
      Set(self, varref::direction, 90);
      SetSlot(self, islot::move, 0);
      if (Eq(Slot(self, islot::alreadyalarm), 0)) {
        guides::SetAlarm(self, 0, 30);
        SetSlot(self, islot::alreadyalarm, 1);
      }
    }
  } else if (Lt(guides::Distance(self, obj::obj_player), guides::kRoadLead)) {
    Set(self, varref::y, Get(self, varref::y) - 3);
  }
}

void cvl_Object_Quillamine_1_Alarm_0(CInstance*, CInstance*) { Create(0, 0, obj::Quillamine_1_Chat); }

void cvl_Object_Quillamine_1_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::RoadProfile());
}

// ---- The forest walk ---------------------------------------------------------------------------

void cvl_Object_Quillamine_Guidance_Create_0(CInstance* self, CInstance*) { CreateForm(self, guides::kGuidancePost); }

// The markers steer her; she walks her course while the player is near and, the first time in the
// game the player falls far behind, the achievement comes.
void cvl_Object_Quillamine_Guidance_Step_0(CInstance* self, CInstance*) {
  AnimStep(self);
  guides::LimitRule(self);
  if (Lt(guides::Distance(self, obj::obj_player), guides::kGuideWait)) {
    Set(self, varref::y, Get(self, varref::y) + Slot(self, islot::ymove));
    Set(self, varref::x, Get(self, varref::x) + Slot(self, islot::xmove));
  }
  if (Gt(guides::Distance(self, obj::obj_player), guides::kStayBehind) && Eq(Global(gslot::staybehind), 0)) {
    Create(224, 272, obj::Ach_Stay_Behind_Object);
    SetGlobal(gslot::staybehind, 1);
  }
}

void cvl_Object_Quillamine_Guidance_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::ModdirProfile());
}

// ---- The hut -----------------------------------------------------------------------------------

void cvl_Object_Quillamine_2_Create_0(CInstance* self, CInstance*) { CreateForm(self, guides::kHutPost); }

// She walks north until level with Ombrisa, then takes Ombrisa's y, opens the talk once and turns.
// With no Ombrisa the approach fails at once and her y stays where it is.
void cvl_Object_Quillamine_2_Step_0(CInstance* self, CInstance*) {
  AnimStep(self);
  guides::LimitRule(self);
  const bool ombrisa = Exists(self, obj::Ombrisa_1);
  if (ombrisa && !Lt(Get(self, varref::y), TargetGet(obj::Ombrisa_1, varref::y))) {
    Set(self, varref::y, Get(self, varref::y) - 3);
    return;
  }
  if (!Eq(Slot(self, islot::spawnedchat), 0)) return;
  if (ombrisa) Set(self, varref::y, TargetGet(obj::Ombrisa_1, varref::y));
  Create(0, 0, obj::Ombrisa_1_Chat);
  SetSlot(self, islot::spawnedchat, 1);
  SetSlot(self, islot::moddir, 270);
}

void cvl_Object_Quillamine_2_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::ModdirProfile());
}

// ---- The return from the hut -------------------------------------------------------------------

void cvl_Object_Quillamine_3_Create_0(CInstance* self, CInstance*) { CreateForm(self, guides::kReturnPost); }

// She walks south until level with the player, turns the player north and herself to face the
// player, and opens the talk after the hut. With no player she walks on.
void cvl_Object_Quillamine_3_Step_0(CInstance* self, CInstance*) {
  AnimStep(self);
  guides::LimitRule(self);
  if (!Eq(Slot(self, islot::movedown), 1)) return;
  Set(self, varref::y, Get(self, varref::y) + 3);
  if (!Exists(self, obj::obj_player)) return;
  if (Lt(Get(self, varref::y), TargetGet(obj::obj_player, varref::y))) return;
  Set(self, varref::y, TargetGet(obj::obj_player, varref::y));
  SetOnAll(self, obj::obj_player, varref::direction, 0);
  SetSlot(self, islot::movedown, 0);
  SetSlot(self, islot::moddir, 90);
  Create(0, 0, obj::Quillamine_After_Ombrisa_Chat);
}

void cvl_Object_Quillamine_3_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::ModdirProfile());
}
