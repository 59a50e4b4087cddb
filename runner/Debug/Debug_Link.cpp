#include "runner/Debug/Debug_Link.h"
#include "runner/Code/Code_State.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Window.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Blocks.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Debug/Debug_ProfilerReport.h"
#include "runner/Debug/Debug_State.h"
#include "runner/Debug/Debug_Wire.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/IO/IO_Raw.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Network/Network_Server.h"
#include "runner/Network/Network_Thread.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_State.h"
#include "runner/VM/VM_Verify.h"
#include "runner/Variable/Variable_Main.h"


namespace {

constexpr int32_t kConsoleCapacity = 0x8000;
constexpr int32_t kConsoleLimit = 32766;
constexpr int64_t kPingIntervalUs = 500000;
constexpr int32_t kWatchStackBytes = 16 * 1024;
// A watch that loops would hold the game and its link for ever: it gets this many steps.
constexpr int64_t kWatchSteps = 1000000;
constexpr uint32_t kMaxCount = 65536;  // of any list in a request
constexpr const char* kLoopback = "127.0.0.1";

// Thread-local, not state: true only on the poll thread, which leaves the window and watches alone.
thread_local bool t_onPollThread = false;

std::string MakeToken() {
  std::random_device source;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token.push_back(kHex[source() & 15]);
  return token;
}

void Refuse(int32_t command, const char* why) {
  DebugConsole.Output("Debugger request refused: command %d %s\n", command, why);
}

uint32_t MemoryInUse() {
  const int64_t bytes = MemoryManager_BytesInUse();
  return bytes < 0 ? 0 : (bytes > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes));
}

// ---- Commands ---------------------------------------------------------------------------------------

void WriteStatus(CDebugReader* r, CDebugWriter* w) {
  SLinkState& link = Debug_State().link;
  const uint32_t a = r->U32();
  const int32_t flags = r->S32();
  if (!r->Ok()) return;
  Profiler_SetEnabled((flags & 1) != 0);
  Core_State().framePacing = (flags & 2) == 0;
  w->U32(Core_State().debuggerPaused ? 1 : 0);
  w->U32(a);
  w->S32(link.frameRateCount > 0 ? static_cast<int32_t>(link.frameRateSum / static_cast<float>(link.frameRateCount))
                                 : 0);
  link.frameRateSum = 0.0f;
  link.frameRateCount = 0;
  w->U32(MemoryInUse());
  w->U64(0);
  Debug_WriteConsoleText(w);
  IBuffer profile(256, eBuffer_Grow, 1);
  Profiler_WriteDebugBlock(&profile);
  w->Bytes(profile.GetDataPtr(), static_cast<size_t>(profile.Position()));
}

// Code objects go by their position in the code table; references carry the opaque id of the bytecode.
class CCodeIndex {
 public:
  CCodeIndex() {
    for (int32_t i = 0; i < Code_Count(); ++i) {
      if (CCode* code = Code_GetByIndex(i)) m_positions.emplace(code, i);
    }
  }
  int32_t PositionOf(const CCode* code) const {
    const auto found = m_positions.find(code);
    return found != m_positions.end() ? found->second : -1;
  }
  void WriteReference(CDebugWriter* w, const CCode* code) const {
    const int32_t position = PositionOf(code);
    w->U32(static_cast<uint32_t>(position));
    w->U64(position >= 0 ? VM_DebuggerCodeId(position) : 0);
  }

 private:
  std::unordered_map<const CCode*, int32_t> m_positions;
};

