// One compiled text program for the script benchmarks: the built-ins, the argument variables and a
// world of `obj_bench` instances are made on first use; `scripts` are defined before it compiles.
#pragma once

#include <initializer_list>
#include <utility>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Runner/Runner_Scripting.h"
#include "runner/Script/Script_Main.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/FakeWorld.h"

namespace benchscript {

class TextProgram {
 public:
  explicit TextProgram(const char* text, std::initializer_list<std::pair<const char*, const char*>> scripts = {})
      : m_code(text, false) {
    int32_t index = 0;
    if (!Function_Find("string_length", &index)) Runner_OpenScripting();
    if (m_world.room.empty()) {
      m_world.AddObject(0, "obj_bench");
      for (int32_t i = 0; i < 1000; ++i) m_world.AddInstance(0)->variables = new CVariableList();
    }
    Core_State().launch.oldExec = false;
    for (const auto& [name, body] : scripts) Script_AddText(name, body);
    m_ok = m_code.Compile("bench");
    m_self.variables = new CVariableList();
  }
  ~TextProgram() {
    delete m_self.variables;
    m_self.variables = nullptr;
    for (CInstance* instance : m_world.room) {
      delete instance->variables;
      instance->variables = nullptr;
    }
    Script_FreeAll();
    Code_FreeArguments();
  }
  TextProgram(const TextProgram&) = delete;
  TextProgram& operator=(const TextProgram&) = delete;

  bool ok() const { return m_ok; }
  void Run() {
    SValue result = CodeValue_Undefined();
    Code_Execute(&m_self, &m_self, &m_code, &result);
    Value_Free(&result);
  }

 private:
  test::FakeWorld m_world;  // made before the program compiles: it names the object
  CCode m_code;
  CInstance m_self;
  bool m_ok = false;
};

}  // namespace benchscript
