// Calling the string built-ins by name as the call paths do: the arguments padded with undefined values
// up to the registered count, the count passed as given.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"

namespace stringtest {

// An argument: a real, a text (nullopt: a string value without text), or any value given whole.
struct Arg {
  SValue value;
  Arg(double d) : value(CodeValue_Undefined()) { CodeValue_SetReal(&value, d); }  // NOLINT: reads as a literal
  Arg(int i) : Arg(static_cast<double>(i)) {}                                     // NOLINT
  Arg(const char* text) : value(CodeValue_Undefined()) { CodeValue_SetString(&value, text); }                 // NOLINT
  Arg(const std::string& text) : value(CodeValue_Undefined()) { CodeValue_SetString(&value, text.c_str()); }  // NOLINT
  static Arg NullText() { return Arg(static_cast<const char*>(nullptr)); }
  static Arg Of(const SValue& v) {
    Arg a(0.0);
    a.value = v;
    return a;
  }
};

// A value as a test message shows it.
inline std::string Describe(const SValue& v) {
  if (CodeValue_Kind(&v) == VALUE_STRING)
    return v.str != nullptr ? testing::PrintToString(std::string(v.str)) : "<null>";
  if (CodeValue_Kind(&v) == VALUE_REAL) return testing::PrintToString(v.val);
  return "<kind " + std::to_string(CodeValue_Kind(&v)) + ">";
}

// The string built-ins alone in the registry while it lives.
class StringBuiltins {
 public:
  StringBuiltins() {
    Function_Finalize();
    Function_RegisterString();
  }
  ~StringBuiltins() { Function_Finalize(); }
  StringBuiltins(const StringBuiltins&) = delete;
  StringBuiltins& operator=(const StringBuiltins&) = delete;

  // The result value; the caller frees it. The arguments are freed here.
  SValue Call(const char* name, std::vector<Arg> args) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = CodeValue_Undefined();
    if (id >= 0) {
      const SBuiltinFunction& entry = CodeFunction_GetEntry(id);
      std::vector<SValue> values;
      for (const Arg& a : args) values.push_back(a.value);
      const auto passed = static_cast<int32_t>(values.size());
      if (entry.argCount > passed) values.resize(static_cast<size_t>(entry.argCount), CodeValue_Undefined());
      CodeValue_SetReal(&result, 0.0);
      Code_State().currentBuiltin = id;
      entry.function(&result, nullptr, nullptr, passed, values.data());
    }
    for (Arg& a : args) Value_Free(&a.value);
    return result;
  }

  // A string result's text, nullopt for the null string; "<kind N>" for another kind.
  std::optional<std::string> Text(const char* name, std::vector<Arg> args) {
    SValue r = Call(name, std::move(args));
    std::optional<std::string> out;
    if (CodeValue_Kind(&r) != VALUE_STRING) {
      out = "<kind " + std::to_string(CodeValue_Kind(&r)) + ">";
    } else if (r.str != nullptr) {
      out = std::string(r.str);
    }
    Value_Free(&r);
    return out;
  }

  // A real result; NaN for another kind.
  double Real(const char* name, std::vector<Arg> args) {
    SValue r = Call(name, std::move(args));
    const double d = CodeValue_Kind(&r) == VALUE_REAL ? r.val : std::nan("");
    Value_Free(&r);
    return d;
  }
};

}  // namespace stringtest