void WriteGameStructure(CDebugWriter* w) {
  const CCodeIndex codes;
  w->U32(0x5645525F);  // VER_
  w->U32(4);
  w->U32(0);

  w->U32(0x434F4445);  // CODE
  w->U32(static_cast<uint32_t>(Code_Count()));
  for (int32_t i = 0; i < Code_Count(); ++i) {
    const CCode* code = Code_GetByIndex(i);
    w->U32(static_cast<uint32_t>(i));
    w->String(code != nullptr ? code->name : nullptr);
    const VMBuffer* block = code != nullptr ? code->vmCode : nullptr;
    if (block != nullptr && block->bytes != nullptr)
      w->Block(block->bytes, block->size);
    else
      w->Block(nullptr, 0);
  }

  w->U32(0x4F424A5F);  // OBJ_
  size_t countAt = w->Position();
  w->U32(0);
  uint32_t n = 0;
  for (int32_t i = 0; i < Object_Count(); ++i) {
    const CObject* object = Object_Exists(i) ? Object_Get(i) : nullptr;
    if (object == nullptr) continue;
    w->U32(static_cast<uint32_t>(i));
    w->U32(object->flags);
    w->U32(static_cast<uint32_t>(object->spriteIndex));
    w->U32(static_cast<uint32_t>(object->maskIndex));
    w->U32(static_cast<uint32_t>(object->depth));
    w->U32(static_cast<uint32_t>(object->parentIndex));
    w->String(object->name);
    for (int32_t type = 0; type < 11; ++type) {
      const SEventList& list = object->events[type];
      const size_t presentAt = w->Position();
      w->U32(0);
      uint32_t present = 0;
      for (int32_t sub = 0; sub < list.count; ++sub) {
        const CEvent* event = list.events != nullptr ? list.events[sub] : nullptr;
        if (event == nullptr || !event->IsPresent()) continue;
        w->U32(static_cast<uint32_t>(sub));
        codes.WriteReference(w, event->code);
        w->String(event->code != nullptr ? event->code->name : nullptr);
        ++present;
      }
      w->PatchU32(presentAt, present);
    }
    ++n;
  }
  w->PatchU32(countAt, n);

  w->U32(0x53435254);  // SCRT
  countAt = w->Position();
  w->U32(0);
  n = 0;
  for (int32_t i = 0; i < Script_Count(); ++i) {
    const CScript* script = Script_Exists(i) ? Script_Get(i) : nullptr;
    if (script == nullptr) continue;
    // Scripts compiled from text have no code index but do have bytecode to stop in: they are listed too.
    const bool hasBytecode = script->GetCode() != nullptr && script->GetCode()->vmCode != nullptr;
    if (script->GetCodeIndex() < 0 && !hasBytecode) continue;
    w->U32(static_cast<uint32_t>(script->GetCodeIndex()));
    w->U64(hasBytecode ? VM_DebuggerScriptCodeId(i) : 0);
    w->String(script->GetName());
    ++n;
  }
  w->PatchU32(countAt, n);

  w->U32(0x46554E43);  // FUNC
  w->U32(static_cast<uint32_t>(CodeFunction_Count()));
  for (int32_t i = 0; i < CodeFunction_Count(); ++i) w->String(CodeFunction_GetEntry(i).name);
  w->U32(static_cast<uint32_t>(CodeVariable_BuiltInCount()));
  for (int32_t i = 0; i < CodeVariable_BuiltInCount(); ++i) w->String(Variable_GetBuiltInName(i));
  w->U32(static_cast<uint32_t>(Code_Variable_Count()));
  for (int32_t i = 0; i < Code_Variable_Count(); ++i) {
    w->U32(static_cast<uint32_t>(VARIABLE_USER_BASE + i));
    w->String(Code_Variable_GetName(VARIABLE_USER_BASE + i));
  }
  w->U64(0);  // the string table's place in memory is not the debugger's business
  w->U32(static_cast<uint32_t>(CodeBytecode_StringCount()));
  for (int32_t i = 0; i < CodeBytecode_StringCount(); ++i) w->String(CodeBytecode_GetString(i));

  w->U32(0x43434F44);  // CCOD
  w->U32(static_cast<uint32_t>(Room_Count()));
  for (int32_t i = 0; i < Room_Count(); ++i) {
    const CRoom* room = Room_Exists(i) ? Room_Get(i) : nullptr;
    w->String(room != nullptr ? room->name : nullptr);
    if (room != nullptr && room->creationCode != nullptr && codes.PositionOf(room->creationCode) >= 0) {
      codes.WriteReference(w, room->creationCode);
    } else {
      w->U32(0xFFFFFFFFu);
    }
    countAt = w->Position();
    w->U32(0);
    n = 0;
    if (room != nullptr) {
      for (const SRoomInstanceDef& def : room->instanceDefs) {
        if (def.id < 0 || def.creationCode < 0 || Code_GetByIndex(def.creationCode) == nullptr) continue;
        w->U32(static_cast<uint32_t>(def.creationCode));
        w->U64(VM_DebuggerCodeId(def.creationCode));
        w->String(Code_GetByIndex(def.creationCode)->name);
        w->U32(static_cast<uint32_t>(def.id));
        ++n;
      }
    }
    w->PatchU32(countAt, n);
  }

  w->U32(0x544D4C4E);  // TMLN
  w->U32(static_cast<uint32_t>(TimeLine_Count()));
  for (int32_t i = 0; i < TimeLine_Count(); ++i) {
    CTimeLine* line = TimeLine_Exists(i) ? TimeLine_Get(i) : nullptr;
    w->String(TimeLine_GetName(i));
    const int32_t moments = line != nullptr ? line->GetCount() : 0;
    w->U32(static_cast<uint32_t>(moments));
    for (int32_t m = 0; m < moments; ++m) {
      w->U32(static_cast<uint32_t>(line->GetTime(m)));
      const TimeLineAction action = line->GetEvent(m);
      const CEvent* event = action != 0 && !TimeLine_IsScriptAction(action) ? TimeLine_ActionEvent(action) : nullptr;
      codes.WriteReference(w, event != nullptr ? event->code : nullptr);
    }
  }
}

