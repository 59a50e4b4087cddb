#include "runner/Debug/Debug_Blocks.h"

#include <algorithm>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_Value.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_State.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/Variable/Variable_Main.h"

// Defined below, used before.
uint64_t Debugger_ArrayHandle(SValueArray* array);

namespace {

constexpr uint32_t kMissing = 0xFFFFFFFFu;

uint32_t IdOf(const CInstance* instance) { return instance != nullptr ? static_cast<uint32_t>(instance->id) : 0; }

// The list's ids in bucket order. The list keeps its buckets to itself; its saved form walks them in
// that order and names each variable, which maps back to the id.
std::vector<int32_t> ListIds(const CVariableList* list) {
  std::vector<int32_t> ids;
  if (list == nullptr || list->Count() == 0) return ids;
  IBuffer saved(0, eBuffer_Grow, 1);
  list->Save(&saved);
  saved.Seek(0, 0);
  int32_t count = 0;
  if (!Code_Variable_ReadInt32(&saved, &count)) return ids;
  for (int32_t i = 0; i < count; ++i) {
    char* name = saved.ReadString();
    SValue skip = CodeValue_Undefined();
    const bool read = Value_ReadFromBuffer(&skip, &saved);
    Value_Free(&skip);
    const int32_t id = name != nullptr ? Code_Variable_FindUser(name) : -1;
    if (name != nullptr) MEM_FREE(name);
    if (!read) break;
    if (id >= 0 && list->Find(id) != nullptr) ids.push_back(id);
  }
  return ids;
}

void WriteSpriteSize(CDebugWriter* w, const CInstance* in) {
  SInstanceSpriteInfo info;
  if (in->sprite_index < 0 || !Instance_GetSpriteInfo(in->sprite_index, &info)) {
    for (int i = 0; i < 4; ++i) w->F32(0.0f);
    return;
  }
  w->F32(static_cast<float>(info.width) * in->image_xscale);
  w->F32(static_cast<float>(info.height) * in->image_yscale);
  w->F32(static_cast<float>(info.originX) * in->image_xscale);
  w->F32(static_cast<float>(info.originY) * in->image_yscale);
}

// The body's fields; without a body (or where a field needs the room's world) zeros in their types.
void WritePhysics(CDebugWriter* w, CInstance* in) {
  const auto get = [in](int32_t which) {
    double v = 0.0;
    return Physics_GetVariable(in, which, 0, &v) ? v : 0.0;
  };
  const auto u32 = [&](int32_t which) { w->U32(static_cast<uint32_t>(get(which))); };
  const auto f32 = [&](int32_t which) { w->F32(static_cast<float>(get(which))); };
  u32(PHY_ACTIVE);
  u32(PHY_FIXED_ROTATION);
  for (int32_t which : {PHY_ANGULAR_VELOCITY, PHY_LINEAR_VELOCITY_X, PHY_LINEAR_VELOCITY_Y, PHY_SPEED_X, PHY_SPEED_Y,
                        PHY_POSITION_X, PHY_POSITION_Y, PHY_ROTATION}) {
    f32(which);
  }
  u32(PHY_BULLET);
  f32(PHY_COM_X);
  f32(PHY_COM_Y);
  u32(PHY_DYNAMIC);
  u32(PHY_KINEMATIC);
  f32(PHY_INERTIA);
  f32(PHY_MASS);
  u32(PHY_SLEEPING);
}

}  // namespace

void VM_DebugWriteValue(CDebugWriter* w, const SValue* v) {
  w->U32(v->kind);
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: w->F64(v->val); break;
    case VALUE_STRING: w->String(v->str); break;
    case VALUE_ARRAY: w->U64(Debugger_ArrayHandle(v->arr)); break;
    // A pointer is an address of this process: the debugger gets nothing it could use as one.
    case VALUE_PTR: w->U64(0); break;
    case VALUE_INT64: w->U64(static_cast<uint64_t>(v->v64)); break;
    case VALUE_INT32: w->S32(v->v32); break;
    default: break;
  }
}

void Debug_WriteVariableList(CDebugWriter* w, const CVariableList* list) {
  const size_t countAt = w->Position();
  w->U32(0);
  uint32_t n = 0;
  for (int32_t id : ListIds(list)) {
    const SVariableNode* node = list->Find(id);
    w->U32(static_cast<uint32_t>(id));
    VM_DebugWriteValue(w, &node->value);
    ++n;
  }
  w->PatchU32(countAt, n);
}

