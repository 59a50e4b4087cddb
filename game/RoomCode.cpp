// The rooms' creation code (music and once-only achievements) and their placed instances' creation
// code (portals' destinations and arrival points, facings, scene holds and small shifts).
#include "game/Award.h"
#include "game/GameCode.h"
#include "game/Runtime.h"
#include "game/Start.h"

using namespace game;

namespace {

void Music(CInstance* self, int32_t sound) {
  if (!Truth(Call(self, fnref::audio_is_playing, {static_cast<double>(sound)}))) {
    Call(self, fnref::audio_play_sound, {static_cast<double>(sound), 10, 1});
  }
}

void Stop(CInstance* self, int32_t sound) {
  if (Truth(Call(self, fnref::audio_is_playing, {static_cast<double>(sound)}))) {
    Call(self, fnref::audio_stop_sound, {static_cast<double>(sound)});
  }
}

void Portal(CInstance* self, double room, double sx, double sy) {
  SetSlot(self, islot::roomto, room);
  SetSlot(self, islot::sx, sx);
  SetSlot(self, islot::sy, sy);
}

void Face(CInstance* self, double direction) { Set(self, varref::direction, direction); }
void Shift(CInstance* self, double dx, double dy) {
  Set(self, varref::y, Get(self, varref::y) + dy);
  Set(self, varref::x, Get(self, varref::x) + dx);
}
void Watch(CInstance* self, int32_t object) {
  SetSlot(self, islot::watch, 1);
  SetSlot(self, islot::watchobj, object);
}

}  // namespace

// ---- Room creation code ---------------------------------------------------------------------------
// A restart (R) skips the game's start: the player would stand at the road's arrival point, outside
// this room, so the room puts it where the game began.
void cvl_Room_Test_Level_Create(CInstance* self, CInstance*) {
  Music(self, snd::bgm_quba);
  PlacePlayersAtStart(self);
}
void cvl_Room_Road_To_Gloamwood_Create(CInstance* self, CInstance*) { Music(self, snd::bgm_quba); }
void cvl_Room_Gloamwood_Forest_Create(CInstance* self, CInstance*) { Music(self, snd::bgm_quba); }
void cvl_Room_Ombrisa_Chat_Create(CInstance* self, CInstance*) { Music(self, snd::bgm_quba); }
void cvl_Room_Gloamwood_Forest_Post_Ombrisa_Create(CInstance* self, CInstance*) { Music(self, snd::bgm_quba); }
void cvl_Room_Deep_Gloamwood_Forest_Create(CInstance* self, CInstance*) { Music(self, snd::bgm_quba); }
void cvl_Room_Castrel_House_Create(CInstance* self, CInstance*) {
  Stop(self, snd::bgm_quba);
  Music(self, snd::Town_Melody);
}
void cvl_Room_Abandoned_House_Create(CInstance* self, CInstance*) {
  Stop(self, snd::bgm_quba);
  Music(self, snd::Town_Melody);
}
void cvl_Room_Brightmere_Create(CInstance* self, CInstance*) {
  Stop(self, snd::bgm_quba);
  Music(self, snd::Town_Melody);
  AwardOnce(gslot::hamletofsmallbeginnings, obj::Ach_Hamlet_Of_Small_Beginnings_Object);
}
void cvl_Room_Evil_Brightmere_Create(CInstance* self, CInstance*) {
  Stop(self, snd::bgm_quba);
  Stop(self, snd::Town_Melody);
  Music(self, snd::Pasta_Town);
}
void cvl_Room_Evil_Gloamwood_Create(CInstance* self, CInstance*) {
  Stop(self, snd::bgm_quba);
  Stop(self, snd::Town_Melody);
  Music(self, snd::Pasta_Town);
  // The checkpoint for the evil forest's own restart.
  SetGlobal(gslot::checkpointroom, Get(self, varref::room));
}
void cvl_Room_Secret_House_Create(CInstance*, CInstance*) {
  AwardOnce(gslot::thekitlingfromhome, obj::Ach_The_Kitling_From_Home_Object);
}
void cvl_Room_Quillamine_Save_Briarbud_Create(CInstance* self, CInstance*) {
  Call(self, fnref::audio_stop_all);
  AwardOnce(gslot::theglowfromabove, obj::Ach_The_Glow_From_Above_Object);
}

// ---- Instance creation code -----------------------------------------------------------------------
// Test_Level: the three characters face their own ways.
void cvl_RoomCC_Test_Level_593_Create(CInstance* self, CInstance*) { Face(self, 90); }
void cvl_RoomCC_Test_Level_594_Create(CInstance* self, CInstance*) { Face(self, 180); }
void cvl_RoomCC_Test_Level_595_Create(CInstance* self, CInstance*) { Face(self, 270); }

void cvl_RoomCC_Road_To_Gloamwood_597_Create(CInstance* self, CInstance*) { Portal(self, 2, 448, 5008); }
void cvl_RoomCC_Road_To_Gloamwood_598_Create(CInstance* self, CInstance*) { Portal(self, 2, 448, 5008); }
void cvl_RoomCC_Road_To_Gloamwood_599_Create(CInstance* self, CInstance*) { Portal(self, 2, 448, 5008); }
void cvl_RoomCC_Road_To_Gloamwood_600_Create(CInstance* self, CInstance*) { Portal(self, 2, 448, 5008); }
void cvl_RoomCC_Road_To_Gloamwood_601_Create(CInstance* self, CInstance*) { Shift(self, -1, 16); }

void cvl_RoomCC_Gloamwood_Forest_604_Create(CInstance* self, CInstance*) { Face(self, 90); }
void cvl_RoomCC_Gloamwood_Forest_605_Create(CInstance* self, CInstance*) { Portal(self, 3, 64, 224); }

