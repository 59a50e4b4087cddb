// The string built-ins: conversions between values and text, and the functions that measure, search,
// cut and rebuild UTF-8 texts (the work is in runner/Base/Base_Strings and CaseMap). A text argument is read
// only from a value of kind string: any other kind counts as no text, never as a pointer. Position and
// count arguments round halves to even; the rows that check their arguments' count and kinds give the
// null string, -1 or 0 without a message when those are wrong.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "runner/Base/Base_CaseMap.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Strings.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// A text the string builders refused as too long: the null string and an ordinary error.
void BaseStringTooLong(SValue* result, const char* function) {
  CodeValue_SetString(result, nullptr);
  const std::string message = Base_FormatString("%s: the result would pass %zu MiB", function, kStringsMaxBuilt >> 20);
  Code_ReportError("%s", message.c_str());
}

// The text from its character at `index` (below 1 counts as 1): a loop over a text's characters
// stays linear.
int64_t CharacterIndex(int32_t index) { return std::max<int64_t>(index, 1) - 1; }
const char* CharacterPlace(const char* text, int32_t index) { return Code_TextSkip(text, CharacterIndex(index)); }

// Exactly `count` arguments, the first a string and the rest reals.
bool StringThenReals(const BuiltinArgs& a, int32_t count) {
  if (a.Count() != count || !a.IsString(0)) return false;
  for (int32_t i = 1; i < count; ++i) {
    if (!a.IsReal(i)) return false;
  }
  return true;
}

BUILTIN(F_Real) {
  const BuiltinArgs a(argc, args);
  if (a.IsReal(0)) return CodeValue_SetReal(result, a[0].val);
  // A string's own text; another kind's text is the one `string` gives it.
  CodeValue_SetReal(result, Base_StringToReal(a.AnyAsText(0).get()));
}

BUILTIN(F_String) { CodeValue_TakeText(result, CodeValue_ToText(&BuiltinArgs(argc, args)[0])); }

BUILTIN(F_StringFormat) {
  const BuiltinArgs a(argc, args);
  if (a.IsString(0)) return CodeValue_SetString(result, a.TextOrNull(0));
  const double value = a.Checked(0).Real();
  const int32_t total = a.CheckedInt(1);
  const int32_t decimals = a.CheckedInt(2);
  bool tooLong = false;
  CodeValue_TakeString(result,
                       Base_StringFormatFixed(value, static_cast<int64_t>(total) + decimals, decimals, &tooLong));
  if (tooLong) BaseStringTooLong(result, "string_format");
}

BUILTIN(F_Chr) { CodeValue_TakeString(result, Base_StringChr(BuiltinArgs(argc, args).Number(0).Trunc())); }
BUILTIN(F_AnsiChar) { CodeValue_TakeString(result, Base_StringAnsiChar(BuiltinArgs(argc, args).Number(0).Round())); }
BUILTIN(F_Ord) { CodeValue_SetReal(result, Base_StringOrd(BuiltinArgs(argc, args).TextOrNull(0))); }

BUILTIN(F_StringLength) { CodeValue_SetReal(result, Code_TextCharacters(BuiltinArgs(argc, args).TextOrNull(0))); }
BUILTIN(F_StringByteLength) {
  CodeValue_SetReal(result, static_cast<double>(Code_TextLength(BuiltinArgs(argc, args).TextOrNull(0))));
}

// The texts' own counts answer what a search would walk for: their lengths, their form, and a match's
// place in characters.
BUILTIN(F_StringPos) {
  const BuiltinArgs a(argc, args);
  const char* sub = a.TextOrNull(0);
  const char* text = a.TextOrNull(1);
  if (sub == nullptr || text == nullptr) return CodeValue_SetReal(result, 0);
  CodeValue_SetReal(
      result, Base_StringPosKnown(sub, Code_TextLength(sub), text, Code_TextLength(text),
                                  Code_TextIsShortest(text) && Code_TextIsShortest(sub), Code_TextIsSingleBytes(text)));
}