void VM_DebugWriteInstance(CDebugWriter* w, CInstance* in) {
  w->U32(static_cast<uint32_t>(in->id));
  w->U32(static_cast<uint32_t>(in->object_index));
  for (float f : {in->x, in->y, in->direction, in->friction, in->gravity, in->gravity_direction, in->hspeed, in->vspeed,
                  in->speed, in->xprevious, in->yprevious}) {
    w->F32(f);
  }
  w->U32(static_cast<uint32_t>(in->sprite_index));
  w->F32(in->image_alpha);
  w->F32(in->image_angle);
  w->U32(in->image_blend);
  w->F32(in->image_index);
  w->U32(static_cast<uint32_t>(in->GetImageNumber()));
  w->F32(in->image_speed);
  w->F32(in->image_xscale);
  w->F32(in->image_yscale);
  for (int32_t i = 0; i < INSTANCE_ALARM_COUNT; ++i) w->U32(static_cast<uint32_t>(in->alarm[i]));
  w->U32(static_cast<uint32_t>(in->path_index));
  w->F32(in->path_position);
  w->F32(in->path_positionprevious);
  w->U32(static_cast<uint32_t>(in->path_endaction));
  w->F32(in->path_scale);
  w->F32(in->path_speed);
  w->F32(in->path_orientation);
  w->F32(in->xstart);
  w->F32(in->ystart);
  w->U32(in->persistent);
  w->F32(in->depth);
  w->U32(in->visible);
  w->S32(in->mask_index);
  w->U32(in->solid);
  in->UpdateBoundingBox();
  w->S32(in->bbox_top);
  w->S32(in->bbox_bottom);
  w->S32(in->bbox_left);
  w->S32(in->bbox_right);
  WriteSpriteSize(w, in);
  WritePhysics(w, in);
  w->U32(static_cast<uint32_t>(in->timeline_index));
  w->U32(in->timeline_running);
  w->F32(in->timeline_speed);
  w->F32(in->timeline_position);
  w->U32(in->timeline_loop);
  Debug_WriteVariableList(w, in->variables);
}

void Debug_WriteCallStack(CDebugWriter* w, const VMFrame* f) {
  const SCodeState& codeState = Code_State();
  const int32_t count = codeState.argumentCount;
  const int32_t argc = count < 0 ? 0 : (count > kArgumentSlots ? kArgumentSlots : count);
  w->U32(static_cast<uint32_t>(argc));
  for (int32_t i = 0; i < argc; ++i) VM_DebugWriteValue(w, &codeState.arguments[i]);
  const size_t countAt = w->Position();
  w->U32(0);
  uint32_t n = 0;
  const uint8_t* record = f->levelBase;
  for (int32_t level = 1, depth = f->Depth(); level <= depth; ++level) {
    const VMCallRecord rec = VM_Load<VMCallRecord>(record);
    w->U64(VM_DebuggerIdOfBlock(rec.callerCode.codeBlock));
    w->U32(static_cast<uint32_t>(rec.pc()));
    w->U32(IdOf(rec.self));
    w->U32(IdOf(rec.other));
    const int32_t count = rec.caller.argumentCount;
    const int32_t saved = count < 0 ? 0 : (count > kArgumentSlots ? kArgumentSlots : count);
    w->U32(static_cast<uint32_t>(saved));
    const SValue* callerArguments = f->CallerArguments(record);
    for (int32_t i = 0; i < saved; ++i) VM_DebugWriteValue(w, &callerArguments[i]);
    Debug_WriteVariableList(w, rec.locals);
    ++n;
    record += rec.callerBaseOffset;
  }
  w->PatchU32(countAt, n);
}

void Debug_WriteDsCounts(CDebugWriter* w) {
  w->U32(static_cast<uint32_t>(DS_Lists().count));
  w->U32(static_cast<uint32_t>(DS_Stacks().count));
  w->U32(static_cast<uint32_t>(DS_Maps().count));
  w->U32(static_cast<uint32_t>(DS_Queues().count));
  w->U32(static_cast<uint32_t>(DS_Priorities().count));
  w->U32(static_cast<uint32_t>(DS_Grids().count));
}

void Debug_WriteInstanceList(CDebugWriter* w, bool asked) {
  const size_t countAt = w->Position();
  w->U32(0);
  if (!asked) return;
  uint32_t n = 0;
  Instance_ForEachInRoom([&](CInstance* in) {
    w->U32(static_cast<uint32_t>(in->id));
    w->U32(static_cast<uint32_t>(in->object_index));
    ++n;
    return true;
  });
  w->PatchU32(countAt, n);
}

void Debug_WriteDrawState(CDebugWriter* w, bool asked) {
  if (!asked) return w->U32(0);
  // The words that follow: the requested render states 1-32, the colour, the alpha byte, 3-D mode.
  constexpr int32_t kStates = RenderStateCache::kRenderStates - 1;
  w->U32(kStates + 3);
  const uint32_t* states = RenderStateCache::RequestedStates();
  for (int32_t i = 0; i < kStates; ++i) w->U32(states[i]);
  const uint32_t colour = GraphicsDraw_GetDeviceColour();
  w->U32(colour);
  w->U32(colour >> 24);
  w->U32(Graphics_Get3DMode() ? 1 : 0);
}

