#include "runner/GameLink/GameLink_Calls.h"

#include "runner/Base/Base_Maths.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_RunState.h"
#include "runner/File/File_Settings.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/IO/IO_Checks.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Activation.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Text/Text_Draw.h"
#include "runner/VM/VM_Exec.h"
#include "runner/Variable/Variable_Main.h"

namespace {

double AsReal(const SValue& v) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: return v.val;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return 0.0;
  }
}

// A read's value as a real; 0 for a failed read.
double ReadReal(bool read, SValue* v) {
  const double d = read ? AsReal(*v) : 0.0;
  Value_Free(v);
  return d;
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
  SValue v = CodeValue_Undefined();
  return ReadReal(Variable_GetValue(self, id, ARRAY_INDEX_NONE, &v), &v);
}

void GameLink_SetReal(CInstance* self, int32_t id, double value) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, value);
  Variable_SetValue(self, id, ARRAY_INDEX_NONE, &v);
  Value_Free(&v);
}

SValue* GameLink_Slots(CInstance* instance) { return instance != nullptr ? instance->slots : nullptr; }

double GameLink_GetTargetReal(int32_t target, int32_t id, int32_t index) {
  SValue v = CodeValue_Undefined();
  return ReadReal(Variable_GetFromTarget(target, id, index, &v), &v);
}

void GameLink_SetTargetReal(int32_t target, int32_t id, int32_t index, double value) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, value);
  Variable_SetOnTarget(target, id, index, &v);
  Value_Free(&v);
}

double GameLink_GetTargetSlot(int32_t target, int32_t slot) {
  if (slot < 0 || slot >= Code_GameInstanceSlotCount()) return 0.0;
  SValue v = CodeValue_Undefined();
  return ReadReal(Variable_GetSlotFromTarget(target, slot, ARRAY_INDEX_NONE, &v), &v);
}

CInstance* GameLink_FindById(int32_t id) { return Instance_FindById(id); }

int32_t GameLink_Create(float x, float y, int32_t object) { return Instance_CreateAt(x, y, object); }

void GameLink_Destroy(CInstance* instance) {
  if (instance != nullptr) Instance_Destroy(instance);
}

bool GameLink_Exists(CInstance* self, CInstance* other, int32_t designator) {
  return Instance_Exists(self, other, designator);
}

bool GameLink_KeyHeld(int32_t key) { return Keyboard_CheckEntry(key); }

void GameLink_DrawColour(uint32_t colour) { Draw_SetColour(colour); }

void GameLink_DrawFont(int32_t font) { Text_SetFont(font); }

void GameLink_RoomGotoNext() { Room_GotoNextEntry(); }

void GameLink_GameEnd() { Game_RequestEnd(); }

void GameLink_Fullscreen(int32_t kind) { Action_Fullscreen(kind); }

// Walked as the `with` statement walks them.
int32_t GameLink_Targets(int32_t target, CInstance* self, CInstance* other, CInstance** out, int32_t capacity) {
  SWithIterator it;
  int32_t n = 0;
  if (VM_WithBegin(&it, &self, &other, target) > 0) {
    do {
      if (n < capacity) out[n] = self;
      ++n;
    } while (VM_WithNext(&it, &self));
  }
  VM_WithEnd(&it, &self, &other);
  return n;
}

float GameLink_LengthdirX(float length, float direction) { return Math_LengthdirX(length, direction); }
float GameLink_LengthdirY(float length, float direction) { return Math_LengthdirY(length, direction); }
float GameLink_PointDirection(float x1, float y1, float x2, float y2) { return Math_PointDirection(x1, y1, x2, y2); }
float GameLink_PointDistance(float x1, float y1, float x2, float y2) { return BaseMath_PointDistance(x1, y1, x2, y2); }

double GameLink_Epsilon() { return Code_State().mathEpsilon; }

bool GameLink_Setting(const char* env, const char* file, const char* key, std::string* value) {
  std::optional<std::string> found = File_ReadSetting(env, file, key);
  if (!found.has_value()) return false;
  *value = std::move(*found);
  return true;
}

int32_t GameLink_AskText(const char* prompt, const char* defaultText) {
  return Run_DialogQueue(DIALOG_INPUT, Run_InteractionHashToNewline(prompt != nullptr ? prompt : "").c_str(),
                         Run_InteractionHashToNewline(defaultText != nullptr ? defaultText : "").c_str());
}