BUILTIN(F_StringCopy) {
  const BuiltinArgs a(argc, args);
  if (!StringThenReals(a, 3)) return CodeValue_SetString(result, nullptr);
  const char* text = a.TextOrNull(0);
  if (text == nullptr) return CodeValue_SetString(result, nullptr);
  const int32_t index = a.Raw(1).Round();
  const int32_t count = a.Raw(2).Round();
  int64_t first = 0;
  int64_t n = 0;
  if (Base_StringCopyRange(index, count, Code_TextCharacters(text), &first, &n)) {
    return CodeValue_TakeText(result, Code_TextPart(text, first, n));
  }
  CodeValue_TakeText(result, Code_TextNew(0));
  const std::string message = Base_FormatString("string_copy(%s, %d, %d): Index is out of bounds", text, index, count);
  Code_ReportError("%s", message.c_str());
}

BUILTIN(F_StringCharAt) {
  const BuiltinArgs a(argc, args);
  if (!StringThenReals(a, 2)) return CodeValue_SetString(result, nullptr);
  const char* text = a.TextOrNull(0);
  const int64_t first = CharacterIndex(a.Raw(1).Round());
  // Past the last character, as for no text, the null string.
  if (text == nullptr || first >= Code_TextCharacters(text)) return CodeValue_SetString(result, nullptr);
  CodeValue_TakeText(result, Code_TextPart(text, first, 1));
}

BUILTIN(F_StringOrdAt) {
  const BuiltinArgs a(argc, args);
  if (!StringThenReals(a, 2)) return CodeValue_SetReal(result, -1);
  CodeValue_SetReal(result, Base_StringOrdAt(CharacterPlace(a.TextOrNull(0), a.Raw(1).Round()), 1));
}

BUILTIN(F_StringByteAt) {
  const BuiltinArgs a(argc, args);
  const char* text = a.TextOrNull(0);
  CodeValue_SetReal(result,
                    StringThenReals(a, 2) ? Base_StringByteAt(text, Code_TextLength(text), a.Raw(1).Round()) : 0);
}

BUILTIN(F_StringSetByteAt) {
  const BuiltinArgs a(argc, args);
  const char* text = a.TextOrNull(0);
  if (!StringThenReals(a, 3)) return CodeValue_SetString(result, text);
  char* copy = nullptr;
  const bool inside = Base_StringSetByteAt(text, a.Raw(1).Round(), static_cast<uint8_t>(a.Raw(2).Trunc()), &copy);
  CodeValue_TakeString(result, copy);
  if (!inside) Code_ReportError("string_set_byte_at : index beyond end of string");
}

BUILTIN(F_StringDelete) {
  const BuiltinArgs a(argc, args);
  // A text of single-byte characters, counted, is cut where its bytes are: no walk for its length and
  // places, and the bytes kept are copied once.
  if (const char* text = a.TextOrNull(0);
      text != nullptr && a.IsReal(1) && a.IsReal(2) && Code_TextIsSingleBytes(text)) {
    const int64_t length = static_cast<int64_t>(Code_TextLength(text));
    const int64_t i = int64_t{a.Raw(1).Round()} - 1;
    const int64_t n = i < 0 || i >= length ? 0 : std::min<int64_t>(a.Raw(2).Round(), length - i);
    if (n <= 0) return CodeValue_TakeText(result, Code_TextFrom(text, static_cast<size_t>(length)));
    char* const head = Code_TextFrom(text, static_cast<size_t>(i));
    return CodeValue_TakeText(result, Code_TextAppend(head, text + i + n, static_cast<size_t>(length - i - n)));
  }
  CodeValue_TakeString(result, Base_StringDelete(a.TextOrNull(0), a.Number(1).Round(), a.Number(2).Round()));
}

BUILTIN(F_StringInsert) {
  const BuiltinArgs a(argc, args);
  CodeValue_TakeString(result, Base_StringInsert(a.TextOrNull(0), a.TextOrNull(1), a.Number(2).Round()));
}