void VM_DebugWriteFrameState(CDebugWriter* w, int32_t flags) {
  const auto* f = static_cast<const VMFrame*>(Code_CurrentFrame());
  if (f != nullptr) {
    w->U64(VM_DebuggerIdOfBlock(f->codeBlock));
    w->U32(static_cast<uint32_t>(f->instructionStart));
    w->U32(IdOf(f->self));
    w->U32(IdOf(f->other));
    Debug_WriteVariableList(w, (flags & kDebugPartLocals) != 0 ? f->locals : nullptr);
    if ((flags & kDebugPartSelf) != 0 && f->self != nullptr) {
      w->U32(1);
      VM_DebugWriteInstance(w, f->self);
    } else {
      w->U32(0);
    }
    if ((flags & kDebugPartCallStack) != 0)
      Debug_WriteCallStack(w, f);
    else
      w->U32(kMissing);
  } else {
    w->U64(~uint64_t{0});
  }
  Debug_WriteVariableList(w, (flags & kDebugPartGlobals) != 0 ? CodeVariable_Globals() : nullptr);
  Debug_WriteConsoleText(w);
  Debug_WriteDsCounts(w);
  Debug_WriteInstanceList(w, (flags & kDebugPartInstances) != 0);
  Debug_WriteDrawState(w, (flags & kDebugPartDrawState) != 0);
  Debug_WriteIdTable(w, (flags & kDebugPartIdTable) != 0);
  Debug_WritePendingMessage(w);
}

void VM_DebugWriteGlobalState(CDebugWriter* w, int32_t flags) {
  Debug_WriteVariableList(w, (flags & kDebugPartGlobals) != 0 ? CodeVariable_Globals() : nullptr);
  Debug_WriteDsCounts(w);
  Debug_WriteInstanceList(w, (flags & kDebugPartInstances) != 0);
}

namespace {

// How many elements a contents request sends: from a start of 0 or more up to 50 of what follows it;
// from a negative start the whole structure when it is small, else nothing.
int32_t SentCount(int32_t size, int32_t* start) {
  if (*start < 0) {
    *start = 0;
    return size <= 50 ? size : 0;
  }
  return std::max(0, std::min(size - *start, 50));
}

}  // namespace

