#include "runner/Extension/Extension_Main.h"

#include <string>
#include <vector>

#include "runner/Extension/Extension_State.h"

int32_t Extension_Define(const char* name, int32_t argCount, ExtensionFn function) {
  std::vector<SExtensionFunction>& functions = Extension_State().functions;
  functions.push_back({name != nullptr ? name : "", argCount, function});
  return static_cast<int32_t>(functions.size()) - 1;
}

int32_t Extension_FindFunction(const char* name) {
  if (name == nullptr) return -1;
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  for (size_t i = 0; i < functions.size(); ++i) {
    if (functions[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Extension_GetArgCount(int32_t id) {
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  if (id < 0 || id >= static_cast<int32_t>(functions.size())) return -100;
  return functions[static_cast<size_t>(id)].argCount;
}

bool Extension_Call(int32_t id, int32_t argc, SValue* args, SValue* result) {
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  if (id < 0 || id >= static_cast<int32_t>(functions.size())) return false;
  Value_Free(result);
  Value_SetReal(result, 0.0);
  const ExtensionFn function = functions[static_cast<size_t>(id)].function;
  return function != nullptr && function(argc, args, result);
}

void Extension_Clear() { Extension_State().functions.clear(); }
