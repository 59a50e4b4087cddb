// The figures with the least behaviour: the guide in the clearing (Quillamine_4), the idle guide left
// after the fallen tree (Quillamine_Idle) and Briarbud leaving the forest (Briarbud_1). Their looks,
// and what carries Briarbud out, are ours.
#include "game/BoxModel/Figures.h"
#include "game/GameCode.h"
#include "game/Guides/Guides.h"
#include "game/Runtime.h"

using boxmodel::Builtin;
using boxmodel::Own;
using boxmodel::Store;
using namespace game;

namespace {

const Store kClearingPost[] = {{Builtin(varref::hspeed), -3}, {Own(islot::moddir), 90}, {Own(islot::metbriar), 0}};
// Ours: the idle guide keeps the walking guide's last facing, down the room.
const Store kIdlePost[] = {{Own(islot::moddir), 180}};

boxmodel::Host& Host() { return boxmodel::RunnerHost(); }

void CreateForm(CInstance* self, std::span<const Store> post) {
  boxmodel::Create(Host(), self, guides::QuillamineModel(post));
}
void AnimStep(CInstance* self) { boxmodel::Step(Host(), self, guides::QuillamineStep()); }

// Ours: Briarbud's look is Carmody's figure, facing the way it walks (the model's front is -y at 0).
boxmodel::Profile BriarbudProfile() {
  boxmodel::Profile p = boxmodel::Figures(boxmodel::Figure::Carmody).draw;
  p.heading = boxmodel::Heading::DirectionPlus;
  p.headingConstant = -90;
  return p;
}

}  // namespace

// ---- The clearing ------------------------------------------------------------------------------

// Her look is ours: the guide's model, turned by `moddir`.
void cvl_Object_Quillamine_4_Create_0(CInstance* self, CInstance*) { CreateForm(self, kClearingPost); }

// She walks west until the player is near, stops and opens the talk once.
void cvl_Object_Quillamine_4_Step_0(CInstance* self, CInstance*) {
  AnimStep(self);
  if (Lt(Call(self, fnref::distance_to_object, {obj::obj_player}), 32) && Eq(Slot(self, islot::metbriar), 0)) {
    Set(self, varref::hspeed, 0);
    SetSlot(self, islot::metbriar, 1);
    Create(0, 0, obj::Quillamine_3_Chat);
  }
}

void cvl_Object_Quillamine_4_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::ModdirProfile());
}

// ---- The idle guide ----------------------------------------------------------------------------

// Her look and step are ours: the guide's model standing still, facing down the room.
void cvl_Object_Quillamine_Idle_Create_0(CInstance* self, CInstance*) { CreateForm(self, kIdlePost); }
void cvl_Object_Quillamine_Idle_Step_0(CInstance* self, CInstance*) { AnimStep(self); }
void cvl_Object_Quillamine_Idle_Draw_0(CInstance* self, CInstance* other) {
  boxmodel::Draw(Host(), self, other, guides::ModdirProfile());
}

// The talk key: the narrator's aside, never two at once.
void cvl_Object_Quillamine_Idle_Other_10(CInstance* self, CInstance*) {
  if (Exists(self, obj::Briarbud_Quillamine_Ignore)) return;
  SetSlotOnAll(self, obj::obj_player, islot::canmove, 0);
  Create(0, 0, obj::Briarbud_Quillamine_Ignore);
}

// ---- The departure -----------------------------------------------------------------------------

// Ours: Briarbud walks south out of the clearing at 2 a step, in Carmody's figure.
void cvl_Object_Briarbud_1_Create_0(CInstance* self, CInstance*) {
  boxmodel::FigureCreate(boxmodel::Figure::Carmody, self);
  Set(self, varref::vspeed, 2);
}
void cvl_Object_Briarbud_1_Step_0(CInstance* self, CInstance*) {
  boxmodel::FigureStep(boxmodel::Figure::Carmody, self);
}
void cvl_Object_Briarbud_1_Draw_0(CInstance* self, CInstance* other) {
  static const boxmodel::Profile profile = BriarbudProfile();
  boxmodel::Draw(Host(), self, other, profile);
}

// Out past the south edge: the last talk once, and Briarbud is gone from view.
void cvl_Object_Briarbud_1_Other_0(CInstance* self, CInstance*) {
  if (Lt(Get(self, varref::y), 512)) return;
  if (Eq(Slot(self, islot::didspawn), 0)) {
    Create(0, 0, obj::Carmody_3_Chat);
    SetSlot(self, islot::didspawn, 1);
  }
  Set(self, varref::visible, 0);
}