void WriteInstances(CDebugReader* r, CDebugWriter* w) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 4, &n)) return;
  w->U32(n);
  for (uint32_t i = 0; i < n && !w->Full(); ++i) {
    const int32_t id = r->S32();
    w->U32(static_cast<uint32_t>(id));
    CInstance* instance = Instance_FindById(id);
    if (instance == nullptr) {
      w->U32(0);
      continue;
    }
    w->U32(1);
    VM_DebugWriteInstance(w, instance);
  }
}

void SetBreakpoints(CDebugReader* r) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 12, &n)) return;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t address = r->U64();
    const uint32_t set = r->U32();
    if (set == 0) {
      VM_RemoveBreakpoint(address);
    } else if (!VM_AddBreakpoint(address)) {
      DebugConsole.Output("Debugger breakpoint refused: %08x:%08x names no instruction (or no slot is free)\n",
                          static_cast<unsigned>(address >> 32), static_cast<unsigned>(address));
    }
  }
}

struct SWatch {
  uint32_t id = 0;
  std::vector<uint8_t> code;
  std::vector<std::string> strings;
  bool valid = true;
};

bool WordAt(const SWatch& watch, uint64_t offset) { return offset % 4 == 0 && offset + 4 <= watch.code.size(); }
uint32_t GetWord(const SWatch& watch, size_t at) {
  uint32_t word;
  std::memcpy(&word, watch.code.data() + at, 4);
  return word;
}
void PutWord(SWatch* watch, size_t at, uint32_t word) { std::memcpy(watch->code.data() + at, &word, 4); }

// Reads one watch and applies its fix-ups; a fix-up outside the code or naming nothing makes the watch
// invalid (it answers "Unable to evaluate"). False when the request itself is cut short.
bool ReadWatch(CDebugReader* r, SWatch* watch) {
  watch->id = r->U32();
  std::string text;
  r->String(&text);
  const uint32_t size = r->U32();
  const uint8_t* bytes = r->Bytes(size);
  if (!r->Ok()) return false;
  watch->code.assign(bytes, bytes + size);
  uint32_t count = r->U32();
  for (uint32_t i = 0; r->Ok() && i < count && i < kMaxCount; ++i) {
    std::string name;
    r->String(&name, 1024);
    const uint32_t k = r->U32();
    if (!r->Ok() || k * 4ull > r->Remaining()) return false;
    // A name the game does not know yet is added, as the compiler would: a watch may set a new variable.
    const int32_t id = r->Ok() ? Code_Variable_Find(name.c_str()) : -1;
    for (uint32_t j = 0; j < k; ++j) {
      const uint64_t at = uint64_t{r->U32()} + 4;
      if (id < 0 || !WordAt(*watch, at)) {
        watch->valid = false;
        continue;
      }
      PutWord(watch, at, (GetWord(*watch, at) & ~VM_VARREF_ID_MASK) | (static_cast<uint32_t>(id) & VM_VARREF_ID_MASK));
    }
  }
  if (count > kMaxCount) return false;
  count = r->U32();
  for (uint32_t i = 0; r->Ok() && i < count && i < kMaxCount; ++i) {
    std::string name;
    r->String(&name, 1024);
    const uint32_t k = r->U32();
    if (!r->Ok() || k * 4ull > r->Remaining()) return false;
    int32_t index = -1;
    const bool found = Function_Find(name.c_str(), &index);
    for (uint32_t j = 0; j < k; ++j) {
      const uint64_t at = uint64_t{r->U32()} + 4;
      if (!found || !WordAt(*watch, at)) {
        watch->valid = false;
        continue;
      }
      PutWord(watch, at, static_cast<uint32_t>(index));
    }
  }
  if (count > kMaxCount) return false;
  if (!r->Count(kMaxCount, 4, &count)) return false;
  watch->strings.resize(count);
  for (uint32_t i = 0; r->Ok() && i < count; ++i) r->String(&watch->strings[i]);
  if (!r->Count(kMaxCount, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = r->U32();
    if (offset < 4 || !WordAt(*watch, uint64_t{offset} - 4)) {
      watch->valid = false;
      continue;
    }
    PutWord(watch, offset - 4, 0xC0070000u);
  }
  return r->Ok();
}

// Runs a checked watch with errors suppressed; its value, or "Unable to evaluate".
SValue EvaluateWatch(SWatch* watch) {
  SLinkState& link = Debug_State().link;
  SValue result = CodeValue_Undefined();
  std::vector<const char*> table;
  for (const std::string& s : watch->strings) table.push_back(s.c_str());
  CodeBytecode_SetDebugStrings(table.data(), static_cast<int32_t>(table.size()));
  std::string problem;
  bool ran = false;
  if (!watch->valid) {
    problem = "a fix-up names nothing";
  } else if (t_onPollThread) {
    problem = "watches are not run while a dialog is up";
  } else if (!VM_Verify(watch->code.data(), static_cast<int32_t>(watch->code.size()), &problem)) {
    // the verifier said why
  } else {
    const auto* frame = static_cast<const VMFrame*>(Code_CurrentFrame());
    if (link.evalInstance == nullptr) link.evalInstance = new CInstance(0.0f, 0.0f, 0, 0, false);
    CInstance* self = frame != nullptr && frame->self != nullptr ? frame->self : link.evalInstance;
    CInstance* other = frame != nullptr && frame->other != nullptr ? frame->other : link.evalInstance;
    VMBuffer block;
    block.size = static_cast<int32_t>(watch->code.size());
    block.bytes = static_cast<uint8_t*>(MEM_ALLOC(watch->code.size() + 4));
    if (!watch->code.empty()) std::memcpy(block.bytes, watch->code.data(), watch->code.size());
    const bool suppressed = Code_State().suppressErrors;
    const bool evaluating = VM_State().debugger.evaluating;
    const bool errorFlag = Code_State().codeErrorFlag;
    const int32_t limit = VM_SetStackLimit(kWatchStackBytes);
    const int64_t budget = Code_State().codeStepBudget;
    Code_State().codeStepBudget = budget >= 0 && budget < kWatchSteps ? budget : kWatchSteps;
    Code_State().suppressErrors = true;
    VM_State().debugger.evaluating = true;
    Code_State().codeErrorFlag = false;
    VM_Exec("watch", self, other, &block, &result, nullptr, nullptr);
    ran = !Code_State().codeErrorFlag;
    Code_State().codeErrorFlag = errorFlag;
    VM_State().debugger.evaluating = evaluating;
    Code_State().suppressErrors = suppressed;
    Code_State().codeStepBudget = budget;
    VM_SetStackLimit(limit);
  }
  CodeBytecode_SetDebugStrings(nullptr, 0);
  if (!ran) {
    if (!problem.empty()) DebugConsole.Output("Debugger watch %u refused: %s\n", watch->id, problem.c_str());
    Value_Free(&result);
    CodeValue_SetString(&result, "Unable to evaluate");
  }
  return result;
}

void WriteWatches(CDebugReader* r, CDebugWriter* w) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 0, &n)) return;
  // Everything is read and checked before anything runs: a request cut short runs nothing.
  std::vector<SWatch> watches(n);
  for (SWatch& watch : watches) {
    if (!ReadWatch(r, &watch)) {
      r->Fail();
      return;
    }
  }
  w->U32(n);
  for (SWatch& watch : watches) {
    if (w->Full()) break;
    SValue value = EvaluateWatch(&watch);
    w->U32(watch.id);
    VM_DebugWriteValue(w, &value);
    Value_Free(&value);
  }
}

