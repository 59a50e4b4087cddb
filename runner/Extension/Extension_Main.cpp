#include "runner/Extension/Extension_Main.h"

#include <string>
#include <vector>

namespace {
struct SExtensionFunction {
  std::string name;
  int32_t argCount;
  ExtensionFn function;
};
std::vector<SExtensionFunction> g_functions;
}  // namespace

int32_t Extension_Define(const char* name, int32_t argCount, ExtensionFn function) {
  g_functions.push_back({name != nullptr ? name : "", argCount, function});
  return static_cast<int32_t>(g_functions.size()) - 1;
}

int32_t Extension_FindFunction(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < g_functions.size(); ++i) {
    if (g_functions[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Extension_GetArgCount(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(g_functions.size())) return -100;
  return g_functions[static_cast<size_t>(id)].argCount;
}

bool Extension_Call(int32_t id, int32_t argc, SValue* args, SValue* result) {
  if (id < 0 || id >= static_cast<int32_t>(g_functions.size())) return false;
  Value_Free(result);
  Value_SetReal(result, 0.0);
  const ExtensionFn function = g_functions[static_cast<size_t>(id)].function;
  return function != nullptr && function(argc, args, result);
}

void Extension_Clear() { g_functions.clear(); }
