// The bytecode encoding shared by the code generator, the interpreter, the verifier and the listing:
// 32-bit little-endian words {opcode:8, type2:4, type1:4, immediate:16} (branches: {opcode:8,
// offset:24} in words from the branch itself), operands following their instruction.
#pragma once

#include <cstdint>

enum : uint8_t {
  VM_CONV = 0x03,
  VM_MUL = 0x04,
  VM_DIV = 0x05,
  VM_REM = 0x06,  // integer quotient (script `div`)
  VM_MOD = 0x07,  // remainder
  VM_ADD = 0x08,
  VM_SUB = 0x09,
  VM_AND = 0x0a,
  VM_OR = 0x0b,
  VM_XOR = 0x0c,
  VM_NEG = 0x0d,
  VM_NOT = 0x0e,
  VM_SHL = 0x0f,
  VM_SHR = 0x10,
  VM_SLT = 0x11,
  VM_SLE = 0x12,
  VM_SEQ = 0x13,
  VM_SNE = 0x14,
  VM_SGE = 0x15,
  VM_SGT = 0x16,
  VM_POP = 0x41,
  VM_DUP = 0x82,
  VM_RET = 0x9d,
  VM_EXIT = 0x9e,
  VM_POPZ = 0x9f,
  VM_B = 0xb7,
  VM_BT = 0xb8,
  VM_BF = 0xb9,
  VM_PUSHENV = 0xbb,
  VM_POPENV = 0xbc,
  VM_PUSH = 0xc0,
  VM_CALL = 0xda,
  VM_BREAK = 0xff,
};

// Opcode byte flags.
inline constexpr uint8_t VM_OP_BRANCH = 0x20;
inline constexpr uint8_t VM_OP_OPERAND = 0x40;
inline constexpr uint8_t VM_OP_ONE_TYPE = 0x80;

// Value types of the type nibbles.
enum : uint8_t {
  VMT_DOUBLE = 0,
  VMT_FLOAT = 1,
  VMT_INT = 2,
  VMT_LONG = 3,
  VMT_BOOL = 4,
  VMT_VARIABLE = 5,
  VMT_STRING = 6,
  VMT_DEBUG_STRING = 7,
  VMT_IMMEDIATE = 15,  // the instruction's own 16-bit immediate, an int32 on the stack
};

// Bytes a type's operand takes after the instruction word.
constexpr int32_t CodeBytecode_OperandSize(uint32_t type) {
  switch (type & 15) {
    case VMT_DOUBLE:
    case VMT_LONG: return 8;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
    case VMT_VARIABLE:
    case VMT_STRING:
    case VMT_DEBUG_STRING: return 4;
    default: return 0;
  }
}
// Bytes a type's entry takes on the value stack (0: not a stack type). A string entry is the string's
// pointer, so it takes a pointer's size.
constexpr int32_t CodeBytecode_StackSize(uint32_t type) {
  switch (type & 15) {
    case VMT_DOUBLE:
    case VMT_LONG: return 8;
    case VMT_VARIABLE: return 16;
    case VMT_STRING:
    case VMT_DEBUG_STRING: return static_cast<int32_t>(sizeof(char*));
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
    case VMT_IMMEDIATE: return 4;
    default: return 0;
  }
}