void WriteState(CDebugReader* r, CDebugWriter* w) {
  const int32_t flags = r->S32();
  if (!r->Ok()) return;
  w->U32(Core_State().debuggerPaused ? 1 : 0);
  if (Core_State().debuggerPaused) {
    w->U32(MemoryInUse());
    w->U64(0);
    VM_DebugWriteFrameState(w, flags);
  } else {
    VM_DebugWriteGlobalState(w, flags);
  }
}

void WriteArrayRows(CDebugReader* r, CDebugWriter* w) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 12, &n)) return;
  w->U32(n);
  for (uint32_t i = 0; i < n && !w->Full(); ++i) {
    const uint64_t handle = r->U64();
    const int32_t first = r->S32();
    const SValueArray* array = Debugger_ArrayFromHandle(handle);
    const int32_t rows = array != nullptr && array->rows != nullptr ? array->rowCount : 0;
    int32_t start = first < 0 ? 0 : first;
    int32_t sent;
    if (first < 0)
      sent = rows <= 10 ? rows : 0;
    else
      sent = rows - start < 0 ? 0 : (rows - start > 10 ? 10 : rows - start);
    w->U64(handle);
    w->U32(static_cast<uint32_t>(rows));
    w->U32(static_cast<uint32_t>(start));
    w->U32(static_cast<uint32_t>(sent));
    for (int32_t row = start; row < start + sent; ++row) {
      const SValueArrayRow& line = array->rows[row];
      const int32_t length = line.items != nullptr && line.length > 0 ? line.length : 0;
      w->U32(static_cast<uint32_t>(length));
      for (int32_t k = 0; k < length; ++k) VM_DebugWriteValue(w, &line.items[k]);
    }
  }
}

void WriteDataStructures(CDebugReader* r, CDebugWriter* w) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 12, &n)) return;
  w->U32(n);
  for (uint32_t i = 0; i < n && !w->Full(); ++i) {
    const uint32_t kind = r->U32();
    const auto id = static_cast<int32_t>(r->U32());
    const auto start = static_cast<int32_t>(r->U32());
    w->U32(kind);
    w->U32(static_cast<uint32_t>(id));
    w->U32(static_cast<uint32_t>(start < 0 ? 0 : start));
    switch (kind) {
      case 0: VM_DebugWriteList(w, id, start); break;
      case 1: VM_DebugWriteMap(w, id, start); break;
      case 2: VM_DebugWriteStack(w, id, start); break;
      case 3: VM_DebugWriteQueue(w, id, start); break;
      case 4: VM_DebugWritePriority(w, id, start); break;
      case 5: VM_DebugWriteGrid(w, id, start); break;
      default: w->U32(0xFFFFFFFFu); break;
    }
  }
}