// Mapped straight into a new text: room for the longest mapping, the length set once it is known. A
// text of single-byte characters maps to one of as many.
template <size_t (*kMap)(const char*, size_t, char*)>
void MapCase(SValue* result, const char* text) {
  if (text == nullptr) return CodeValue_SetString(result, nullptr);
  const size_t length = Code_TextLength(text);
  const bool singleBytes = Code_TextIsSingleBytes(text);
  char* mapped = Code_TextNew(Base_CaseMapRoom(length, singleBytes));
  const size_t written = kMap(text, length, mapped);
  Code_TextFinish(mapped, written, singleBytes ? Code_TextCharacters(text) : -1);
  CodeValue_TakeText(result, mapped);
}

BUILTIN(F_StringLower) { MapCase<Base_CaseMapLowerTo>(result, BuiltinArgs(argc, args).TextOrNull(0)); }
BUILTIN(F_StringUpper) { MapCase<Base_CaseMapUpperTo>(result, BuiltinArgs(argc, args).TextOrNull(0)); }

BUILTIN(F_StringRepeat) {
  const BuiltinArgs a(argc, args);
  bool tooLong = false;
  CodeValue_TakeString(result, Base_StringRepeat(a.TextOrNull(0), a.Number(1).Round(), &tooLong));
  if (tooLong) BaseStringTooLong(result, "string_repeat");
}

BUILTIN(F_StringLetters) {
  CodeValue_TakeString(result, Base_StringKeep(BuiltinArgs(argc, args).TextOrNull(0), EStringsKeep::Letters));
}
BUILTIN(F_StringDigits) {
  const BuiltinArgs a(argc, args);
  const char* text = a.Count() == 1 ? a.TextOrNull(0) : nullptr;
  CodeValue_TakeString(result, Base_StringKeep(text, EStringsKeep::Digits));
}
BUILTIN(F_StringLettersDigits) {
  CodeValue_TakeString(result, Base_StringKeep(BuiltinArgs(argc, args).TextOrNull(0), EStringsKeep::LettersDigits));
}

BUILTIN(F_StringReplace) {
  const BuiltinArgs a(argc, args);
  bool tooLong = false;
  CodeValue_TakeString(result, Base_StringReplace(a.TextOrNull(0), a.TextOrNull(1), a.TextOrNull(2), false, &tooLong));
  if (tooLong) BaseStringTooLong(result, "string_replace");
}
BUILTIN(F_StringReplaceAll) {
  const BuiltinArgs a(argc, args);
  bool tooLong = false;
  CodeValue_TakeString(result, Base_StringReplace(a.TextOrNull(0), a.TextOrNull(1), a.TextOrNull(2), true, &tooLong));
  if (tooLong) BaseStringTooLong(result, "string_replace_all");
}

BUILTIN(F_StringCount) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Base_StringCount(a.TextOrNull(0), a.TextOrNull(1)));
}

