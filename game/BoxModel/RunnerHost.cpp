// The box models' host over the runner: names resolved by the link record in force, through the
// entry points compiled code calls.
#include "game/BoxModel/BoxModel.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_CompiledGameLink.h"

namespace boxmodel {

namespace {

int32_t Count(CompiledNameRef* const* refs) {
  int32_t n = 0;
  while (refs != nullptr && refs[n] != nullptr) ++n;
  return n;
}

// The name lists' lengths are counted once per record, so an index past a list reads nothing.
class LinkHost final : public Host {
 public:
  void Call(int32_t fn, CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue* args) override {
    GameLink_Call(Resolved(fn, true), result, self, other, argc, args);
  }
  SValue* Slot(CInstance* self, int32_t slot) override {
    SValue* slots = GameLink_Slots(self);
    return slots != nullptr && slot >= 0 && slot < Code_GameInstanceSlotCount() ? &slots[slot] : nullptr;
  }
  bool GetBuiltin(CInstance* self, int32_t var, SValue* result) override {
    CodeValue_SetReal(result, GameLink_GetReal(self, Resolved(var, false)));
    return true;
  }
  bool SetBuiltin(CInstance* self, int32_t var, SValue* value) override {
    GameLink_SetReal(self, Resolved(var, false), CodeValue_Kind(value) == VALUE_REAL ? value->val : 0.0);
    return true;
  }

 private:
  int32_t Resolved(int32_t index, bool builtin) {
    const CompiledGameLink* link = Code_GameLink();
    if (link == nullptr || index < 0) return -1;
    if (link->builtinRefs != m_builtins || link->variableRefs != m_variables) {
      m_builtins = link->builtinRefs;
      m_variables = link->variableRefs;
      m_builtinCount = Count(m_builtins);
      m_variableCount = Count(m_variables);
    }
    if (builtin) return index < m_builtinCount ? m_builtins[index]->id : -1;
    return index < m_variableCount ? m_variables[index]->id : -1;
  }

  CompiledNameRef* const* m_builtins = nullptr;
  CompiledNameRef* const* m_variables = nullptr;
  int32_t m_builtinCount = 0;
  int32_t m_variableCount = 0;
};

}  // namespace

Host& RunnerHost() {
  static LinkHost host;
  return host;
}

}  // namespace boxmodel
