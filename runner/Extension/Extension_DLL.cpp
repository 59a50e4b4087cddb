#include "runner/Extension/Extension_DLL.h"

#include <dlfcn.h>
#include <ffi.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "runner/Base/Base_Hook.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Native.h"
#include "runner/Extension/Extension_State.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"

namespace {

std::vector<std::unique_ptr<DLLFunctionRecord>>& DllRecords() { return Extension_State().dll; }

// libffi, bound when the first external function is defined: a program that defines none never maps it.
struct SFfiApi {
  decltype(&::ffi_call) ffi_call;
  decltype(&::ffi_prep_cif) ffi_prep_cif;
  decltype(&::ffi_type_double) ffi_type_double;
  decltype(&::ffi_type_pointer) ffi_type_pointer;
};
SFfiApi g_ffiApi{};
#define FFI_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_ffiApi, "", member)
const platform::LibrarySymbol kFfiSymbols[] = {FFI_SYMBOL(ffi_call), FFI_SYMBOL(ffi_prep_cif),
                                               FFI_SYMBOL(ffi_type_double), FFI_SYMBOL(ffi_type_pointer)};
#undef FFI_SYMBOL
constinit platform::SharedLibrary g_ffiLibrary("libffi.so.8", kFfiSymbols, std::size(kFfiSymbols));

ffi_cif* Cif(DLLFunctionRecord& r) { return reinterpret_cast<ffi_cif*>(r.cif.data()); }

// The runner functions a library's "RegisterCallbacks" receives, with plain C argument forms.
void CbPostMapEvent(int32_t map, int32_t subtype) {
  const Extension_Hooks& hooks = Extension_State().hooks;
  if (CORVALEN_HOOK(Extension, hooks, postMapEvent)) hooks.postMapEvent(map, subtype);
}

int32_t CbCreateFromPairs(int32_t count, ...) {
  std::vector<SDsPair> pairs;
  va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < count && i < 4096; ++i) {
    const char* key = va_arg(args, const char*);
    const double real = va_arg(args, double);
    pairs.push_back({key, real, va_arg(args, const char*)});
  }
  va_end(args);
  return DsMap_CreateFromPairs(static_cast<int32_t>(pairs.size()), pairs.data());
}

int32_t CbAddReal(int32_t map, const char* key, double value) { return DsMap_AddRealDirect(map, key, value) ? 1 : 0; }

int32_t CbAddString(int32_t map, const char* key, const char* value) {
  return DsMap_AddStringDirect(map, key, value) ? 1 : 0;
}

// The path a library is loaded by: a copy in the save area, else the bundle's, else the name as passed,
// which the system's loader searches for as it would for any program. Code a script wrote or
// downloaded must never run, so a library found in the save area, or at any path where scripts write
// (the save area, the temporary folder, places allowed for writing), is refused with a console line;
// "" then, and a plain miss falls through to the loader, which answers it.
std::string ResolveLibrary(const char* library) {
  if (File_SaveFileExists(library)) {
    DebugConsole.Output("External library refused: %s lies in the save area, where scripts write\n",
                        BaseUTF8_Shown(library).c_str());
    return std::string();
  }
  std::string path;
  if (!File_ResolveBundle(library, &path) || !File_ExistsAt(path.c_str())) path = library;
  if (path.find('/') != std::string::npos && File_LiesWhereScriptsWrite(path)) {
    DebugConsole.Output(
        "External library refused: %s lies where scripts write (the save area or the temporary "
        "folder)\n",
        library);
    return std::string();
  }
  return path;
}

bool IsNumber(const SValue& v) {
  const auto kind = CodeValue_Kind(&v);
  return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

double NumberOf(const SValue& v) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return v.val;
  }
}

}  // namespace


