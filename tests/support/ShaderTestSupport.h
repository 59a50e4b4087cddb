// Calling the shader and vertex built-ins as scripts do, and catching what they report.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/TestSupport.h"

namespace test {

inline SValue Real(double d) {
  SValue v{};
  CodeValue_SetReal(&v, d);
  return v;
}

inline SValue Text(const char* text) {
  SValue v{};
  CodeValue_SetString(&v, text);
  return v;
}

// A one-row array of reals, owned by the returned value (free it with Value_Free).
inline SValue RealArray(const std::vector<double>& values) {
  SValue v{};
  v.kind = VALUE_UNDEFINED;
  for (size_t i = 0; i < values.size(); ++i) {
    SValue e = Real(values[i]);
    Value_WriteElement(&v, &e, static_cast<int32_t>(i));
  }
  return v;
}

// The shader and vertex built-ins in a registry of their own; reports are collected, and a fatal
// one does not end the test program.
class ScriptBuiltins {
 public:
  ScriptBuiltins() {
    Function_Finalize();
    Shader_RegisterFunctions();
    VertexFormat_RegisterFunctions();
    VertexBuffer_RegisterFunctions();
    ClearErrors();
  }
  ~ScriptBuiltins() {
    ClearErrors();
    Function_Finalize();
  }
  // Calls a built-in by name and returns its result as a real (NaN for other kinds).
  double Call(const char* name, std::vector<SValue> args = {}) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    if (id < 0) return -12345;
    // The interpreter hands every built-in a result of real 0.
    SValue result{};
    result.kind = VALUE_REAL;
    result.val = 0.0;
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
    for (SValue& a : args) Value_Free(&a);
    const double out = CodeValue_Kind(&result) == VALUE_REAL ? result.val : __builtin_nan("");
    Value_Free(&result);
    return out;
  }
  // The last report's text ("" when none since the last clear), and whether it was fatal.
  std::string LastError() const {
    const char* last = Code_State().errorLast;
    return last != nullptr && reported() ? last : "";
  }
  bool Fatal() const { return Code_State().errorAborting; }
  void ClearErrors() {
    if (Code_State().errorLast != nullptr) MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorOccurred = false;
    Code_State().errorAborting = false;
    Core_State().newRoom = ROOM_CODE_NONE;
  }
  ScopedTestHost host;

 private:
  bool reported() const { return Code_State().errorOccurred; }
};

// Whether `text` holds `part`.
inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace test