// Each buffer's fields and one 1024-byte page of its bytes; a page past the end shows the last one.
void WriteBuffers(CDebugReader* r, CDebugWriter* w) {
  constexpr int64_t kPage = 1024;
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 8, &n)) return;
  w->U32(n);
  for (uint32_t i = 0; i < n && !w->Full(); ++i) {
    const auto id = static_cast<int32_t>(r->U32());
    const uint32_t page = r->U32();
    w->U32(static_cast<uint32_t>(id));
    const IBuffer* buffer = Buffer_GetByIndex(id);
    if (buffer == nullptr) {
      w->U32(0xFFFFFFFFu);
      continue;
    }
    const int64_t size = buffer->Size();
    int64_t offset = static_cast<int64_t>(page) * kPage;
    if (offset >= size) offset = size > 0 ? (size - 1) / kPage * kPage : 0;
    const int64_t count = std::clamp<int64_t>(size - offset, 0, kPage);
    w->U32(static_cast<uint32_t>(size));
    w->U32(static_cast<uint32_t>(buffer->Type()));
    w->U32(static_cast<uint32_t>(buffer->Alignment()));
    w->U32(static_cast<uint32_t>(buffer->Position()));
    w->U32(static_cast<uint32_t>(offset));
    w->U32(static_cast<uint32_t>(count));
    if (count > 0) w->Bytes(buffer->GetDataPtr() + offset, static_cast<size_t>(count));
  }
}

void SetDataStructureValue(CDebugReader* r, CDebugWriter* w) {
  const uint32_t kind = r->U32();
  const auto id = static_cast<int32_t>(r->U32());
  const auto index = static_cast<int32_t>(r->U32());
  const auto y = static_cast<int32_t>(r->U32());
  const uint32_t valueKind = r->U32();
  SValue value = CodeValue_Undefined();
  if (valueKind == VALUE_STRING) {
    std::string text;
    r->String(&text);
    CodeValue_SetString(&value, text.c_str());
  } else {
    CodeValue_SetReal(&value, r->F64());
  }
  if (!r->Ok()) {
    Value_Free(&value);
    return;
  }
  bool set = false;
  switch (kind) {
    case 0: set = VM_DebugSetListValue(id, index, &value); break;
    case 1: set = VM_DebugSetMapValue(id, index, &value); break;
    case 2: set = VM_DebugSetStackValue(id, index, &value); break;
    case 3: set = VM_DebugSetQueueValue(id, index, &value); break;
    case 4: set = VM_DebugSetPriorityValue(id, index, &value); break;
    case 5: set = VM_DebugSetGridValue(id, index, y, &value); break;
    default: break;
  }
  Value_Free(&value);
  w->U32(set ? 1 : 0);
}

// Textures and surfaces read back from the device. Only the main thread may touch the device: while
// the poll thread answers (a dialog blocks the loop) every image is reported missing.
void WriteImages(CDebugReader* r, CDebugWriter* w) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 8, &n)) return;
  w->U32(n);
  for (uint32_t i = 0; i < n && !w->Full(); ++i) {
    const auto id = static_cast<int32_t>(r->U32());
    const bool isTexture = r->U32() != 0;
    int32_t texture = -1;
    int32_t width = 0;
    int32_t height = 0;
    DeviceTexture* device = nullptr;
    if (!t_onPollThread) {
      if (isTexture) {
        texture = id;
        device = Texture_GetDeviceTexture(id);
        if (device != nullptr) {
          width = static_cast<int32_t>(Graphics_DeviceTextureWidth(device));
          height = static_cast<int32_t>(Graphics_DeviceTextureHeight(device));
        }
      } else if (const SurfaceRecord* surface = Surface_Get(id)) {
        texture = surface->texture;
        device = Texture_GetDeviceTexture(texture);
        width = surface->width;
        height = surface->height;
      }
    }
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    // Reading pixels is the cost: an image the reply has no room for is not read at all.
    if (device != nullptr && !w->Room(20 + bytes)) break;
    uint8_t* pixels =
        device != nullptr && width > 0 && height > 0 ? GR_ReadTexturePixels(device, 0, 0, width, height) : nullptr;
    if (pixels == nullptr) {
      w->S32(-1);
      continue;
    }
    w->S32(texture);
    w->S32(isTexture ? -1 : id);
    w->U32(static_cast<uint32_t>(width));
    w->U32(static_cast<uint32_t>(height));
    w->U32(static_cast<uint32_t>(bytes));
    w->Bytes(pixels, bytes);
    MEM_FREE(pixels);
  }
}