int32_t DLL_Define(const char* library, const char* function, int32_t, int32_t argCount, const bool* argIsText,
                   bool resultIsText) {
  if (argCount < 0 || argCount > kDllMaxArgs || library == nullptr || function == nullptr) return -1;
  for (int32_t i = 0; argCount > 4 && i < argCount; ++i) {
    if (argIsText[i]) return -1;
  }
  const std::string path = ResolveLibrary(library);
  if (path.empty()) return -1;
  std::string missing;
  if (!g_ffiLibrary.Ready(&missing)) {
    DebugConsole.Output("External library could not be loaded: %s (%s)\n", BaseUTF8_Shown(library).c_str(),
                        missing.c_str());
    return -1;
  }
  void* module = nullptr;
  for (const auto& r : DllRecords()) {
    if (r->libraryPath == path && r->module != nullptr) module = r->module;
  }
  const bool loadedHere = module == nullptr;
  if (loadedHere) {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return -1;
  }
  auto r = std::make_unique<DLLFunctionRecord>();
  r->libraryPath = path;
  r->module = module;
  r->functionName = function;
  r->procedure = dlsym(module, function);
  if (r->procedure == nullptr) {
    int32_t bytes = 0;
    for (int32_t i = 0; i < argCount; ++i) bytes += argIsText[i] ? 4 : 8;
    char decorated[1200];
    std::snprintf(decorated, sizeof decorated, "_%s@%d", function, bytes);
    r->procedure = dlsym(module, decorated);
    r->decorated = 1;
  }
  if (r->procedure == nullptr) return -1;  // the library stays loaded
  r->argCount = argCount;
  for (int32_t i = 0; i < argCount; ++i) {
    r->argIsText[i] = argIsText[i];
    r->ffiTypes[i] = argIsText[i] ? g_ffiApi.ffi_type_pointer : g_ffiApi.ffi_type_double;
  }
  r->resultIsText = resultIsText;
  r->cif.resize(sizeof(ffi_cif));
  if (g_ffiApi.ffi_prep_cif(Cif(*r), FFI_DEFAULT_ABI, static_cast<unsigned>(argCount),
                            resultIsText ? g_ffiApi.ffi_type_pointer : g_ffiApi.ffi_type_double,
                            reinterpret_cast<ffi_type**>(r->ffiTypes)) != FFI_OK) {
    if (loadedHere) dlclose(module);
    return -1;
  }
  void* procedure = r->procedure;
  DllRecords().push_back(std::move(r));
  const auto index = static_cast<int32_t>(DllRecords().size()) - 1;
  if (std::string(function).find("RegisterCallbacks") != std::string::npos && !Core_State().launch.extCallsDisabled) {
    using Register = void (*)(void*, void*, void*, void*);
    reinterpret_cast<Register>(procedure)(reinterpret_cast<void*>(&CbPostMapEvent),
                                          reinterpret_cast<void*>(&CbCreateFromPairs),
                                          reinterpret_cast<void*>(&CbAddReal), reinterpret_cast<void*>(&CbAddString));
  }
  return index;
}

void DLL_Call(int32_t index, int32_t argCount, const SValue* args, SValue* result) {
  Value_Free(result);
  CodeValue_SetReal(result, 0.0);
  if (index < 0 || index >= static_cast<int32_t>(DllRecords().size())) return;
  DLLFunctionRecord& r = *DllRecords()[static_cast<size_t>(index)];
  if (argCount != r.argCount || r.module == nullptr || Core_State().launch.extCallsDisabled) return;
  double reals[kDllMaxArgs];
  const char* texts[kDllMaxArgs];
  void* values[kDllMaxArgs];
  for (int32_t i = 0; i < argCount; ++i) {
    // A value of another kind than defined is never handed over: its payload means something else.
    if (r.argIsText[i]) {
      if (CodeValue_Kind(&args[i]) != VALUE_STRING) return;
      texts[i] = args[i].str != nullptr ? args[i].str : "";
      values[i] = &texts[i];
    } else {
      if (!IsNumber(args[i])) return;
      reals[i] = NumberOf(args[i]);
      values[i] = &reals[i];
    }
  }
  union {
    double real;
    const char* text;
    ffi_arg word;
  } answer{};
  g_ffiApi.ffi_call(Cif(r), FFI_FN(r.procedure), &answer, values);
  if (r.resultIsText) {
    CodeValue_SetString(result, answer.text);  // copied now: the library may reuse its text
  } else {
    CodeValue_SetReal(result, answer.real);
  }
}

void DLL_Free(const char* library) {
  if (library == nullptr) return;
  std::string resolved;
  if (!File_ResolveBundle(library, &resolved)) resolved.clear();
  bool unloaded = false;
  for (auto& r : DllRecords()) {
    if (r->libraryPath != library && r->libraryPath != resolved) continue;
    if (r->module != nullptr && !unloaded) {
      dlclose(r->module);
      unloaded = true;
    }
    r->module = nullptr;
  }
}

void DLL_ResizeTable(int32_t length) {
  if (length <= 0) {
    DllRecords().clear();
    DllRecords().shrink_to_fit();
    return;
  }
  DllRecords().reserve(static_cast<size_t>(length));
}