// Every row here only reads values and makes texts: all are quiet.
constexpr SBuiltinEntry kStringBuiltins[] = {
    {"real", F_Real, 1, FUNCTION_QUIET},
    {"string", F_String, 1, FUNCTION_QUIET},
    {"string_format", Function_SizedByData<F_StringFormat>, 3, FUNCTION_QUIET},
    {"chr", F_Chr, 1, FUNCTION_QUIET},
    {"ansi_char", F_AnsiChar, 1, FUNCTION_QUIET},
    {"ord", F_Ord, 1, FUNCTION_QUIET},
    {"string_length", F_StringLength, 1, FUNCTION_QUIET},
    {"string_pos", F_StringPos, 2, FUNCTION_QUIET},
    {"string_copy", F_StringCopy, 3, FUNCTION_QUIET},
    {"string_char_at", F_StringCharAt, 2, FUNCTION_QUIET},
    {"string_ord_at", F_StringOrdAt, 2, FUNCTION_QUIET},
    {"string_byte_length", F_StringByteLength, 1, FUNCTION_QUIET},
    {"string_byte_at", F_StringByteAt, 2, FUNCTION_QUIET},
    {"string_set_byte_at", F_StringSetByteAt, 3, FUNCTION_QUIET},
    {"string_delete", F_StringDelete, 3, FUNCTION_QUIET},
    {"string_insert", Function_SizedByData<F_StringInsert>, 3, FUNCTION_QUIET},
    {"string_lower", Function_SizedByData<F_StringLower>, 1, FUNCTION_QUIET},
    {"string_upper", Function_SizedByData<F_StringUpper>, 1, FUNCTION_QUIET},
    {"string_repeat", Function_SizedByData<F_StringRepeat>, 2, FUNCTION_QUIET},
    {"string_letters", F_StringLetters, 1, FUNCTION_QUIET},
    {"string_digits", F_StringDigits, 1, FUNCTION_QUIET},
    {"string_lettersdigits", F_StringLettersDigits, 1, FUNCTION_QUIET},
    {"string_replace", Function_SizedByData<F_StringReplace>, 3, FUNCTION_QUIET},
    {"string_replace_all", Function_SizedByData<F_StringReplaceAll>, 3, FUNCTION_QUIET},
    {"string_count", F_StringCount, 2, FUNCTION_QUIET},
};
static_assert(std::size(kStringBuiltins) == 25);

// A number's text, as the row makes it, over the number.
bool Q_String(const SValue* args, int32_t argc, SValue* out) {
  if (argc != 1 || CodeValue_Kind(&args[0]) != VALUE_REAL) return false;
  char* const text = CodeValue_ToText(&args[0]);
  out->str = text;
  out->flags = 0;
  out->kind = VALUE_STRING;
  return true;
}
// string_length of a text: its kept count, the text let go as the loop would.
bool Q_StringLength(const SValue* args, int32_t argc, SValue* out) {
  if (argc != 1 || CodeValue_Kind(&args[0]) != VALUE_STRING) return false;
  const double characters = Code_TextCharacters(args[0].str);
  Function_QuickRelease(args[0]);
  out->val = characters;
  out->flags = 0;
  out->kind = VALUE_REAL;
  return true;
}

