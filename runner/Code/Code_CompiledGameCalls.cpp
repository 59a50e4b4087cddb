#include "runner/Code/Code_CompiledGameCalls.h"

#include "runner/Base/Base_Maths.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/File/File_Settings.h"

namespace {

double AsReal(const SValue& v) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: return v.val;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return 0.0;
  }
}

// Built-ins take at most this many arguments from compiled code.
constexpr int32_t kMaxArgs = 16;

}  // namespace

void GameLink_Call(int32_t id, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  Value_Free(result);
  *result = CodeValue_Undefined();
  if (id < 0 || id >= CodeFunction_Count() || argc < 0 || argc > kMaxArgs) return;
  const SBuiltinFunction& entry = CodeFunction_GetEntry(id);
  if (entry.function == nullptr) return;
  SValue padded[kMaxArgs];
  int32_t count = argc;
  if (entry.argCount > argc && entry.argCount <= kMaxArgs) {
    for (int32_t i = 0; i < argc; ++i) padded[i] = args[i];
    for (int32_t i = argc; i < entry.argCount; ++i) padded[i] = CodeValue_Undefined();
    args = padded;
    count = entry.argCount;
  }
  const int32_t outer = Code_State().currentBuiltin;
  Code_State().currentBuiltin = id;
  entry.function(result, self, other, count, args);
  Code_State().currentBuiltin = outer;
}

double GameLink_GetReal(CInstance* self, int32_t id) {
  const Code_Hooks& hooks = Code_State().hooks;
  SValue v = CodeValue_Undefined();
  if (hooks.getVariable == nullptr || !hooks.getVariable(self, id, ARRAY_INDEX_NONE, &v)) return 0.0;
  const double d = AsReal(v);
  Value_Free(&v);
  return d;
}

void GameLink_SetReal(CInstance* self, int32_t id, double value) {
  const Code_Hooks& hooks = Code_State().hooks;
  if (hooks.setVariable == nullptr) return;
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, value);
  hooks.setVariable(self, id, ARRAY_INDEX_NONE, &v);
  Value_Free(&v);
}

SValue* GameLink_Slots(CInstance* instance) {
  const Code_Hooks& hooks = Code_State().hooks;
  return instance != nullptr && hooks.slots != nullptr ? hooks.slots(instance) : nullptr;
}

namespace {

const Code_Hooks& Hooks() { return Code_State().hooks; }

}  // namespace

double GameLink_GetTargetReal(int32_t target, int32_t id, int32_t index) {
  SValue v = CodeValue_Undefined();
  if (Hooks().getFromTarget == nullptr || !Hooks().getFromTarget(target, id, index, &v)) return 0.0;
  const double d = AsReal(v);
  Value_Free(&v);
  return d;
}

void GameLink_SetTargetReal(int32_t target, int32_t id, int32_t index, double value) {
  if (Hooks().setOnTarget == nullptr) return;
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, value);
  Hooks().setOnTarget(target, id, index, &v);
  Value_Free(&v);
}

double GameLink_GetTargetSlot(int32_t target, int32_t slot) {
  SValue v = CodeValue_Undefined();
  if (Hooks().getSlotFromTarget == nullptr || slot < 0 || slot >= Code_GameInstanceSlotCount() ||
      !Hooks().getSlotFromTarget(target, slot, ARRAY_INDEX_NONE, &v)) {
    return 0.0;
  }
  const double d = AsReal(v);
  Value_Free(&v);
  return d;
}

CInstance* GameLink_FindById(int32_t id) { return Hooks().findById != nullptr ? Hooks().findById(id) : nullptr; }

int32_t GameLink_Create(float x, float y, int32_t object) {
  return Hooks().create != nullptr ? Hooks().create(x, y, object) : -1;
}

void GameLink_Destroy(CInstance* instance) {
  if (Hooks().destroy != nullptr && instance != nullptr) Hooks().destroy(instance);
}

bool GameLink_Exists(CInstance* self, CInstance* other, int32_t designator) {
  return Hooks().exists != nullptr && Hooks().exists(self, other, designator);
}

bool GameLink_KeyHeld(int32_t key) { return Hooks().keyHeld != nullptr && Hooks().keyHeld(key); }

void GameLink_DrawColour(uint32_t colour) {
  if (Hooks().drawColour != nullptr) Hooks().drawColour(colour);
}

void GameLink_DrawFont(int32_t font) {
  if (Hooks().drawFont != nullptr) Hooks().drawFont(font);
}

void GameLink_RoomGotoNext() {
  if (Hooks().roomGotoNext != nullptr) Hooks().roomGotoNext();
}

void GameLink_GameEnd() {
  if (Hooks().gameEnd != nullptr) Hooks().gameEnd();
}

void GameLink_Fullscreen(int32_t kind) {
  if (Hooks().fullscreen != nullptr) Hooks().fullscreen(kind);
}

int32_t GameLink_Targets(int32_t target, CInstance* self, CInstance* other, CInstance** out, int32_t capacity) {
  return Hooks().targets != nullptr ? Hooks().targets(target, self, other, out, capacity) : 0;
}

float GameLink_LengthdirX(float length, float direction) { return Math_LengthdirX(length, direction); }
float GameLink_LengthdirY(float length, float direction) { return Math_LengthdirY(length, direction); }
float GameLink_PointDirection(float x1, float y1, float x2, float y2) { return Math_PointDirection(x1, y1, x2, y2); }
float GameLink_PointDistance(float x1, float y1, float x2, float y2) { return BaseMath_PointDistance(x1, y1, x2, y2); }

double GameLink_Epsilon() { return Code_State().mathEpsilon; }

int64_t Code_GameSetHttpReplyLimit(int64_t bytes) {
  int64_t& held = Code_State().gameLink.httpReplyLimit;
  const int64_t previous = held;
  held = bytes > 0 ? bytes : 0;
  return previous;
}

int64_t Code_GameHttpReplyLimit() { return Code_State().gameLink.httpReplyLimit; }

bool GameLink_Setting(const char* env, const char* file, const char* key, std::string* value) {
  std::optional<std::string> found = File_ReadSetting(env, file, key);
  if (!found.has_value()) return false;
  *value = std::move(*found);
  return true;
}
