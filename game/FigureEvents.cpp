// The idle figures' events: each one call into the box-model kit with the figure's table and profile.
#include "game/BoxModel/Figures.h"
#include "game/GameCode.h"

using boxmodel::Figure;
using boxmodel::FigureCreate;
using boxmodel::FigureDraw;
using boxmodel::FigureStep;

void cvl_Object_Carmody_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Carmody, self); }
void cvl_Object_Carmody_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Carmody, self); }
void cvl_Object_Carmody_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Carmody, self, other); }
void cvl_Object_Quillamine_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Quillamine, self); }
void cvl_Object_Quillamine_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Quillamine, self); }
void cvl_Object_Quillamine_NPC_Draw_0(CInstance* self, CInstance* other) {
  FigureDraw(Figure::Quillamine, self, other);
}
void cvl_Object_Lissel_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Lissel, self); }
void cvl_Object_Lissel_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Lissel, self); }
void cvl_Object_Lissel_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Lissel, self, other); }
void cvl_Object_Nightmare_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Nightmare, self); }
void cvl_Object_Nightmare_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Nightmare, self); }
void cvl_Object_Nightmare_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Nightmare, self, other); }
void cvl_Object_Nightmare_Grimwarden_NPC_Create_0(CInstance* self, CInstance*) {
  FigureCreate(Figure::NightmareGrimwarden, self);
}
void cvl_Object_Nightmare_Grimwarden_NPC_Step_0(CInstance* self, CInstance*) {
  FigureStep(Figure::NightmareGrimwarden, self);
}
void cvl_Object_Nightmare_Grimwarden_NPC_Draw_0(CInstance* self, CInstance* other) {
  FigureDraw(Figure::NightmareGrimwarden, self, other);
}
void cvl_Object_Lissel_Nightmare_NPC_Create_0(CInstance* self, CInstance*) {
  FigureCreate(Figure::LisselNightmare, self);
}
void cvl_Object_Lissel_Nightmare_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::LisselNightmare, self); }
void cvl_Object_Lissel_Nightmare_NPC_Draw_0(CInstance* self, CInstance* other) {
  FigureDraw(Figure::LisselNightmare, self, other);
}
void cvl_Object_Fernwick_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Fernwick, self); }
void cvl_Object_Fernwick_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Fernwick, self); }
void cvl_Object_Fernwick_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Fernwick, self, other); }
void cvl_Object_Ashmane_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Ashmane, self); }
void cvl_Object_Ashmane_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Ashmane, self); }
void cvl_Object_Ashmane_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Ashmane, self, other); }
void cvl_Object_Tamberlin_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Tamberlin, self); }
void cvl_Object_Tamberlin_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Tamberlin, self); }
void cvl_Object_Tamberlin_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Tamberlin, self, other); }
void cvl_Object_Castrel_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Castrel, self); }
void cvl_Object_Castrel_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Castrel, self); }
void cvl_Object_Castrel_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Castrel, self, other); }
void cvl_Object_Wrenna_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Wrenna, self); }
void cvl_Object_Wrenna_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Wrenna, self); }
void cvl_Object_Wrenna_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Wrenna, self, other); }
void cvl_Object_Ombrisa_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Ombrisa, self); }
void cvl_Object_Ombrisa_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Ombrisa, self); }
void cvl_Object_Ombrisa_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Ombrisa, self, other); }
void cvl_Object_Umberlee_NPC_Create_0(CInstance* self, CInstance*) { FigureCreate(Figure::Umberlee, self); }
void cvl_Object_Umberlee_NPC_Step_0(CInstance* self, CInstance*) { FigureStep(Figure::Umberlee, self); }
void cvl_Object_Umberlee_NPC_Draw_0(CInstance* self, CInstance* other) { FigureDraw(Figure::Umberlee, self, other); }
