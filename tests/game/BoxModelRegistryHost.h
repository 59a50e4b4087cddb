// A box-model host over the runner's built-in registry: own variables in plain storage, built-in
// variables in a map, built-ins called by the registry's index of each link-record name. It can keep
// the calls it makes, with their arguments, for replaying them directly.
#pragma once

#include <map>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"

namespace test {

class RegistryHost final : public boxmodel::Host {
 public:
  RegistryHost() : slots(game::islot::kCount) {
    for (SValue& v : slots) v = CodeValue_Undefined();
    for (int32_t i = 0; Game_BuiltinRefs()[i] != nullptr; ++i) {
      int32_t id = -1;
      ids.push_back(Function_Find(Game_BuiltinRefs()[i]->name, &id) ? id : -1);
    }
  }
  ~RegistryHost() override {
    for (SValue& v : slots) Value_Free(&v);
  }
  void Call(int32_t fn, CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue* args) override {
    Value_Free(result);
    const int32_t id = ids[fn];
    if (id < 0) return;
    if (recording) recorded.push_back({id, std::vector<SValue>(args, args + argc)});
    CodeFunction_GetEntry(id).function(result, self, other, argc, args);
  }
  SValue* Slot(CInstance*, int32_t slot) override { return &slots[slot]; }
  bool GetBuiltin(CInstance*, int32_t var, SValue* result) override {
    CodeValue_SetReal(result, builtins[var]);
    return true;
  }
  bool SetBuiltin(CInstance*, int32_t var, SValue* value) override {
    builtins[var] = value->val;
    return true;
  }

  std::vector<SValue> slots;
  std::map<int32_t, double> builtins;
  std::vector<int32_t> ids;
  bool recording = false;
  struct Recorded {
    int32_t id;
    std::vector<SValue> args;
  };
  std::vector<Recorded> recorded;
};

}  // namespace test
