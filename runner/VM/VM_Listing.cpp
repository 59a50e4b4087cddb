#include "runner/VM/VM_Listing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Console.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_State.h"

namespace {

const char* Suffix(uint32_t type) {
  static constexpr const char* kSuffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", "",
                                                "",   "",   "",   "",   "",   "",   "",   ".e"};
  return kSuffixes[type & 15];
}

void PadTo(std::string* line, size_t* column, size_t target) {
  if (*column < target) line->append(target - *column, ' ');
  *column = std::max(*column, target);
}

std::string Operand(uint32_t op, uint32_t type, uint32_t word, const uint8_t* operand) {
  switch (type) {
    case VMT_DOUBLE: return Base_FormatString("%f", VM_Load<double>(operand));
    case VMT_FLOAT: return Base_FormatString("%f", static_cast<double>(VM_Load<float>(operand)));
    case VMT_INT: {
      const auto v = VM_Load<int32_t>(operand);
      // Only registered built-ins have a name to show; other ids (scripts, extensions, bad ids) are numbers.
      if (op == VM_CALL && v >= 0 && v < VM_SCRIPT_ID_BASE && v < CodeFunction_Count()) {
        return CodeFunction_GetEntry(v).name;
      }
      return Base_FormatString("%d", v);
    }
    case VMT_LONG: return Base_FormatString("%lld", static_cast<long long>(VM_Load<int64_t>(operand)));
    case VMT_BOOL: return VM_Load<uint32_t>(operand) == 1 ? "true" : "false";
    case VMT_VARIABLE: {
      const auto id = static_cast<int32_t>(VM_Load<uint32_t>(operand) & VM_VARREF_ID_MASK);
      return Base_FormatString("$%s$", Code_Variable_GetName(id));
    }
    case VMT_STRING: {
      const char* text = CodeBytecode_GetString(VM_Load<int32_t>(operand));
      return Base_FormatString("\"%s\"", text != nullptr ? text : "");
    }
    case VMT_IMMEDIATE: return Base_FormatString("%d", CodeBytecode_WordImmediate(word));
    default: return "";
  }
}

bool ListingIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

const char* VM_OpName(uint8_t op) {
  static constexpr const char* kValueOps[] = {"conv", "mul", "div", "rem", "mod", "add", "sub", "and", "or",  "xor",
                                              "neg",  "not", "shl", "shr", "slt", "sle", "seq", "sne", "sge", "sgt"};
  static_assert(sizeof kValueOps / sizeof kValueOps[0] == VM_SGT - VM_CONV + 1);
  if (op >= VM_CONV && op <= VM_SGT) return kValueOps[op - VM_CONV];
  // The rest, the commonest first.
  static constexpr std::pair<uint8_t, const char*> kOtherOps[] = {
      {VM_PUSH, "push"},  {VM_POP, "pop"},   {VM_CALL, "call"},       {VM_BF, "bf"},
      {VM_BT, "bt"},      {VM_B, "b"},       {VM_RET, "ret"},         {VM_POPZ, "popz"},
      {VM_DUP, "dup"},    {VM_EXIT, "exit"}, {VM_PUSHENV, "pushenv"}, {VM_POPENV, "popenv"},
      {VM_BREAK, "break"}};
  for (const auto& [code, name] : kOtherOps) {
    if (code == op) return name;
  }
  return nullptr;
}

int32_t VM_ListInstruction(const uint8_t* code, int32_t position, tagIConsole* console, int32_t size) {
  const uint32_t word = VM_Load<uint32_t>(code + position);
  const uint32_t op = word >> 24;
  const uint32_t types = (word >> 16) & 0xff;
  int32_t end = position + 4;
  if ((op & VM_OP_OPERAND) != 0) end += CodeBytecode_OperandSize(types & 15);
  const bool truncated = size >= 0 && end > size;
  const int32_t shown = truncated ? size : end;

  std::string line = Base_FormatString("%08x : ", static_cast<uint32_t>(position));
  for (int32_t p = position; p < shown; ++p) line += Base_FormatString("%02x", code[p]);
  size_t column = 11 + 2 * static_cast<size_t>(shown - position);
  PadTo(&line, &column, 36);

  const char* name = VM_OpName(static_cast<uint8_t>(op));
  const char* mnemonic = name != nullptr ? name : "unknown";
  line += mnemonic;
  column += std::strlen(mnemonic);
  if ((op & 0xa0) == 0x80) {
    line += Suffix(types & 15);
    column += 2;
  } else if ((op & 0xa0) == 0) {
    line += Suffix(types & 15);
    line += Suffix(types >> 4);
    column += 4;
  }
  PadTo(&line, &column, 46);

  if ((op & VM_OP_OPERAND) != 0) {
    if (!truncated) line += Operand(op, types & 15, word, code + position + 4);
  } else if ((op & VM_OP_BRANCH) != 0) {
    const int64_t target = position + int64_t{CodeBytecode_WordBranchOffset(word)} * 4;
    line += Base_FormatString("0x%08x", static_cast<uint32_t>(target));
  }
  line += "\n";
  if (console != nullptr) console->Output("%s", line.c_str());
  return shown;
}