// Instruction words.
constexpr uint32_t CodeBytecode_Word1(uint8_t op, uint32_t type, int32_t immediate = 0) {
  return uint32_t{op} << 24 | (type & 15) << 16 | (static_cast<uint32_t>(immediate) & 0xffff);
}
constexpr uint32_t CodeBytecode_Word2(uint8_t op, uint32_t type1, uint32_t type2, int32_t immediate = 0) {
  return uint32_t{op} << 24 | (type2 & 15) << 20 | (type1 & 15) << 16 | (static_cast<uint32_t>(immediate) & 0xffff);
}
constexpr uint32_t CodeBytecode_BranchWord(uint8_t op, int32_t offsetWords) {
  return uint32_t{op} << 24 | (static_cast<uint32_t>(offsetWords) & 0xffffff);
}
constexpr uint8_t CodeBytecode_WordOp(uint32_t w) { return static_cast<uint8_t>(w >> 24); }
constexpr uint32_t CodeBytecode_WordType1(uint32_t w) { return (w >> 16) & 15; }
constexpr uint32_t CodeBytecode_WordType2(uint32_t w) { return (w >> 20) & 15; }
constexpr int32_t CodeBytecode_WordImmediate(uint32_t w) { return static_cast<int16_t>(w & 0xffff); }
constexpr int32_t CodeBytecode_WordBranchOffset(uint32_t w) {
  return static_cast<int32_t>((w & 0xffffff) ^ 0x800000) - 0x800000;
}

// Fixed words.
inline constexpr uint32_t VM_BREAKPOINT_WORD = 0xffff0000;  // written over an instruction by the debugger
inline constexpr uint32_t VM_STEP_STOP_WORD = 0xff0f0000;   // substituted when a step asks for a stop
inline constexpr uint32_t VM_POPENV_LEAVE_WORD = 0xbcf00000;
inline constexpr int32_t VM_BREAK_INDEX_CHECK = 0xffff;  // `break` immediate: array index check
// Second type of an index check that guards a lone index: nothing is packed, so only 32,000 and more
// are refused; a negative index goes on to the access, which reports it as out of range.
inline constexpr uint32_t VM_INDEX_CHECK_LONE = 1;

// Variable reference operand.
inline constexpr uint32_t VM_VARREF_ID_MASK = 0x1fffffff;
inline constexpr uint32_t VM_VARREF_IMMEDIATE = 1u << 29;    // designator = the immediate
inline constexpr uint32_t VM_VARREF_INSTANCE_ID = 1u << 30;  // designator + 100000
inline constexpr uint32_t VM_VARREF_NO_INDEX = 1u << 31;

// `pop` destination forms (type 1 of the pop word).
inline constexpr uint32_t VM_POP_FORM_VALUE_LAST = 5;   // index, designator, then the value
inline constexpr uint32_t VM_POP_FORM_VALUE_FIRST = 2;  // the value, then index and designator
inline constexpr uint32_t VM_POP_FORM_EXCHANGE = 15;

// Instance designators.
enum : int32_t {
  DESIGNATOR_SELF = -1,
  DESIGNATOR_OTHER = -2,
  DESIGNATOR_ALL = -3,
  DESIGNATOR_NOONE = -4,
  DESIGNATOR_GLOBAL = -5,
  DESIGNATOR_SELF_OR_GLOBAL = -6,  // global when declared global, else self
  DESIGNATOR_LOCAL = -7,
  DESIGNATOR_LOCAL_OR_SELF = -8,
};
inline constexpr int32_t VM_INSTANCE_ID_BASE = 100000;

// Function ids of `call`.
inline constexpr int32_t VM_SCRIPT_ID_BASE = 100000;
inline constexpr int32_t VM_EXTENSION_ID_BASE = 500000;
// Variable ids: built-ins below this, user variables from VM_USER_VARIABLE_BASE.
inline constexpr int32_t VM_BUILTIN_VARIABLE_LIMIT = 10000;
inline constexpr int32_t VM_USER_VARIABLE_BASE = 100000;

// Strings of type 6 operands: the game's string table followed by the strings compiled text added.
// Adding returns the index (an equal text already there is reused).
int32_t CodeBytecode_AddString(const char* text);
// The text of index `n`, or null outside the table.
const char* CodeBytecode_GetString(int32_t n);
int32_t CodeBytecode_StringCount();
void CodeBytecode_FreeStrings();

// Strings of type 7 operands: the table that comes with a debugger evaluation (not copied; the caller
// keeps it alive while the code runs). Null/0 clears it.
void CodeBytecode_SetDebugStrings(const char* const* strings, int32_t count);
