#include "runner/Code/Code_Function.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runner/Base/Numeric.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Core/Console.h"
#include "runner/Memory/MemoryManager.h"

SBuiltinFunction* g_BuiltinFunctions = nullptr;
int32_t g_BuiltinFunctionCount = 0;
int32_t g_CurrentBuiltin = -1;

namespace {

constexpr int32_t kGrowth = 500;
int32_t g_capacity = 0;

int32_t FindNothing(const char*) { return -1; }
int32_t NoArgCount(int32_t) { return FUNCTION_NO_SUCH_ID; }

const SFunctionLookups kNoLookups = {FindNothing, FindNothing, NoArgCount};
SFunctionLookups g_realLookups = kNoLookups;
SFunctionLookups g_lookups = kNoLookups;

SFunctionLookups Completed(const SFunctionLookups& lookups, const SFunctionLookups& fallback) {
  return {lookups.findScript ? lookups.findScript : fallback.findScript,
          lookups.findExtension ? lookups.findExtension : fallback.findExtension,
          lookups.extensionArgCount ? lookups.extensionArgCount : fallback.extensionArgCount};
}

// Names to the first entry that has them: loading and compiling look up every name a game uses, and
// there are about two thousand built-ins.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> g_byName;

int32_t FindEntry(const char* name) {
  const auto found = g_byName.find(std::string_view(name));
  return found != g_byName.end() ? found->second : -1;
}

}  // namespace

int32_t Function_Add(const char* name, TRoutine function, int32_t argCount, int32_t) {
  if (g_BuiltinFunctionCount >= g_capacity) {
    g_capacity += kGrowth;
    g_BuiltinFunctions = static_cast<SBuiltinFunction*>(
        MEM_REALLOC(g_BuiltinFunctions, sizeof(SBuiltinFunction) * static_cast<size_t>(g_capacity)));
  }
  SBuiltinFunction& entry = g_BuiltinFunctions[g_BuiltinFunctionCount];
  const size_t length = name != nullptr ? strnlen(name, kFunctionNameSize - 1) : 0;
  std::memcpy(entry.name, name != nullptr ? name : "", length);
  entry.name[length] = '\0';
  entry.function = function;
  entry.argCount = argCount;
  g_byName.try_emplace(std::string(entry.name, length), g_BuiltinFunctionCount);
  return ++g_BuiltinFunctionCount;
}

void Function_Replace(const char* name, TRoutine function) {
  if (name == nullptr) return;
  const int32_t index = FindEntry(name);
  if (index >= 0) g_BuiltinFunctions[index].function = function;
}

bool Function_Find(const char* name, int32_t* id) {
  *id = -1;
  if (name == nullptr || name[0] == '\0') return false;
  int32_t found = g_lookups.findScript(name);
  if (found >= 0) {
    *id = FUNCTION_SCRIPT_BASE + found;
    return true;
  }
  found = g_lookups.findExtension(name);
  if (found >= 0) {
    *id = FUNCTION_EXTENSION_BASE + found;
    return true;
  }
  found = FindEntry(name);
  if (found < 0) return false;
  *id = found;
  return true;
}

int32_t Function_GetArgCount(int32_t id) {
  if (id >= FUNCTION_EXTENSION_BASE) return g_lookups.extensionArgCount(id - FUNCTION_EXTENSION_BASE);
  if (id >= FUNCTION_SCRIPT_BASE) return -1;
  if (id >= 0 && id < g_BuiltinFunctionCount) return g_BuiltinFunctions[id].argCount;
  return FUNCTION_NO_SUCH_ID;
}

void Function_Finalize() {
  g_byName.clear();
  MEM_FREE(g_BuiltinFunctions);
  g_BuiltinFunctions = nullptr;
  g_BuiltinFunctionCount = 0;
  g_capacity = 0;
  g_CurrentBuiltin = -1;
}

const char* Function_CurrentName() {
  const int32_t index = g_CurrentBuiltin;
  return index >= 0 && index < g_BuiltinFunctionCount ? g_BuiltinFunctions[index].name : "";
}

SFunctionLookups Function_SetLookups(const SFunctionLookups& lookups) {
  const SFunctionLookups previous = g_lookups;
  g_lookups = Completed(lookups, g_realLookups);
  return previous;
}

void Function_SetRealLookups(const SFunctionLookups& lookups) {
  g_realLookups = Completed(lookups, kNoLookups);
  g_lookups = g_realLookups;
}

double Code_GetArgReal(SValue* args, int32_t index) {
  const SValue& arg = args[index];
  switch (Value_Kind(&arg)) {
    case VALUE_REAL: return arg.val;
    case VALUE_INT64: return static_cast<double>(arg.v64);
    case VALUE_INT32: return static_cast<double>(arg.v32);
    default: break;
  }
  VM_RuntimeError("%s argument %d incorrect type expecting a Number", Function_CurrentName(), index + 1);
  return 0.0;
}

int32_t Code_GetArgInt(SValue* args, int32_t index) {
  const SValue& arg = args[index];
  switch (Value_Kind(&arg)) {
    case VALUE_REAL: return Numeric_TruncToInt32(arg.val);
    case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg.v64));
    case VALUE_INT32: return arg.v32;
    default: break;
  }
  VM_RuntimeError("%s argument %d incorrect type expecting a Number", Function_CurrentName(), index + 1);
  return 0;
}

intptr_t Code_GetArgNumberOrPointer(SValue* args, int32_t index) {
  // Pointer-sized throughout: a texture-page entry's address may arrive as a pointer or as a real.
  const SValue& arg = args[index];
  switch (Value_Kind(&arg)) {
    case VALUE_REAL: return static_cast<intptr_t>(Numeric_TruncToInt64(arg.val));
    case VALUE_INT64: return static_cast<intptr_t>(arg.v64);
    case VALUE_INT32: return arg.v32;
    case VALUE_PTR: return reinterpret_cast<intptr_t>(arg.ptr);
    default: break;
  }
  VM_RuntimeError("%s argument %d incorrect type expecting a Number or Pointer", Function_CurrentName(),
                  index + 1);
  return -1;
}

const char* Code_GetArgString(SValue* args, int32_t index) {
  const SValue& arg = args[index];
  if (Value_Kind(&arg) == VALUE_STRING) return arg.str;
  VM_RuntimeError("%s argument %d incorrect type expecting a String", Function_CurrentName(), index + 1);
  return nullptr;
}