void VM_ListCode(const VMBuffer* code, tagIConsole* console) {
  if (code == nullptr || code->bytes == nullptr) return;
  int32_t position = 0;
  // Whole words only: a trailing partial word is not an instruction.
  while (position + 4 <= code->size) {
    position = VM_ListInstruction(code->bytes, position, console, code->size);
  }
}

const SLineEntry* VM_FindLineEntry(const VMBuffer* lineTable, int32_t position) {
  if (lineTable == nullptr || lineTable->bytes == nullptr) return nullptr;
  const auto* entries = reinterpret_cast<const SLineEntry*>(lineTable->bytes);
  const int32_t count = lineTable->size / static_cast<int32_t>(sizeof(SLineEntry));
  const SLineEntry* found = nullptr;
  for (int32_t i = 0; i < count && entries[i].codePosition <= position; ++i) found = &entries[i];
  return found;
}

int32_t VM_GetLineNumber(const SLineEntry* entry, const char* text, char** name) {
  if (name != nullptr) *name = nullptr;
  if (entry == nullptr || text == nullptr) return -1;
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  int64_t p = entry->textOffset;
  if (p > length - 1) p = length - 1;
  if (p < 0) return -1;

  int32_t count = 0;
  static constexpr char kMarker[] = "#line ";
  constexpr size_t kMarkerLength = sizeof kMarker - 1;
  for (;;) {
    if (text[p] == '\n') {
      const char* after = text + p + 1;
      if (std::strncmp(after, kMarker, kMarkerLength) == 0) {
        const char* token = after + kMarkerLength;
        const char* tokenEnd = token;
        while (*tokenEnd != '\0' && !ListingIsBlank(*tokenEnd)) ++tokenEnd;
        const char* digits = tokenEnd;
        while (*digits == ' ' || *digits == '\t') ++digits;
        bool negative = false;
        if (*digits == '-' || *digits == '+') negative = *digits++ == '-';
        int64_t first = 0;
        for (; *digits >= '0' && *digits <= '9'; ++digits) {
          if (first < INT32_MAX) first = first * 10 + (*digits - '0');
        }
        if (negative) first = -first;
        if (name != nullptr) {
          const size_t tokenLength = static_cast<size_t>(tokenEnd - token);
          *name = static_cast<char*>(MEM_ALLOC(tokenLength + 1));
          std::memcpy(*name, token, tokenLength);
          (*name)[tokenLength] = '\0';
        }
        const int64_t line = first + count - 1;
        return line > INT32_MAX ? INT32_MAX : line < INT32_MIN ? INT32_MIN : static_cast<int32_t>(line);
      }
      ++count;
    }
    if (p == 0) return count + 1;
    // One character back: over the continuation bytes to the lead.
    do {
      --p;
    } while (p > 0 && (static_cast<unsigned char>(text[p]) & 0xc0) == 0x80);
  }
}

const char* VM_GetSourceLine(const SLineEntry* entry, const char* text) {
  char(&buffer)[256] = VM_State().sourceLine;
  if (entry == nullptr || text == nullptr) return "<unknown source line>";
  int32_t n = entry->textOffset;
  const int32_t characters = UTF8_Length(text);
  if (n > characters - 1) n = characters - 1;

  const char* cursor = text;
  const char* lineStart = text;
  for (int32_t i = 0; i < n; ++i) {
    if (UTF8_Decode(&cursor) == '\n') lineStart = cursor;
  }

  size_t used = 0;
  cursor = lineStart;
  while (*cursor != '\0') {
    const uint32_t c = UTF8_Decode(&cursor);
    if (c == '\r' || c == '\n' || c == 0) break;
    char encoded[4];
    char* out = encoded;
    UTF8_Encode(&out, c);
    const size_t length = static_cast<size_t>(out - encoded);
    if (used + length > sizeof buffer - 1) break;
    std::memcpy(buffer + used, encoded, length);
    used += length;
  }
  buffer[used] = '\0';
  return buffer;
}