// The data of one command that answers; false for a command that has no data form.
bool ReadCommand(int32_t command, CDebugReader* r, CDebugWriter* w) {
  switch (command) {
    case 1: WriteStatus(r, w); return true;
    case 7: WriteInstances(r, w); return true;
    case 9: WriteWatches(r, w); return true;
    case 10: WriteState(r, w); return true;
    case 11: WriteArrayRows(r, w); return true;
    case 12: WriteDataStructures(r, w); return true;
    case 14: w->U32(static_cast<uint32_t>(Debug_State().link.pickedInstance)); return true;
    case 15: WriteBuffers(r, w); return true;
    case 16: SetDataStructureValue(r, w); return true;
    case 17: WriteImages(r, w); return true;
    default: DebugConsole.Output("Debug_ReadCommand: unknown command %d\n", command); return false;
  }
}

void WriteBatch(CDebugReader* r, CDebugWriter* w) {
  uint32_t n = 0;
  if (!r->Count(kMaxCount, 4, &n)) return;
  w->U32(n);
  for (uint32_t i = 0; i < n && r->Ok() && !w->Full(); ++i) {
    // A command without a data form (a nested batch too) is said on the console and answers with its
    // number alone; it has no parameters, so the next command is read on from there.
    const int32_t command = r->S32();
    if (!r->Ok()) return;
    w->U32(static_cast<uint32_t>(command));
    ReadCommand(command, r, w);
  }
}

void SendReply(qvSocket* client, int32_t command, CDebugReader* r) {
  // Built within the bound of a client's send queue: a reply past it could never be queued, and
  // building it (pixels read back, values written out) would hold the game for as long as it took.
  CDebugWriter w(kDebugMaxQueuedReply);
  w.U32(kDebugPacketMagic);
  w.U32(0);
  w.U32(static_cast<uint32_t>(command));
  if (command == 18)
    WriteBatch(r, &w);
  else if (command == 2)
    WriteGameStructure(&w);
  else
    ReadCommand(command, r, &w);
  if (w.Full()) {
    // The answer is the reply's header alone, and the console (which the client reads) says why.
    DebugConsole.Output("Debugger reply %d is too large: it would pass %zu MiB; ask for fewer items at a time\n",
                        command, kDebugMaxQueuedReply >> 20);
    w.Clear();
    w.U32(kDebugPacketMagic);
    w.U32(0);
    w.U32(static_cast<uint32_t>(command));
  } else if (!r->Ok()) {
    Refuse(command, "is malformed or truncated");
    return;
  }
  w.PatchU32(4, static_cast<uint32_t>(w.Position()));
  if (command == 2) DebugConsole.Output("Debug_SendGameStructure: packet size %d\n", static_cast<int>(w.Position()));
  // Never waits for the client: a reply it does not take is queued, and the server drops a client whose
  // queue overflows or whose send failed.
  if (!client->Queue(w.Data().data(), static_cast<int32_t>(w.Position()), kDebugMaxQueuedReply)) {
    DebugConsole.Output("Debugger reply %d could not be sent: the client is dropped\n", command);
  }
}

void Ping() {
  SLinkState& link = Debug_State().link;
  if (link.pingSocket == nullptr) return;
  const int64_t now = Timing_GetTime();
  if (link.lastPing != 0 && now - link.lastPing < kPingIntervalUs) return;
  link.lastPing = now;
  OutputConsole.Output("PingIP %s Port:%d\n", kLoopback, Core_State().launch.debuggerPingPort);
  const int32_t sent = link.pingSocket->SendUdp(kLoopback, Core_State().launch.debuggerPingPort, "CVQ:Ping", 8, true);
  DebugConsole.Output("---sent= %d\n", sent);
}

uint32_t PollThreadMain(CThread* thread) {
  SLinkState& link = Debug_State().link;
  t_onPollThread = true;
  for (;;) {
    if (link.server != nullptr) link.server->Poll();
    if (thread->StopRequested()) break;
    Thread_Sleep(16);
  }
  return 0;
}

}  // namespace

// Defined below, used before.
void Debug_PickInstanceUnderMouse();

void ProcessDebugPacket(qvSocket* client, const uint8_t* packet, int32_t length) {
  if (length < 16) return;
  CDebugReader r(packet, static_cast<size_t>(length));
  r.Skip(12);
  const int32_t command = r.S32();
  switch (command) {
    case 3:
      Debug_SetPaused(true);
      // Inside running bytecode (the interpreter's periodic poll) the stop comes at the next instruction.
      if (Code_CurrentFrame() != nullptr) VM_DebuggerStepState().breakFlag = true;
      break;
    case 4: Debug_SetPaused(false); break;
    case 6: {
      const int32_t kind = r.S32();
      if (!r.Ok() || kind < kStepInto || kind > kStepOut) {
        Refuse(command, "asks for no step kind");
        break;
      }
      VM_DebuggerRequestStep(kind);
      Core_State().debuggerPaused = false;
      break;
    }
    case 8:
      SetBreakpoints(&r);
      if (!r.Ok()) Refuse(command, "is malformed or truncated");
      break;
    case 13: Core_State().newRoom = ROOM_CODE_RESTART; break;
    case 1:
    case 2:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: SendReply(client, command, &r); break;
    default: OutputConsole.Output("ProcessDebugPacket called with unknown command %d\n", command); break;
  }
}

