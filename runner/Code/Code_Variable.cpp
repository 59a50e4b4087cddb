#include "runner/Code/Code_Variable.h"

#include <cstring>

#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// What an unset variable reads as when that is an error: a value no script is likely to hold.
constexpr double kUnsetErrorValue = 12345678.9;
// A saved entry holds at least its name's terminator and its value's 4-byte kind word.
constexpr int32_t kMinSavedEntryBytes = 5;

SVariableNode* TakeNode(int32_t id) {
  SUserVariableState& user = Code_State().userVariables;
  SVariableNode* node = user.freeNodes;
  if (node != nullptr) {
    user.freeNodes = node->listNext;
  } else {
    node = static_cast<SVariableNode*>(MEM_ALLOC(sizeof(SVariableNode)));
  }
  node->bucketNext = nullptr;
  node->listNext = nullptr;
  node->value = CodeValue_Undefined();
  node->value.kind = VALUE_REAL;
  node->value.val = 0.0;
  node->id = id;
  return node;
}

inline int Bucket(int32_t id) { return id & (CVariableList::kBuckets - 1); }

int64_t Remaining(const IBuffer* buffer) {
  const int64_t left = static_cast<int64_t>(buffer->Size()) - buffer->Position();
  return left > 0 ? left : 0;
}

// An n-byte value fits between the aligned position and the end (so it is read whole, never past the
// end and never wrapped round).
bool Fits(const IBuffer* buffer, int32_t n) {
  const int64_t align = buffer->Alignment() > 0 ? buffer->Alignment() : 1;
  const int64_t phase = buffer->Phase();
  const int64_t at = ((buffer->Position() + phase + align - 1) / align) * align - phase;
  return at >= 0 && at + n <= buffer->Size();
}

// A saved variable name; false (and nothing to free) when the bytes are not a name.
bool ReadName(IBuffer* buffer, char** name) {
  *name = nullptr;
  if (!Fits(buffer, 1)) return false;
  const int32_t before = buffer->Position();
  char* text = buffer->ReadString();
  if (buffer->Position() <= before || text == nullptr) {
    MEM_FREE(text);
    return false;
  }
  *name = text;
  return true;
}

}  // namespace

// ---- User variable names --------------------------------------------------------------------------

int32_t Code_Variable_FindUser(const char* name) {
  SUserVariableState& user = Code_State().userVariables;
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < user.nameCount; ++i) {
    if (std::strcmp(user.names[i], name) == 0) return VARIABLE_USER_BASE + i;
  }
  return -1;
}

int32_t Code_Variable_Add(const char* name) {
  SUserVariableState& user = Code_State().userVariables;
  if (name == nullptr) return -1;
  const int32_t existing = Code_Variable_FindUser(name);
  if (existing >= 0) return existing;
  if (user.nameCount == user.nameCapacity) {
    const int32_t capacity = user.nameCapacity < 16 ? 16 : user.nameCapacity * 2;
    user.names = static_cast<char**>(MEM_REALLOC(user.names, sizeof(char*) * static_cast<size_t>(capacity)));
    user.nameCapacity = capacity;
  }
  user.names[user.nameCount] = Code_StringDup(name);
  return VARIABLE_USER_BASE + user.nameCount++;
}

int32_t Code_Variable_Find(const char* name) {
  const int32_t builtin = Variable_FindBuiltIn(name);
  return builtin >= 0 ? builtin : Code_Variable_Add(name);
}

const char* Code_Variable_GetName(int32_t id) {
  SUserVariableState& user = Code_State().userVariables;
  if (id < VARIABLE_USER_BASE) return Variable_GetBuiltInName(id);
  const int32_t n = id - VARIABLE_USER_BASE;
  return n < user.nameCount ? user.names[n] : "<unknown variable>";
}

int32_t Code_Variable_Count() { return Code_State().userVariables.nameCount; }

void Code_Variable_Finalize() {
  SUserVariableState& user = Code_State().userVariables;
  for (int32_t i = 0; i < user.nameCount; ++i) MEM_FREE(user.names[i]);
  MEM_FREE(user.names);
  user.names = nullptr;
  user.nameCount = 0;
  user.nameCapacity = 0;
  CVariableList::ReleaseFreeNodes();
}

// ---- Saved form ----------------------------------------------------------------------------------

bool Code_Variable_ReadInt32(IBuffer* buffer, int32_t* out) {
  if (buffer == nullptr || !Fits(buffer, 4)) return false;
  SValue scratch = CodeValue_Undefined();
  const int32_t before = buffer->Position();
  const bool read =
      buffer->Read(eBuffer_S32, &scratch) == 0 && buffer->Position() > before && CodeValue_Kind(&scratch) == VALUE_REAL;
  if (read) *out = static_cast<int32_t>(scratch.val);  // an s32 read back is exact
  Value_Free(&scratch);
  return read;
}

