// The one way a built-in is written. A built-in has the registry's signature (spelled by BUILTIN),
// reads its arguments through BuiltinArgs, calls the module that does the work, and writes the result;
// it keeps no state and does no maths of its own. A family lists its built-ins in one constant table of
// SBuiltinEntry, which its registrar adds in order (the order fixes every built-in's index).
//
// The readers' names say which rule they follow, because scripts see the differences: where the
// number comes from (the payload as it is, any number kind, or a checked kind that reports misuse),
// whether it passes through single precision, how it becomes an integer, and when a flag is true.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runner/Base/Base_NameHash.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_OutOfMemory.h"

#define BUILTIN(name) void name(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args)

// A number read from an argument, with the conversions built-ins apply to it.
class BuiltinNumber {
 public:
  explicit constexpr BuiltinNumber(double value) : m_value(value) {}

  double Real() const { return m_value; }
  // Rounded to single precision, as the drawing and 3-D layers keep their numbers.
  float Single() const { return static_cast<float>(m_value); }

  // Integers: NaN and out-of-range values give the indefinite integer; halves round to even.
  int32_t Trunc() const { return Base_TruncToInt32(m_value); }
  int32_t Round() const { return Base_RoundToInt32(m_value); }
  int32_t RoundSingle() const { return Base_RoundToInt32(Single()); }
  int32_t Floor() const { return Base_TruncToInt32(std::floor(m_value)); }
  int32_t FloorSingle() const { return Base_TruncToInt32(std::floor(Single())); }
  int64_t Trunc64() const { return Base_TruncToInt64(m_value); }
  int64_t Round64() const { return Base_RoundToInt64(m_value); }

  // Flags: true from 0.5 in single precision; true from 0.5; true above 0.5.
  bool FlagSingle() const { return Single() >= 0.5f; }
  bool FlagFromHalf() const { return m_value >= 0.5; }
  bool FlagAboveHalf() const { return m_value > 0.5; }
  // Rounded first: true unless it rounds to 0 in single precision (so -1 is true); true when it rounds
  // to 1 or more (so 0.5 and -1 are false).
  bool FlagRoundSingleNonZero() const { return RoundSingle() != 0; }
  bool FlagRoundFromOne() const { return Round() >= 1; }

  // Colours keep the low 32 bits of the 64-bit integer, whatever lies above them.
  uint32_t ColourTrunc() const { return static_cast<uint32_t>(Base_TruncToInt64(m_value)); }
  uint32_t ColourRound() const { return static_cast<uint32_t>(Base_RoundToInt64(m_value)); }
  uint32_t ColourRoundSingle() const { return static_cast<uint32_t>(Base_RoundToInt64(Single())); }

 private:
  double m_value;
};

// The text of an argument: a string's own text, or the text form of any other value, kept while this
// lives.
class BuiltinText {
 public:
  explicit BuiltinText(const SValue& value) {
    if (CodeValue_Kind(&value) == VALUE_STRING) {
      m_text = value.str;
    } else {
      m_owned = Value_ToNewText(&value);
      m_text = m_owned;
    }
  }
  ~BuiltinText() {
    if (m_owned != nullptr) MEM_FREE(m_owned);
  }
  BuiltinText(const BuiltinText&) = delete;
  BuiltinText& operator=(const BuiltinText&) = delete;
  const char* get() const { return m_text; }

 private:
  const char* m_text = nullptr;
  char* m_owned = nullptr;
};

// The arguments of one call. Reads are not bounds-checked unless they say so: the registry's count
// guards compiled calls.
class BuiltinArgs {
 public:
  BuiltinArgs(int32_t argc, SValue* args) : m_argc(argc), m_args(args) {}

  int32_t Count() const { return m_argc; }
  bool Has(int32_t i) const { return i >= 0 && i < m_argc && m_args != nullptr; }
  SValue& operator[](int32_t i) const { return m_args[i]; }
  int32_t Kind(int32_t i) const { return CodeValue_Kind(&m_args[i]); }
  bool IsReal(int32_t i) const { return Has(i) && Kind(i) == VALUE_REAL; }
  bool IsString(int32_t i) const { return Has(i) && Kind(i) == VALUE_STRING; }
  bool IsArray(int32_t i) const { return Has(i) && Kind(i) == VALUE_ARRAY; }