bool Debug_InitRemoteInterface() {
  SLinkState& link = Debug_State().link;
  if (Core_State().launch.debuggerPort < 0 || link.server != nullptr) return true;
  auto server = std::make_unique<qvServer>(false);
  if (server->Start(kNetTcp, Core_State().launch.debuggerPort, 1, true, kLoopback) != 0) {
    OutputConsole.Output("Debugger: cannot listen on %s:%d\n", kLoopback, Core_State().launch.debuggerPort);
    return false;
  }
  link.token = MakeToken();
  server->SetLoginToken(link.token);
  server->SetListener(&link.listener);
  link.server = std::move(server);
  OutputConsole.Output("Debugger listening on %s:%d\n", kLoopback, link.server->Port());
  // The token is a secret: on the terminal only, never in a log file.
  CoreConsole_Terminal(Base_FormatString("Debugger login token %s\n", link.token.c_str()).c_str());
  if (Core_State().launch.debuggerPingPort > 0) {
    link.pingSocket = std::make_unique<qvSocket>(kNetUdp);
    if (!link.pingSocket->Create()) link.pingSocket.reset();
    link.lastPing = 0;
  }
  // Figures for the status reply are sampled per frame; the debugger switches them on.
  if (!CoreProfiler_IsInitialised()) Profiler_Init(nullptr, 0);
  link.waitingForDebugger = Core_State().launch.debuggerWaitAtStart;
  if (link.waitingForDebugger) Core_State().debuggerPaused = true;
  link.lastPoll = Timing_GetTime();
  return true;
}

void Debug_ShutdownRemoteInterface() {
  SLinkState& link = Debug_State().link;
  Debug_StopBackgroundPoll();
  if (link.connected) {
    VM_ClearBreakpoints();
    link.connected = false;
    VM_State().debugger.attached = false;
  }
  link.server.reset();
  link.pingSocket.reset();
  Debugger_ReleaseArrayHandles();
  link.console.clear();
  link.console.shrink_to_fit();
  link.consoleUsed = 0;
  link.hasPendingError = false;
  link.pendingError.clear();
  link.waitingForDebugger = false;
  Core_State().debuggerPaused = false;
  if (link.evalInstance != nullptr) {
    link.evalInstance->Free();
    delete link.evalInstance;
    link.evalInstance = nullptr;
  }
}

int32_t Debug_ServerPort() {
  const SLinkState& link = Debug_State().link;
  return link.server != nullptr ? link.server->Port() : -1;
}
const char* Debug_Token() { return Debug_State().link.token.c_str(); }

bool Debug_WaitingForDebugger() { return Debug_State().link.waitingForDebugger; }

void Debug_PickInstanceUnderMouse() {
  SLinkState& link = Debug_State().link;
  int32_t x = 0, y = 0;
  bool down = false;
  IO_RawPointer(&x, &y, &down);
  if (down == link.lastLeftDown) return;
  link.lastLeftDown = down;
  if (!down) return;
  link.pickedInstance = -1;
  int32_t roomX = x, roomY = y;
  Display_ConvertToRoom(x, y, &roomX, &roomY);
  Instance_ForEachInRoom([&](CInstance* q) {
    if (!q->IsLiveActive() || !Instance_CollisionPoint(q, static_cast<float>(roomX), static_cast<float>(roomY), true)) {
      return true;
    }
    link.pickedInstance = q->id;
    return false;
  });
}

void Debug_Update() {
  SLinkState& link = Debug_State().link;
  if (link.server == nullptr) return;
  link.lastPoll = Timing_GetTime();
  VM_DisarmBreakpoints();
  link.server->Poll();
  VM_ArmBreakpoints();
  if (link.waitingForDebugger && !Core_State().debuggerPaused) {
    link.waitingForDebugger = false;
    if (Room_Count() > 0 && Room_First() >= 0) Room_Start(Room_First(), true);
    Core_State().debuggerPaused = false;
  }
  Ping();
  if (Core_State().debuggerPaused) {
    Debug_PickInstanceUnderMouse();
    return;
  }
  // Array handles hold references: they go before the game changes anything again.
  Debugger_ReleaseArrayHandles();
  // This frame's rate as the overlay measured it, not the count of the last whole second.
  Debug_AddFrameRate(DebugOverlay_GetFPS());
}