void VM_DebugWriteList(CDebugWriter* w, int32_t id, int32_t start) {
  CDS_List* list = DS_Lists().Get(id);
  if (list == nullptr) return w->U32(kMissing);
  const int32_t n = SentCount(list->count, &start);
  w->U32(static_cast<uint32_t>(list->count));
  w->U32(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) VM_DebugWriteValue(w, &list->items[start + i]);
}
void VM_DebugWriteMap(CDebugWriter* w, int32_t id, int32_t start) {
  CDS_Map* map = DS_Maps().Get(id);
  if (map == nullptr) return w->U32(kMissing);
  const int32_t n = SentCount(map->count, &start);
  w->U32(static_cast<uint32_t>(map->count));
  w->U32(static_cast<uint32_t>(n));
  SDsMapIterator it;
  const SDsMapEntry* e = map->Begin(&it);
  for (int32_t i = 0; i < start && e != nullptr; ++i) e = map->Next(&it);
  for (int32_t i = 0; i < n; ++i, e = e != nullptr ? map->Next(&it) : nullptr) {
    if (e == nullptr) {
      DebugConsole.Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", map->count, start, n);
      continue;
    }
    VM_DebugWriteValue(w, &e->key);
    VM_DebugWriteValue(w, &e->value);
  }
}
void VM_DebugWriteStack(CDebugWriter* w, int32_t id, int32_t start) {
  CDS_Stack* stack = DS_Stacks().Get(id);
  if (stack == nullptr) return w->U32(kMissing);
  const int32_t n = SentCount(stack->count, &start);
  w->U32(static_cast<uint32_t>(stack->count));
  w->U32(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) VM_DebugWriteValue(w, &stack->items[stack->count - 1 - start - i]);
}
void VM_DebugWriteQueue(CDebugWriter* w, int32_t id, int32_t start) {
  CDS_Queue* queue = DS_Queues().Get(id);
  if (queue == nullptr) return w->U32(kMissing);
  const int32_t n = SentCount(queue->Size(), &start);
  w->U32(static_cast<uint32_t>(queue->Size()));
  w->U32(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) VM_DebugWriteValue(w, &queue->items[queue->head + start + i]);
}
void VM_DebugWritePriority(CDebugWriter* w, int32_t id, int32_t start) {
  CDS_Priority* priority = DS_Priorities().Get(id);
  if (priority == nullptr) return w->U32(kMissing);
  const int32_t n = SentCount(priority->count, &start);
  w->U32(static_cast<uint32_t>(priority->count));
  w->U32(static_cast<uint32_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    VM_DebugWriteValue(w, &priority->values[start + i]);
    const SValue& p = priority->priorities[start + i];
    w->F64(CodeValue_Kind(&p) == VALUE_REAL ? p.val : 0.0);
  }
}
void VM_DebugWriteGrid(CDebugWriter* w, int32_t id, int32_t start) {
  CDS_Grid* grid = DS_Grids().Get(id);
  if (grid == nullptr) return w->U32(kMissing);
  const int64_t cells = static_cast<int64_t>(grid->width) * grid->height;
  int32_t ignored = start;
  const int32_t n = SentCount(static_cast<int32_t>(std::min<int64_t>(cells, INT32_MAX)), &ignored);
  w->U32(static_cast<uint32_t>(cells));
  w->U32(static_cast<uint32_t>(n));
  w->U32(static_cast<uint32_t>(grid->width));
  w->U32(static_cast<uint32_t>(grid->height));
  int32_t first = start;
  int32_t columns = 1;
  if (start < 0) {
    first = 0;
    columns = cells <= 400 ? grid->width : 0;
  } else if (start >= grid->width) {
    columns = 0;
  }
  w->U32(static_cast<uint32_t>(columns));
  for (int32_t x = first; x < first + columns; ++x) {
    for (int32_t y = 0; y < grid->height; ++y) VM_DebugWriteValue(w, grid->Cell(x, y));
  }
}
bool VM_DebugSetListValue(int32_t id, int32_t n, const SValue* value) {
  CDS_List* list = DS_Lists().Get(id);
  SValue* slot = list != nullptr ? list->GetItem(n) : nullptr;
  if (slot == nullptr) return false;
  DS_Store(slot, value);
  return true;
}
bool VM_DebugSetStackValue(int32_t id, int32_t n, const SValue* value) {
  CDS_Stack* stack = DS_Stacks().Get(id);
  if (stack == nullptr || n < 0 || n >= stack->count) return false;
  DS_Store(&stack->items[stack->count - 1 - n], value);
  return true;
}
bool VM_DebugSetQueueValue(int32_t id, int32_t n, const SValue* value) {
  CDS_Queue* queue = DS_Queues().Get(id);
  if (queue == nullptr || n < 0 || n >= queue->Size()) return false;
  DS_Store(&queue->items[queue->head + n], value);
  return true;
}
bool VM_DebugSetPriorityValue(int32_t id, int32_t n, const SValue* value) {
  CDS_Priority* priority = DS_Priorities().Get(id);
  if (priority == nullptr || n < 0 || n >= priority->count) return false;
  DS_Store(&priority->values[n], value);
  return true;
}
bool VM_DebugSetGridValue(int32_t id, int32_t x, int32_t y, const SValue* value) {
  CDS_Grid* grid = DS_Grids().Get(id);
  if (grid == nullptr || !grid->Inside(x, y)) return false;
  grid->SetCell(x, y, value);
  return true;
}
bool VM_DebugSetMapValue(int32_t id, int32_t n, const SValue* value) {
  CDS_Map* map = DS_Maps().Get(id);
  if (map == nullptr || n < 0) return false;
  SDsMapIterator it;
  SDsMapEntry* e = map->Begin(&it);
  for (int32_t i = 0; i < n && e != nullptr; ++i) e = map->Next(&it);
  if (e == nullptr) return false;
  DS_Store(&e->value, value);
  return true;
}

uint64_t Debugger_ArrayHandle(SValueArray* array) {
  if (array == nullptr) return 0;
  std::vector<SValueArray*>& handles = Debug_State().arrayHandles;
  for (size_t i = 0; i < handles.size(); ++i) {
    if (handles[i] == array) return i + 1;
  }
  ++array->refcount;
  handles.push_back(array);
  return handles.size();
}

SValueArray* Debugger_ArrayFromHandle(uint64_t handle) {
  const std::vector<SValueArray*>& handles = Debug_State().arrayHandles;
  return handle >= 1 && handle <= handles.size() ? handles[handle - 1] : nullptr;
}

void Debugger_ReleaseArrayHandles() {
  std::vector<SValueArray*>& handles = Debug_State().arrayHandles;
  for (SValueArray* array : handles) {
    SValue held = CodeValue_Undefined();
    held.arr = array;
    held.kind = VALUE_ARRAY;
    Value_Free(&held);
  }
  handles.clear();
}

int32_t Debugger_ArrayHandleCount() { return static_cast<int32_t>(Debug_State().arrayHandles.size()); }
