// Shared pieces of the interpreter tests: a few built-ins that record what they see, a fake script
// table whose scripts are hand-assembled blocks, and a fixture that runs a block and reads its result.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Testing.h"
#include "runner/VM/VM_Verify.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/VM/VM_Assembler.h"
#include "tests/support/TestSupport.h"

namespace vmtest {

// The text tests compare values by.
inline std::string Describe(const SValue& v) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: return Base_FormatString("real %.17g", v.val);
    case VALUE_STRING: return std::string("string ") + (v.str != nullptr ? v.str : "<null>");
    case VALUE_INT32: return Base_FormatString("int32 %d", v.v32);
    case VALUE_INT64: return Base_FormatString("int64 %lld", static_cast<long long>(v.v64));
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_ARRAY: return "array";
    default: return "other";
  }
}

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// vm_log(...): logs its arguments joined by "," and returns their count.
inline void F_Log(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  std::string line;
  for (int32_t i = 0; i < argc; ++i) line += (i > 0 ? "," : "") + Describe(args[i]);
  Log().push_back(line);
  CodeValue_SetReal(result, argc);
}
// vm_self(): logs "self/other" ids.
inline void F_Self(SValue* result, CInstance* self, CInstance* other, int32_t, SValue*) {
  Log().push_back(std::to_string(self ? self->id : -1) + "/" + std::to_string(other ? other->id : -1));
  CodeValue_SetReal(result, 0);
}
// vm_array(): a new array [10, 20, 30].
inline void F_Array(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  for (int32_t i = 0; i < 3; ++i) {
    SValue item;
    item.flags = 0;
    item.kind = VALUE_REAL;
    item.val = 10.0 * (i + 1);
    Value_Assign(result, &item, i);
  }
}
// vm_string(): the string "text".
inline void F_String(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { CodeValue_SetString(result, "text"); }

// vm_int32(x) / vm_int64(x): x as a value of that kind; vm_undef(): an undefined value.
inline void F_Int32(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetInt32(result, static_cast<int32_t>(args[0].val));
}
inline void F_Int64(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetInt64(result, static_cast<int64_t>(args[0].val));
}
inline void F_Undef(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { *result = CodeValue_Undefined(); }
// vm_kind(k, x): a value of kind k (a pointer, say) whose payload is x.
inline void F_Kind(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  *result = CodeValue_Undefined();
  result->kind = static_cast<uint32_t>(args[0].val);
  result->v64 = static_cast<int64_t>(args[1].val);
}
// vm_null_string(): a string value without a text.
inline void F_NullString(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  *result = CodeValue_Undefined();
  result->kind = VALUE_STRING;
  result->str = nullptr;
}

struct Builtins {
  int32_t log = -1, self = -1, array = -1, string = -1, int32 = -1, int64 = -1, undef = -1, nullString = -1, kind = -1;
};
// Registered on first use after each reset of the runner.
inline Builtins TestBuiltins() {
  Builtins b;
  if (Function_Find("vm_log", &b.log)) {
    Function_Find("vm_self", &b.self);
    Function_Find("vm_array", &b.array);
    Function_Find("vm_string", &b.string);
    Function_Find("vm_int32", &b.int32);
    Function_Find("vm_int64", &b.int64);
    Function_Find("vm_undef", &b.undef);
    Function_Find("vm_null_string", &b.nullString);
    Function_Find("vm_kind", &b.kind);
  } else {
    b.log = Function_Add("vm_log", F_Log, -1) - 1;
    b.self = Function_Add("vm_self", F_Self, 0) - 1;
    b.array = Function_Add("vm_array", F_Array, 0) - 1;
    b.string = Function_Add("vm_string", F_String, 0) - 1;
    b.int32 = Function_Add("vm_int32", F_Int32, 1) - 1;
    b.int64 = Function_Add("vm_int64", F_Int64, 1) - 1;
    b.undef = Function_Add("vm_undef", F_Undef, 0) - 1;
    b.nullString = Function_Add("vm_null_string", F_NullString, 0) - 1;
    b.kind = Function_Add("vm_kind", F_Kind, 2) - 1;
  }
  if (Variable_FindBuiltIn("argument0") < 0) Function_RegisterArgumentVariables();
  return b;
}

// Scripts for `call` 100000 + n: hand-assembled blocks, or native ones (no bytecode) that log their
// call and return argc * 10.
struct FakeScripts {
  struct Entry {
    std::string name;
    std::unique_ptr<CCode> code;
  };
  std::vector<Entry> entries;

  static FakeScripts*& Current() {
    static FakeScripts* current = nullptr;
    return current;
  }
  FakeScripts() : m_previous(VM_SetScriptHooks({Find, Perform})) { Current() = this; }
  ~FakeScripts() {
    VM_SetScriptHooks(m_previous);
    Current() = nullptr;
  }
  FakeScripts(const FakeScripts&) = delete;
  FakeScripts& operator=(const FakeScripts&) = delete;

  // The call id of a new script.
  int32_t Add(const std::string& name, const Assembler* body) {
    Entry e{name, nullptr};
    if (body != nullptr) {
      e.code = std::make_unique<CCode>("", false);
      e.code->vmCode = body->Build();
    }
    entries.push_back(std::move(e));
    return VM_SCRIPT_ID_BASE + static_cast<int32_t>(entries.size()) - 1;
  }

  static bool Find(int32_t index, CCode** code, const char** name) {
    FakeScripts* s = Current();
    if (s == nullptr || index < 0 || index >= static_cast<int32_t>(s->entries.size())) return false;
    *code = s->entries[static_cast<size_t>(index)].code.get();
    *name = s->entries[static_cast<size_t>(index)].name.c_str();
    return true;
  }
  static bool Perform(int32_t index, CInstance*, CInstance*, int32_t argc, SValue* result, const SValue* args) {
    std::string line = "native " + std::to_string(index) + ":";
    for (int32_t i = 0; i < argc; ++i) line += " " + Describe(args[i]);
    Log().push_back(line);
    CodeValue_SetReal(result, argc * 10.0);
    return true;
  }

 private:
  SVMScriptHooks m_previous;
};

class VMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ids = TestBuiltins();
    Log().clear();
  }
  void TearDown() override { Value_Free(&result); }

  // Runs the block (after checking that the verifier takes it); the result goes to `result`, which
  // starts undefined and keeps its value when the run gives none.
  std::string Run(const Assembler& a, CInstance* self = nullptr, CInstance* other = nullptr, bool verify = true) {
    std::unique_ptr<VMBuffer> code(a.Build());
    if (verify) {
      std::string error;
      EXPECT_TRUE(VM_Verify(code->bytes, code->size, &error)) << error;
    }
    VM_Exec("test", self, other, code.get(), &result, nullptr, nullptr);
    return Describe(result);
  }

  // The first recorded error, or "".
  std::string Error() const { return errors.errors.empty() ? "" : errors.errors.front(); }

  Builtins ids;
  SValue result = CodeValue_Undefined();
  test::ScopedErrorRecorder errors;
};

}  // namespace vmtest