bool Debug_WaitWhilePaused() {
  SLinkState& link = Debug_State().link;
  Core_State().debuggerPaused = true;
  for (;;) {
    Debug_PickInstanceUnderMouse();
    link.lastPoll = Timing_GetTime();
    platform::Window().ProcessMessages();
    if (link.server != nullptr) link.server->Poll();
    if (VM_DebuggerStepState().mode >= 0) {
      Debugger_ReleaseArrayHandles();
      return true;
    }
    if (!Core_State().debuggerPaused || !link.connected || platform::Window().QuitRequested()) break;
    Thread_Sleep(1);
  }
  Core_State().debuggerPaused = false;
  Debugger_ReleaseArrayHandles();
  return false;
}

int64_t Debug_LastPollTime() { return Debug_State().link.lastPoll; }

void Debug_StartBackgroundPoll() {
  SLinkState& link = Debug_State().link;
  if (link.server == nullptr || link.pollThread != nullptr) return;
  Profiler_SetPaused(true);
  link.pollThread = std::make_unique<CThread>();
  if (!link.pollThread->Start(PollThreadMain, nullptr)) link.pollThread.reset();
}

void Debug_StopBackgroundPoll() {
  SLinkState& link = Debug_State().link;
  if (link.pollThread == nullptr) return;
  link.pollThread->RequestStop();
  link.pollThread->Wait();
  link.pollThread.reset();
  Profiler_SetPaused(false);
}

bool Debug_BackgroundPollRunning() { return Debug_State().link.pollThread != nullptr; }

void Debug_SetConnected(bool connected) {
  SLinkState& link = Debug_State().link;
  link.connected = connected;
  VM_State().debugger.attached = connected;
  if (connected) {
    OutputConsole.Output("Debugger connected\n");
    return;
  }
  OutputConsole.Output("Debugger disconnected\n");
  Core_State().framePacing = true;
  Profiler_SetEnabled(false);
}

bool Debug_IsConnected() { return Debug_State().link.connected; }

void Debug_SetPaused(bool paused) {
  Core_State().debuggerPaused = paused;
  Profiler_SetPaused(paused);
  VM_DebuggerClearStepPosition();
  if (!paused) {
    VM_DebuggerStepState().breakFlag = false;
    // The window belongs to the main thread: the poll thread leaves it alone.
    if (!t_onPollThread) platform::Window_BringToFront();
  }
}

bool Debug_IsPaused() { return Core_State().debuggerPaused; }

void Debug_ClearBreakpoints() { VM_ClearBreakpoints(); }

void Debug_DestroyPingSocket() {
  SLinkState& link = Debug_State().link;
  if (link.pingSocket == nullptr) return;
  OutputConsole.Output("DebuggerDestroyIPSocket %d\n", link.pingSocket->Handle());
  link.pingSocket.reset();
}

void Debug_AddFrameRate(float fps) {
  SLinkState& link = Debug_State().link;
  link.frameRateSum += fps;
  ++link.frameRateCount;
}

void Debug_CollectConsoleText(const char* text) {
  SLinkState& link = Debug_State().link;
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  if (static_cast<size_t>(link.consoleUsed) + length > static_cast<size_t>(kConsoleLimit)) return;
  if (link.console.empty()) link.console.assign(kConsoleCapacity, '\0');
  std::memcpy(link.console.data() + link.consoleUsed, text, length);
  link.consoleUsed += static_cast<int32_t>(length);
  link.console[static_cast<size_t>(link.consoleUsed)] = '\0';
}

int32_t Debug_CollectedLength() { return Debug_State().link.consoleUsed; }

void Debug_SetPendingError(const char* text) {
  SLinkState& link = Debug_State().link;
  link.hasPendingError = text != nullptr;
  link.pendingError = text != nullptr ? text : "";
}

void Debug_WriteConsoleText(CDebugWriter* w) {
  SLinkState& link = Debug_State().link;
  w->String(link.console.empty() ? "" : link.console.data());
  link.consoleUsed = 0;
  if (!link.console.empty()) link.console[0] = '\0';
}

void Debug_WriteIdTable(CDebugWriter* w, bool asked) {
  const int32_t textures = asked ? GraphicsTexture_Count() : 0;
  w->U32(static_cast<uint32_t>(textures));
  if (textures < 1) return;
  w->U32(static_cast<uint32_t>(Graphics_AppSurface().id));
  const std::vector<int32_t> surfaces = GraphicsSurface_Ids();
  w->U32(static_cast<uint32_t>(surfaces.size()));
  for (int32_t id : surfaces) w->U32(static_cast<uint32_t>(id));
}

void Debug_WritePendingMessage(CDebugWriter* w) {
  SLinkState& link = Debug_State().link;
  w->String(link.hasPendingError ? link.pendingError.c_str() : nullptr);
  link.hasPendingError = false;
  link.pendingError.clear();
}