void cvl_RoomCC_Ombrisa_Chat_607_Create(CInstance* self, CInstance*) { Watch(self, obj::Quillamine_2); }
void cvl_RoomCC_Ombrisa_Chat_608_Create(CInstance* self, CInstance*) {
  SetSlot(self, islot::canmove, 0);
  Face(self, 90);
}

void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_611_Create(CInstance* self, CInstance*) { Portal(self, 5, 5728, 1728); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_612_Create(CInstance* self, CInstance*) { Portal(self, 5, 5728, 1728); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_613_Create(CInstance* self, CInstance*) { Face(self, 270); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_614_Create(CInstance* self, CInstance*) {
  SetSlot(self, islot::moddir, 180);
}
// Eight invisible barriers.
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_615_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_616_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_617_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_618_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_619_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_620_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_621_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }
void cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_622_Create(CInstance* self, CInstance*) { Set(self, varref::visible, 0); }

void cvl_RoomCC_Deep_Gloamwood_Forest_625_Create(CInstance* self, CInstance*) { Portal(self, 8, 1888, 3360); }
void cvl_RoomCC_Deep_Gloamwood_Forest_626_Create(CInstance* self, CInstance*) { Portal(self, 8, 1888, 3360); }
void cvl_RoomCC_Deep_Gloamwood_Forest_627_Create(CInstance* self, CInstance*) { Face(self, 180); }

void cvl_RoomCC_Castrel_House_629_Create(CInstance* self, CInstance*) {
  Set(self, varref::x, Get(self, varref::x) - 16);
  Face(self, 90);
}
void cvl_RoomCC_Castrel_House_630_Create(CInstance* self, CInstance*) { Portal(self, 8, 1888, 2400); }

void cvl_RoomCC_Abandoned_House_632_Create(CInstance* self, CInstance*) { Face(self, 90); }
// After the discovery the house leads into the evil town, on every later visit too.
void cvl_RoomCC_Abandoned_House_633_Create(CInstance* self, CInstance*) {
  Portal(self, Eq(Global(gslot::pastaon), 1) ? 9 : 8, 2400, 160);
}

void cvl_RoomCC_Brightmere_635_Create(CInstance* self, CInstance*) {
  Portal(self, 6, 320, 704);
  Set(self, varref::y, Get(self, varref::y) - 2);
}
void cvl_RoomCC_Brightmere_636_Create(CInstance* self, CInstance*) {
  Portal(self, 6, 320, 704);
  Set(self, varref::y, Get(self, varref::y) - 2);
}
void cvl_RoomCC_Brightmere_637_Create(CInstance* self, CInstance*) {
  Portal(self, 7, 272, 368);
  Set(self, varref::y, Get(self, varref::y) - 2);
}
void cvl_RoomCC_Brightmere_638_Create(CInstance* self, CInstance*) {
  Portal(self, 7, 272, 368);
  Set(self, varref::y, Get(self, varref::y) - 2);
}
void cvl_RoomCC_Brightmere_639_Create(CInstance* self, CInstance*) { Face(self, 90); }
void cvl_RoomCC_Brightmere_640_Create(CInstance* self, CInstance*) {
  if (Eq(Global(gslot::enteredbright), 1)) GameLink_Destroy(self);
}
void cvl_RoomCC_Brightmere_641_Create(CInstance* self, CInstance*) {
  Shift(self, 16, 1);
  if (Eq(Global(gslot::enteredbright), 1)) GameLink_Destroy(self);
}
void cvl_RoomCC_Brightmere_642_Create(CInstance* self, CInstance*) { Set(self, varref::x, Get(self, varref::x) + 4); }

void cvl_RoomCC_Evil_Brightmere_644_Create(CInstance* self, CInstance*) { Portal(self, 10, 608, 32); }
void cvl_RoomCC_Evil_Brightmere_645_Create(CInstance* self, CInstance*) { Portal(self, 10, 608, 32); }
void cvl_RoomCC_Evil_Brightmere_646_Create(CInstance* self, CInstance*) { Face(self, 270); }
void cvl_RoomCC_Evil_Brightmere_647_Create(CInstance* self, CInstance*) { Portal(self, 11, 304, 752); }
void cvl_RoomCC_Evil_Brightmere_648_Create(CInstance* self, CInstance*) { Portal(self, 11, 304, 752); }

void cvl_RoomCC_Evil_Gloamwood_650_Create(CInstance* self, CInstance*) { Face(self, 270); }
void cvl_RoomCC_Evil_Gloamwood_651_Create(CInstance* self, CInstance*) { Shift(self, -16, -3); }

void cvl_RoomCC_Secret_House_653_Create(CInstance* self, CInstance*) { Face(self, 90); }
void cvl_RoomCC_Secret_House_654_Create(CInstance* self, CInstance*) { Portal(self, 9, 1888, 2400); }

void cvl_RoomCC_Quillamine_Save_Briarbud_657_Create(CInstance* self, CInstance*) { SetSlot(self, islot::canmove, 0); }
void cvl_RoomCC_Quillamine_Save_Briarbud_658_Create(CInstance* self, CInstance*) { Watch(self, obj::Quillamine_4); }
void cvl_RoomCC_Quillamine_Save_Briarbud_659_Create(CInstance* self, CInstance*) { Portal(self, 13, 512, 32); }

void cvl_RoomCC_Leave_Gloamwood_660_Create(CInstance* self, CInstance*) {
  SetSlot(self, islot::canmove, 0);
  Set(self, varref::visible, 0);
}
void cvl_RoomCC_Leave_Gloamwood_661_Create(CInstance* self, CInstance*) { Watch(self, obj::Briarbud_1); }