  // The payload read as a real whatever the kind: what the drawing built-ins have always done (compiled
  // code passes reals; another kind reads as its bits).
  BuiltinNumber Raw(int32_t i) const { return BuiltinNumber(m_args[i].val); }
  // Any number kind, converted; another kind, or an argument that was not passed, reads 0.
  // Compiled code passes reals: they are read in line, the other kinds by a call.
  [[gnu::always_inline]] BuiltinNumber Number(int32_t i) const {
    if (Has(i) && Kind(i) == VALUE_REAL) [[likely]]
      return BuiltinNumber(m_args[i].val);
    return NumberOfOtherKind(i);
  }
  [[gnu::noinline]] BuiltinNumber NumberOfOtherKind(int32_t i) const {
    if (!Has(i)) return BuiltinNumber(0.0);
    switch (Kind(i)) {
      case VALUE_REAL: return BuiltinNumber(m_args[i].val);
      case VALUE_INT32: return BuiltinNumber(m_args[i].v32);
      case VALUE_INT64: return BuiltinNumber(static_cast<double>(m_args[i].v64));
      default: return BuiltinNumber(0.0);
    }
  }
  // A real's payload; another kind, or an argument that was not passed, reads 0.
  BuiltinNumber RealOrZero(int32_t i) const { return BuiltinNumber(IsReal(i) ? m_args[i].val : 0.0); }
  // Any number kind; another kind is reported ("<name> argument N incorrect type expecting a Number")
  // and reads 0.
  BuiltinNumber Checked(int32_t i) const { return BuiltinNumber(Code_GetArgReal(m_args, i)); }
  // As Checked, truncated; a 64-bit integer keeps its low 32 bits.
  int32_t CheckedInt(int32_t i) const { return Code_GetArgInt(m_args, i); }
  // A pointer-sized word (a real truncated, an integer sign-extended, a pointer as it is); another kind
  // is reported and reads -1.
  intptr_t CheckedNumberOrPointer(int32_t i) const { return Code_GetArgNumberOrPointer(m_args, i); }
  // As CheckedNumberOrPointer; an argument that was not passed reads -1, unreported.
  intptr_t CheckedNumberOrPointerIfPassed(int32_t i) const { return i < m_argc ? CheckedNumberOrPointer(i) : -1; }
  // The text of a string (not a copy); another kind is reported and reads null.
  const char* CheckedText(int32_t i) const { return Code_GetArgString(m_args, i); }
  // The text of a string argument, null for any other kind or a missing argument.
  [[gnu::always_inline]] const char* TextOrNull(int32_t i) const { return IsString(i) ? m_args[i].str : nullptr; }
  // Row 0 of an array argument as `n` single-precision numbers, an item of another kind than a real
  // reading 0; false, `out` untouched, unless the argument is an array whose row 0 holds exactly `n`.
  bool ExactRowOfRealsSingle(int32_t i, int32_t n, float* out) const {
    if (!IsArray(i)) return false;
    const SValueArray* record = m_args[i].arr;
    if (record == nullptr || record->rowCount < 1 || record->rows[0].length != n) return false;
    for (int32_t k = 0; k < n; ++k) {
      const SValue& item = record->rows[0].items[k];
      out[k] = CodeValue_Kind(&item) == VALUE_REAL ? static_cast<float>(item.val) : 0.0f;
    }
    return true;
  }
  // Any kind as text: a string as it is, another value in the form `string` gives it.
  BuiltinText AnyAsText(int32_t i) const { return BuiltinText(m_args[i]); }
  // As CheckedNumberOrPointer, then through single precision and floor.
  int32_t CheckedNumberOrPointerFloorSingle(int32_t i) const {
    return Base_TruncToInt32(std::floor(static_cast<float>(CheckedNumberOrPointer(i))));
  }
  // Row 0 of an array argument, each element read as Number reads it; false when the argument is not
  // an array or that row is missing or empty.
  bool NumberRow0(int32_t i, std::vector<double>* out) const {
    if (!IsArray(i)) return false;
    const SValueArray* array = m_args[i].arr;
    if (array == nullptr || array->rowCount < 1 || array->rows == nullptr) return false;
    const SValueArrayRow& row = array->rows[0];
    if (row.length <= 0 || row.items == nullptr) return false;
    const BuiltinArgs items(row.length, row.items);
    out->resize(static_cast<size_t>(row.length));
    for (int32_t j = 0; j < row.length; ++j) (*out)[static_cast<size_t>(j)] = items.Number(j).Real();
    return true;
  }