bool Code_Variable_ReadCount(IBuffer* buffer, int32_t minBytesEach, int32_t* count) {
  int32_t n;
  if (!Code_Variable_ReadInt32(buffer, &n) || n < 0) return false;
  if (static_cast<int64_t>(n) * (minBytesEach > 0 ? minBytesEach : 1) > Remaining(buffer)) return false;
  *count = n;
  return true;
}

void Code_Variable_WriteInt32(IBuffer* buffer, int32_t value) {
  SValue scratch = CodeValue_Undefined();
  scratch.kind = VALUE_REAL;
  scratch.val = static_cast<double>(value);
  buffer->Write(eBuffer_S32, &scratch);
}

// ---- Variable list -------------------------------------------------------------------------------

CVariableList::~CVariableList() { Clear(); }

bool CVariableList::ReadUnset(SValue* result) {
  if (Core_State().uninitialisedVarsAreErrors) {
    CodeValue_SetReal(result, kUnsetErrorValue);
    return false;
  }
  CodeValue_SetReal(result, 0.0);
  return true;
}

void CVariableList::ReleaseFreeNodes() {
  SUserVariableState& user = Code_State().userVariables;
  while (user.freeNodes != nullptr) {
    SVariableNode* next = user.freeNodes->listNext;
    MEM_FREE(user.freeNodes);
    user.freeNodes = next;
  }
}

SVariableNode* CVariableList::Add(int32_t id) { return Link(TakeNode(id)); }

bool CVariableList::Get(int32_t id, int32_t index, SValue* result) {
  SCodeState& s = Code_State();
  s.arrayIndexError.set = false;
  s.instanceNotFound = false;
  SVariableNode* node = Find(id);
  if (node == nullptr) return ReadUnset(result);
  return Value_ReadElement(result, &node->value, index);
}

void CVariableList::Set(int32_t id, int32_t index, SValue* value) {
  Code_State().arrayIndexError.set = false;
  Value_Assign(&FindOrAdd(id)->value, value, index);
}

void CVariableList::Clear() {
  if (m_first != nullptr) ++Code_State().variables.nodeEpoch;
  ClearKeepingEpoch();
}

void CVariableList::ClearKeepingEpoch() { ClearInto(Code_State().userVariables.freeNodes); }

void CVariableList::CopyFrom(const CVariableList& other) {
  if (&other == this) return;  // clearing first would lose everything
  Clear();
  for (SVariableNode* head : other.m_buckets) {
    for (const SVariableNode* from = head; from != nullptr; from = from->bucketNext) {
      if (IsUnset(from)) continue;
      Value_Copy(&FindOrAdd(from->id)->value, &from->value);
    }
  }
}

void CVariableList::Save(IBuffer* buffer) const {
  if (buffer == nullptr) return;
  Code_Variable_WriteInt32(buffer, Count());
  for (const SVariableNode* head : m_buckets) {
    for (const SVariableNode* node = head; node != nullptr; node = node->bucketNext) {
      if (IsUnset(node)) continue;
      buffer->WriteString(Code_Variable_GetName(node->id));
      Value_WriteToBuffer(&node->value, buffer);
    }
  }
}

bool CVariableList::Load(IBuffer* buffer) {
  Clear();
  int32_t count;
  if (!Code_Variable_ReadCount(buffer, kMinSavedEntryBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    char* name;
    if (!ReadName(buffer, &name)) return false;
    const int32_t id = Code_Variable_FindUser(name);
    if (id < 0)
      DebugConsole.Output("WARNING: Load game failed to find variable \"%s\"\n", BaseUTF8_Shown(name).c_str());
    SValue value = CodeValue_Undefined();
    const bool read = Value_ReadFromBuffer(&value, buffer);
    if (read && id >= 0) {
      // A name saved twice (only a damaged file has that) keeps one node: the last value wins.
      SVariableNode* node = FindOrAdd(id);
      Value_Free(&node->value);
      node->value = value;
      CodeValue_Relocate(&node->value, &value);
    } else {
      Value_Free(&value);
    }
    MEM_FREE(name);
    if (!read) return false;
  }
  return true;
}

void CVariableList::Dump(tagIConsole* console) const {
  if (console == nullptr) return;
  for (const SVariableNode* head : m_buckets) {
    for (const SVariableNode* node = head; node != nullptr; node = node->bucketNext) {
      if (IsUnset(node)) continue;
      console->Output("%s(%d) = ", Code_Variable_GetName(node->id), node->id);
      Value_Print(console, &node->value);
      console->Output("\n");
    }
  }
}
