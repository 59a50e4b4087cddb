// The box models' host over the runner: names resolved by the link record in force.
#include "game/BoxModel/BoxModel.h"
#include "runner/Code/Code_Compiled.h"
#include "runner/Code/CompiledGameLink.h"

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
    Compiled_Call(Resolved(fn, true), result, self, other, argc, args);
  }
  SValue* Slot(CInstance* self, int32_t slot) override { return Compiled_Slot(self, slot); }
  bool GetBuiltin(CInstance* self, int32_t var, SValue* result) override {
    return Compiled_GetBuiltinVariable(self, Resolved(var, false), result);
  }
  bool SetBuiltin(CInstance* self, int32_t var, SValue* value) override {
    return Compiled_SetBuiltinVariable(self, Resolved(var, false), value);
  }

 private:
  int32_t Resolved(int32_t index, bool builtin) {
    const CompiledGameLink* link = CompiledGame_Link();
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