// A number out of `count` texts, each let go after as the loop would.
[[gnu::always_inline]] inline bool QuickTexts(const SValue* args, int32_t argc, int32_t count) {
  if (argc != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (CodeValue_Kind(&args[i]) != VALUE_STRING) return false;
  }
  return true;
}
[[gnu::always_inline]] inline bool QuickNumberOut(const SValue* args, int32_t argc, SValue* out, double value) {
  for (int32_t i = 0; i < argc; ++i) Function_QuickRelease(args[i]);
  out->val = value;
  out->flags = 0;
  out->kind = VALUE_REAL;
  return true;
}
bool Q_StringPos(const SValue* args, int32_t argc, SValue* out) {
  if (!QuickTexts(args, argc, 2)) return false;
  const char* sub = args[0].str;
  const char* text = args[1].str;
  double at = 0;
  if (sub == nullptr || text == nullptr) {
  } else if (Code_TextLength(sub) == 1 && static_cast<unsigned char>(sub[0] - 1) < 0x7F &&
             Code_TextIsSingleBytes(text) && Code_TextIsShortest(text)) {
    // One character of one byte (the common search) in a text of such: the byte search alone, its place the
    // character's.
    const void* found = std::memchr(text, sub[0], Code_TextLength(text));
    at = found != nullptr ? static_cast<double>(static_cast<const char*>(found) - text + 1) : 0;
  } else {
    at = Base_StringPosKnown(sub, Code_TextLength(sub), text, Code_TextLength(text),
                             Code_TextIsShortest(text) && Code_TextIsShortest(sub), Code_TextIsSingleBytes(text));
  }
  return QuickNumberOut(args, argc, out, at);
}
// A text, not null, then reals, `count` in all: what the rows StringThenReals guards take in their quick
// forms.
[[gnu::always_inline]] inline bool QuickTextThenReals(const SValue* args, int32_t argc, int32_t count) {
  if (argc != count || CodeValue_Kind(&args[0]) != VALUE_STRING || args[0].str == nullptr) return false;
  for (int32_t i = 1; i < count; ++i) {
    if (CodeValue_Kind(&args[i]) != VALUE_REAL) return false;
  }
  return true;
}
// The part of args[0]'s text as the result, written over the last argument (a number, read before), the
// text let go after.
[[gnu::always_inline]] inline bool QuickPartOut(const SValue* args, int64_t first, int64_t n, SValue* out) {
  char* const part = Code_TextPart(args[0].str, first, n);
  Code_TextRelease(args[0].str);
  out->str = part;
  out->flags = 0;
  out->kind = VALUE_STRING;
  return true;
}
// The rows' parts of a text that holds them: a range past the text (string_copy's report, string_char_at's
// null string) is the row's.
bool Q_StringCopy(const SValue* args, int32_t argc, SValue* out) {
  int64_t first = 0;
  int64_t n = 0;
  return QuickTextThenReals(args, argc, 3) &&
         Base_StringCopyRange(Base_RoundToInt32(args[1].val), Base_RoundToInt32(args[2].val),
                              Code_TextCharacters(args[0].str), &first, &n) &&
         QuickPartOut(args, first, n, out);
}
bool Q_StringCharAt(const SValue* args, int32_t argc, SValue* out) {
  if (!QuickTextThenReals(args, argc, 2)) return false;
  const int64_t first = CharacterIndex(Base_RoundToInt32(args[1].val));
  return first < Code_TextCharacters(args[0].str) && QuickPartOut(args, first, 1, out);
}
bool Q_Ord(const SValue* args, int32_t argc, SValue* out) {
  return QuickTexts(args, argc, 1) && QuickNumberOut(args, argc, out, Base_StringOrd(args[0].str));
}
bool Q_StringByteLength(const SValue* args, int32_t argc, SValue* out) {
  return QuickTexts(args, argc, 1) &&
         QuickNumberOut(args, argc, out, static_cast<double>(Code_TextLength(args[0].str)));
}
bool Q_StringCount(const SValue* args, int32_t argc, SValue* out) {
  return QuickTexts(args, argc, 2) && QuickNumberOut(args, argc, out, Base_StringCount(args[0].str, args[1].str));
}

// string_lower and string_upper of a text, mapped as the row maps it; a block it could not have is the row's
// to report.
template <size_t (*kMap)(const char*, size_t, char*)>
bool Q_MapCase(const SValue* args, int32_t argc, SValue* out) {
  if (!QuickTexts(args, argc, 1) || args[0].str == nullptr) return false;
  SValue mapped = CodeValue_Undefined();
  if (!Memory_TryWork([&] { MapCase<kMap>(&mapped, args[0].str); })) return false;
  Function_QuickRelease(args[0]);
  out->str = mapped.str;
  out->flags = 0;
  out->kind = VALUE_STRING;
  return true;
}

constexpr SQuickForm kStringQuickForms[] = {
    {Function_RowOf(kStringBuiltins, "string"), Q_String},
    {Function_RowOf(kStringBuiltins, "string_length"), Q_StringLength},
    {Function_RowOf(kStringBuiltins, "string_pos"), Q_StringPos},
    {Function_RowOf(kStringBuiltins, "string_copy"), Q_StringCopy},
    {Function_RowOf(kStringBuiltins, "string_char_at"), Q_StringCharAt},
    {Function_RowOf(kStringBuiltins, "ord"), Q_Ord},
    {Function_RowOf(kStringBuiltins, "string_byte_length"), Q_StringByteLength},
    {Function_RowOf(kStringBuiltins, "string_count"), Q_StringCount},
    {Function_RowOf(kStringBuiltins, "string_lower"), Q_MapCase<Base_CaseMapLowerTo>},
    {Function_RowOf(kStringBuiltins, "string_upper"), Q_MapCase<Base_CaseMapUpperTo>},
};

}  // namespace

void Function_RegisterString() { Function_AddTable(kStringBuiltins, kStringQuickForms); }
