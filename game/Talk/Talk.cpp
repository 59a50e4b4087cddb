#include "game/Talk/Talk.h"

#include <cstring>

#include "game/Runtime.h"

namespace game::talk {

namespace {

constexpr double kStep = 0.5;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kHouseRoom = rm::Castrel_House;

SValue* SlotsOf(CInstance* self) { return GameLink_Slots(self); }

// `a` >= `b` as compiled code compares values: reals within the tolerance, texts byte-wise, values
// of different kinds never.
bool AtLeast(const SValue& a, const SValue& b) {
  if (CodeValue_Kind(&a) != CodeValue_Kind(&b)) return false;
  if (CodeValue_Kind(&a) == VALUE_REAL) return a.val - b.val >= -GameLink_Epsilon();
  if (CodeValue_Kind(&a) == VALUE_STRING && a.str != nullptr && b.str != nullptr) return std::strcmp(a.str, b.str) >= 0;
  return false;
}

bool Playing(CInstance* self, int32_t sound) { return Truth(Call(self, fnref::audio_is_playing, {sound})); }

void Play(CInstance* self, int32_t clip) {
  if (clip >= 0) Call(self, fnref::audio_play_sound, {clip, 10, 0});
}

void SetText(CInstance* self, const char* text) {
  if (SValue* slots = SlotsOf(self)) CodeValue_SetString(&slots[islot::text], text);
}

void Stop(CInstance* self, const Chat& chat, int32_t part) {
  int32_t sound = chat.lines[part - 1].clip;
  bool always = false;
  for (const StopRule& r : chat.stops) {
    if (r.part == part) sound = r.sound, always = r.always;
  }
  if (sound < 0) return;
  if (always || Playing(self, sound)) Call(self, fnref::audio_stop_sound, {sound});
}

void ShowLine(CInstance* self, const Chat& chat, int32_t part) {
  const lines::Line& l = chat.lines[part];
  SetText(self, l.text);
  Stop(self, chat, part);
  Play(self, l.clip);
  if (l.avatar >= 0) SetSlot(self, islot::avatar, l.avatar);
  SetSlot(self, islot::totallength, l.length);
  if (chat.line != nullptr) chat.line(self, part);
}

// The player's view again for whatever is drawn after the box.
void RestoreView(CInstance* self, Form form) {
  if (!Exists(self, obj::parent_camera)) return;
  const bool house = Eq(Get(self, varref::room), kHouseRoom);
  const double raise = form == Form::kFirst && house ? 25 : 0;
  const double up = form == Form::kSecond && house ? 99999 : 1;
  for (CInstance* p : Targets(obj::parent_camera, self)) {
    const double px = Get(p, varref::x), py = Get(p, varref::y), dir = Get(p, varref::direction);
    const double z = Slot(p, islot::z), zdelta = Slot(p, islot::zdelta), ztilt = Slot(p, islot::ztilt);
    const double eyeX = TargetGet(obj::obj_camera, varref::x), eyeY = TargetGet(obj::obj_camera, varref::y);
    Call(p, fnref::d3d_set_projection_ext,
         {eyeX, eyeY, z + raise + zdelta, px + LengthdirX(10, dir), py + LengthdirY(10, dir),
          z + LengthdirY(10, ztilt) + zdelta, 0, 0, up, 75, 1.76, 1, 1000});
    SetGlobal(gslot::cameradirection, dir - 90);
  }
}

// draw_text(36, 4, string_copy(text, 1, count)).
void DrawTyped(CInstance* self, SValue* slots) {
  SValue args[3] = {CodeValue_Undefined(), CodeValue_Undefined(), CodeValue_Undefined()};
  Value_Copy(&args[0], &slots[islot::text]);
  CodeValue_SetReal(&args[1], 1);
  Value_Copy(&args[2], &slots[islot::count]);
  SValue shown = CodeValue_Undefined();
  GameLink_Call(FnId(fnref::string_copy), &shown, self, self, 3, args);
  for (SValue& a : args) Value_Free(&a);
  SValue draw[3] = {CodeValue_Undefined(), CodeValue_Undefined(), CodeValue_Undefined()};
  CodeValue_SetReal(&draw[0], 36);
  CodeValue_SetReal(&draw[1], 4);
  draw[2] = shown;
  SValue result = CodeValue_Undefined();
  GameLink_Call(FnId(fnref::draw_text), &result, self, self, 3, draw);
  for (SValue& a : draw) Value_Free(&a);
  Value_Free(&result);
}

}  // namespace

int32_t Start(CInstance* self, int32_t chat, uint32_t flags) {
  if ((flags & kOnlyOne) != 0 && Exists(self, chat)) return -1;
  if ((flags & kStopPlayer) != 0) SetSlotOnAll(self, obj::obj_player, islot::canmove, 0);
  return game::Create(0, 0, chat);
}

void Create(CInstance* self, const Chat& chat) {
  if (chat.lines.empty()) return;
  const lines::Line& l = chat.lines[0];
  SetText(self, l.text);
  Play(self, l.clip);
  SetSlot(self, islot::count, 0);
  SetSlot(self, islot::part, 0);
  SetSlot(self, islot::totallength, l.length);
  SetSlot(self, islot::avatar, l.avatar);
  if (chat.create != nullptr) chat.create(self);
}

void Draw(CInstance* self, const Chat& chat) {
  SValue* slots = SlotsOf(self);
  if (slots == nullptr) return;
  if (chat.drawOnlyVisible && !Eq(Get(self, varref::visible), 1)) return;
  Call(self, fnref::d3d_set_projection_ortho, {0, 0, 480, 272, 0});
  Call(self, fnref::draw_set_alpha, {1});
  if (chat.form == Form::kSecond) {
    GameLink_DrawFont(0);
  } else {
    GameLink_DrawColour(static_cast<uint32_t>(chat.colourOf != nullptr ? chat.colourOf(self) : chat.colour));
    GameLink_DrawFont(chat.font);
  }
  AddTo(&slots[islot::count], chat.stepOf != nullptr ? chat.stepOf(self) : kStep);
  Call(self, fnref::draw_sprite, {Get(self, varref::sprite_index), 0, 0, 0});
  Call(self, fnref::draw_sprite, {Slot(self, islot::avatar), 0, 2, 2});
  if (chat.form == Form::kSecond) GameLink_DrawColour(0);
  DrawTyped(self, slots);
  if (chat.form == Form::kSecond) {
    GameLink_DrawColour(kWhite);
    RestoreView(self, chat.form);
  } else {
    RestoreView(self, chat.form);
    GameLink_DrawColour(kWhite);
  }
}

void Space(CInstance* self, const Chat& chat) {
  SValue* slots = SlotsOf(self);
  if (slots == nullptr) return;
  if (!AtLeast(slots[islot::count], slots[islot::totallength])) {
    Value_Copy(&slots[islot::count], &slots[islot::totallength]);
    return;
  }
  AddTo(&slots[islot::part], 1);
  SetSlot(self, islot::count, 0);
  const double part = Slot(self, islot::part);
  const int32_t n = static_cast<int32_t>(chat.lines.size());
  for (int32_t k = 1; k < n; ++k) {
    if (Eq(part, k)) {
      ShowLine(self, chat, k);
      return;
    }
  }
  if (Eq(part, n) && chat.end != nullptr) chat.end(self);
}

std::span<const lines::Line> LinesOf(int32_t object) {
  const lines::Line* first = nullptr;
  size_t count = 0;
  for (const lines::Line& l : lines::kLines) {
    if (l.chat != object) continue;
    if (first == nullptr) first = &l;
    // The table keeps each conversation's lines together, in part order.
    if (&l != first + count || l.part != static_cast<int32_t>(count)) return {};
    ++count;
  }
  return first != nullptr ? std::span<const lines::Line>(first, count) : std::span<const lines::Line>();
}

}  // namespace game::talk
