// Runs the calls check_math.py sends, one a line, and prints each result for the script to compare
// with its own arithmetic. A line is a name and the bit patterns (16 hex digits) of its real
// arguments. A name starting with '@' is a direct entry of compiled code (floats are taken from the
// reals given; Math_IRandom takes an integer-valued real); any other name is a built-in, called
// through the call compiled code makes. Each result line is "<kind> <16 hex digits of the real>", or
// "<kind> -" when the result holds no real.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_Maths.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"

namespace {

double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void PrintReal(uint32_t kind, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  std::printf("%u %016" PRIx64 "\n", kind, bits);
}

void Direct(const std::string& name, const std::vector<double>& a) {
  auto f = [&a](size_t i) { return static_cast<float>(a.at(i)); };
  if (name == "@Math_IRandom") {
    PrintReal(VALUE_REAL, static_cast<double>(Math_IRandom(static_cast<int32_t>(a.at(0)))));
  } else if (name == "@Math_Abs") {
    PrintReal(VALUE_REAL, Math_Abs(a.at(0)));
  } else if (name == "@Math_PointDirection") {
    PrintReal(VALUE_REAL, Math_PointDirection(f(0), f(1), f(2), f(3)));
  } else if (name == "@Math_LengthdirX") {
    PrintReal(VALUE_REAL, Math_LengthdirX(f(0), f(1)));
  } else if (name == "@Math_LengthdirY") {
    PrintReal(VALUE_REAL, Math_LengthdirY(f(0), f(1)));
  } else {
    std::printf("unknown direct entry %s\n", name.c_str());
  }
}

void Builtin(const std::string& name, const std::vector<double>& a) {
  int32_t id = -1;
  if (!Function_Find(name.c_str(), &id)) {
    std::printf("unknown built-in %s\n", name.c_str());
    return;
  }
  std::vector<SValue> values(a.size(), CodeValue_Undefined());
  std::vector<SValue*> pointers;
  for (size_t i = 0; i < a.size(); ++i) {
    CodeValue_SetReal(&values[i], a[i]);
    pointers.push_back(&values[i]);
  }
  SValue result = CodeValue_Undefined();
  VM_CallBuiltin(nullptr, nullptr, &result, static_cast<int32_t>(a.size()), id, pointers.data());
  if (CodeValue_Kind(&result) == VALUE_REAL) {
    PrintReal(VALUE_REAL, result.val);
  } else {
    std::printf("%u -\n", CodeValue_Kind(&result));
  }
  Value_Free(&result);
}

}  // namespace

int main() {
  // The reports of rows that fail (arcsin outside -1..1) go to standard error, out of the results.
  CoreConsole_SetStdoutSink([](const char* text, size_t n, void*) { std::fwrite(text, 1, n, stderr); }, nullptr);
  InitMathFunctions();
  char line[8192];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char* save = nullptr;
    const char* word = strtok_r(line, " \n", &save);
    if (word == nullptr) continue;
    const std::string name = word;
    std::vector<double> args;
    while ((word = strtok_r(nullptr, " \n", &save)) != nullptr) {
      args.push_back(FromBits(std::strtoull(word, nullptr, 16)));
    }
    if (name[0] == '@') {
      Direct(name, args);
    } else {
      Builtin(name, args);
    }
  }
  return 0;
}