 private:
  int32_t m_argc;
  SValue* m_args;
};

// A table's name the registry would cut (kFunctionNameSize): never defined, so that a table with such a
// row fails to build.
void Function_NameTooLong();

// One row of a family's table.
struct SBuiltinEntry {
  constexpr SBuiltinEntry(const char* entryName, TRoutine entryFunction, int32_t entryArgCount, uint32_t entryFlags = 0)
      : name(entryName),
        function(entryFunction),
        argCount(entryArgCount),
        nameHash(Base_NameHash(entryName)),
        flags(entryFlags) {
    int32_t length = 0;
    while (entryName[length] != '\0') ++length;
    if (length >= kFunctionNameSize) Function_NameTooLong();
  }
  const char* name;
  TRoutine function;
  int32_t argCount;   // -1: any number
  uint32_t nameHash;  // worked out by the compiler: no start hashes the two thousand names
  uint32_t flags;     // FUNCTION_QUIET for a row read and known to be quiet, else 0
};

// What a quick form (TQuickRoutine) does with a text argument once read: the loop's release.
[[gnu::always_inline]] inline void Function_QuickRelease(const SValue& v) {
  if (CodeValue_Kind(&v) == VALUE_STRING) Code_TextRelease(v.str);
}

// A row's quick form (TQuickRoutine), by the row's index in its family's table (Function_RowOf).
struct SQuickForm {
  int32_t row;
  TQuickRoutine quick;
};

// A quick form named for a row its table does not have: never defined, so that the table fails to build.
void Function_NoSuchRow();

// The index of the row named `name` in `table`, worked out by the compiler.
consteval int32_t Function_RowOf(std::span<const SBuiltinEntry> table, std::string_view name) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (std::string_view(table[i].name) == name) return static_cast<int32_t>(i);
  }
  Function_NoSuchRow();
  return -1;
}

// Reports "<name>: Out of memory", not fatally, for the registered built-in `function`.
void Function_ReportOutOfMemory(TRoutine function);

// A built-in whose work a script's data sizes, and which runs no script: when memory runs out in it, the
// call fails with "<name>: Out of memory" and the result it had set by then (its default), instead of
// ending the program. Registered in its work's place.
template <TRoutine kWork>
void Function_SizedByData(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  if (!Memory_TryWork([&] { kWork(result, self, other, argc, args); })) {
    Function_ReportOutOfMemory(&Function_SizedByData<kWork>);
  }
}

// A truth value as scripts read it: 1 or 0.
inline void Function_ReturnBool(SValue* result, bool b) { CodeValue_SetReal(result, b ? 1.0 : 0.0); }

// Adds a family's built-ins in table order; the tables are static, so their names are kept by reference.
// A family with quick forms for some of its rows names them apart (a field of every row cost the start
// a look at each of two thousand).
inline void Function_AddTable(std::span<const SBuiltinEntry> table, std::span<const SQuickForm> quickForms = {}) {
  TQuickRoutine* quick = nullptr;
  SBuiltinFunction* entry = CodeFunction_AppendEntries(static_cast<int32_t>(table.size()), &quick);
  for (const SBuiltinEntry& row : table) *entry++ = {row.name, row.function, row.argCount, row.nameHash, row.flags};
  for (const SQuickForm& form : quickForms) quick[form.row] = form.quick;
}
