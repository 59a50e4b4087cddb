#include "runner/VM/VM_Verify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/VM/VM_Interpreter_Internal.h"
#include "runner/VM/VM_Listing.h"
#include "runner/Variable/Variable_Main.h"

namespace {

// Entry kinds as far as safety goes: raw 8 or 4 bytes, an owned string, a value, a `with` record.
enum : uint8_t { C_D8, C_I4, C_S, C_V, C_E, C_NONE = 0xff };

constexpr int32_t kMaxEntries = 65536;
constexpr int32_t kMaxDup = 1024;
constexpr int32_t kVerifyMaxArguments = 255;

uint8_t ClassOf(uint32_t type) {
  // By type: double, float, int, long, bool, value, text, debug text.
  static_assert(VMT_DOUBLE == 0 && VMT_VARIABLE == 5 && VMT_DEBUG_STRING == 7);
  static constexpr uint8_t kClasses[8] = {C_D8, C_I4, C_I4, C_D8, C_I4, C_V, C_S, C_S};
  return type < 8 ? kClasses[type] : uint8_t{C_NONE};
}

int32_t ClassSize(uint8_t c) {
  static constexpr int32_t kSizes[] = {8, 4, sizeof(char*), 16};
  return c <= C_V ? kSizes[c] : static_cast<int32_t>(sizeof(VMEnvRecord));
}

bool IsLeavingPopEnv(uint32_t word) { return CodeBytecode_WordOp(word) == VM_POPENV && ((word >> 16) & 0xff) == 0xf0; }

class Verifier {
 public:
  Verifier(const uint8_t* bytes, int32_t size) : m_bytes(bytes), m_size(size) {}

  bool Run(std::string* error, std::vector<int32_t>* levels) {
    if (!Decode() || !Walk()) {
      if (error != nullptr) *error = m_error;
      return false;
    }
    if (levels != nullptr) {
      levels->assign(m_states.size(), -1);
      for (size_t w = 0; w < m_states.size(); ++w) {
        const std::vector<uint8_t>& s = m_states[w];
        if (m_seen[w] && std::all_of(s.begin(), s.end(), [](uint8_t c) { return c == C_V; }))
          (*levels)[w] = static_cast<int32_t>(s.size());
      }
    }
    return true;
  }

 private:
  uint32_t Word(int32_t at) const { return VM_Load<uint32_t>(m_bytes + at); }

  bool Fail(int32_t at, const char* what) {
    m_error = Base_FormatString("offset %d: %s", at, what);
    return false;
  }

  // Marks instruction starts and checks opcodes and operand sizes.
  bool Decode() {
    if (m_size < 0 || (m_size & 3) != 0) return Fail(0, "code size is not a multiple of 4");
    if (m_size > 0 && m_bytes == nullptr) return Fail(0, "no code bytes");
    m_start.assign(static_cast<size_t>(m_size / 4) + 1, false);
    for (int32_t at = 0; at < m_size;) {
      const uint32_t word = Word(at);
      const uint8_t op = CodeBytecode_WordOp(word);
      if (VM_OpName(op) == nullptr) return Fail(at, "invalid opcode");
      m_start[static_cast<size_t>(at / 4)] = true;
      int32_t length = 4;
      if ((op & VM_OP_OPERAND) != 0) length += CodeBytecode_OperandSize(CodeBytecode_WordType1(word));
      if (length > m_size - at) return Fail(at, "operand runs past the end of the code");
      at += length;
    }
    return true;
  }

  bool IsTarget(int64_t target) const {
    return target == m_size || (target >= 0 && target < m_size && m_start[static_cast<size_t>(target / 4)]);
  }

  bool Merge(int32_t at, const std::vector<uint8_t>& stack, int32_t from) {
    if (at == m_size) return true;  // the end: whatever is left is released
    const auto i = static_cast<size_t>(at / 4);
    if (m_seen[i]) return m_states[i] == stack || Fail(from, "stack differs where paths meet");
    m_seen[i] = true;
    m_states[i] = stack;
    m_work.push_back(at);
    return true;
  }

  static bool Top(const std::vector<uint8_t>& s, int32_t below, uint8_t c) {
    return static_cast<int32_t>(s.size()) > below && s[s.size() - 1 - static_cast<size_t>(below)] == c;
  }
  // Pops an entry of class c, or fails with `what`.
  bool Take(std::vector<uint8_t>& s, uint8_t c, int32_t at, const char* what) {
    if (!Top(s, 0, c)) return Fail(at, what);
    s.pop_back();
    return true;
  }

  bool VariableRef(uint32_t ref) const {
    const int32_t id = static_cast<int32_t>(ref & VM_VARREF_ID_MASK);
    if (id < VM_BUILTIN_VARIABLE_LIMIT) return id < CodeVariable_BuiltInCount();
    return id >= VM_USER_VARIABLE_BASE && id - VM_USER_VARIABLE_BASE < Code_Variable_Count();
  }

  bool Function(int32_t id, int32_t argc) const {
    if (id >= 0 && id < VM_SCRIPT_ID_BASE) return id < CodeFunction_Count();
    if (id >= VM_SCRIPT_ID_BASE && id < VM_EXTENSION_ID_BASE) {
      CCode* code = nullptr;
      const char* name = nullptr;
      return argc <= kArgumentSlots && VM_State().interpreter.hooks.find(id - VM_SCRIPT_ID_BASE, &code, &name);
    }
    return id >= VM_EXTENSION_ID_BASE && Extension_GetArgCount(id - VM_EXTENSION_ID_BASE) != FUNCTION_NO_SUCH_ID;
  }

  // Takes the entries of a variable reference (index, then designator) off the stack.
  bool TakeReference(std::vector<uint8_t>& s, uint32_t ref, int32_t at) {
    if (!VariableRef(ref)) return Fail(at, "variable id out of range");
    if ((ref & VM_VARREF_NO_INDEX) == 0 && !Take(s, C_I4, at, "array index missing")) return false;
    return (ref & VM_VARREF_IMMEDIATE) != 0 || Take(s, C_I4, at, "instance missing");
  }

  bool Walk() {
    m_states.assign(m_start.size(), {});
    m_seen.assign(m_start.size(), false);
    Merge(0, {}, 0);  // an empty block is at its end already
    while (!m_work.empty()) {
      const int32_t at = m_work.back();
      m_work.pop_back();
      std::vector<uint8_t> s = m_states[static_cast<size_t>(at / 4)];
      if (!Step(at, s)) return false;
    }
    return true;
  }

  bool Step(int32_t at, std::vector<uint8_t>& s) {
    const uint32_t word = Word(at);
    const uint8_t op = CodeBytecode_WordOp(word);
    const uint32_t t1 = CodeBytecode_WordType1(word);
    const uint32_t t2 = CodeBytecode_WordType2(word);
    const int32_t immediate = CodeBytecode_WordImmediate(word);
    int32_t next = at + 4 + ((op & VM_OP_OPERAND) != 0 ? CodeBytecode_OperandSize(t1) : 0);
    const int64_t target = int64_t{at} + int64_t{CodeBytecode_WordBranchOffset(word)} * 4;
    const uint8_t c1 = ClassOf(t1);
    const uint8_t c2 = ClassOf(t2);
    bool falls = true;

    if (op >= VM_CONV && op <= VM_SGT) {
      const bool conv = op == VM_CONV;
      if (conv || op == VM_NEG || op == VM_NOT) {
        if (c1 == C_NONE || !Top(s, 0, c1) || (conv && (c2 == C_NONE || t2 == VMT_DEBUG_STRING))) {
          return Fail(at, "operand does not match the instruction");
        }
        if (conv) s.back() = c2;
      } else {
        if (c1 == C_NONE || c2 == C_NONE || !Top(s, 0, c1) || !Top(s, 1, c2)) {
          return Fail(at, "operands do not match the instruction");
        }
        s.pop_back();
        s.pop_back();
        s.push_back(op >= VM_SLT ? uint8_t{C_I4} : BinaryResult(op, t1, t2));
      }
    } else {
      switch (op) {
        case VM_PUSH: {
          const int32_t operand = CodeBytecode_OperandSize(t1) >= 4 ? VM_Load<int32_t>(m_bytes + at + 4) : 0;
          if (t1 == VMT_IMMEDIATE) {
            s.push_back(C_I4);
          } else if (t1 == VMT_STRING || t1 == VMT_DEBUG_STRING) {
            const int32_t count = t1 == VMT_STRING ? CodeBytecode_StringCount() : VM_DebugStringCount();
            if (operand < 0 || operand >= count) return Fail(at, "string index out of range");
            s.push_back(C_S);
          } else if (t1 == VMT_VARIABLE) {
            if (!TakeReference(s, static_cast<uint32_t>(operand), at)) return false;
            s.push_back(C_V);
          } else if (c1 != C_NONE) {
            s.push_back(c1);
          } else {
            return Fail(at, "invalid push type");
          }
          break;
        }
        case VM_POP: {
          if (t1 == VM_POP_FORM_EXCHANGE) {
            if (!Exchange(word, s, at)) return false;
            break;
          }
          if ((t1 != VM_POP_FORM_VALUE_LAST && t1 != VM_POP_FORM_VALUE_FIRST) || c2 == C_NONE) {
            return Fail(at, "invalid pop form");
          }
          const uint32_t ref = VM_Load<uint32_t>(m_bytes + at + 4);
          const char* const mismatch = "value does not match the instruction";
          if (t1 == VM_POP_FORM_VALUE_FIRST && !Take(s, c2, at, mismatch)) return false;
          if (!TakeReference(s, ref, at)) return false;
          if (t1 == VM_POP_FORM_VALUE_LAST && !Take(s, c2, at, mismatch)) return false;
          break;
        }
        case VM_DUP: {
          if (immediate < 0 || immediate >= kMaxDup) return Fail(at, "duplicate count out of range");
          const int32_t count = immediate + 1;
          if (c1 == C_D8 || c1 == C_I4) {
            for (int32_t i = 0; i < count; ++i) {
              if (!Top(s, i, c1)) return Fail(at, "entries do not match the duplicate");
            }
            s.insert(s.end(), s.end() - count, s.end());
          } else if (t1 == VMT_VARIABLE || t1 == VMT_STRING) {
            if (!Top(s, 0, c1)) return Fail(at, "entry does not match the duplicate");
            s.insert(s.end(), static_cast<size_t>(count), c1);
          }
          break;
        }
        case VM_POPZ:
          if (t1 <= VMT_DEBUG_STRING && !Take(s, c1, at, "entry does not match the discard")) return false;
          break;
        case VM_BREAK:
          if (t1 != VMT_IMMEDIATE) return Fail(at, "malformed break");
          if ((word & 0xffff) == static_cast<uint32_t>(VM_BREAK_INDEX_CHECK) && !Top(s, 0, C_I4)) {
            return Fail(at, "array index missing");
          }
          break;
        case VM_RET:
          if (c1 == C_NONE || !Top(s, 0, c1)) return Fail(at, "returned value does not match");
          falls = false;
          break;
        case VM_EXIT: falls = false; break;
        case VM_B:
        case VM_BT:
        case VM_BF:
          if (!IsTarget(target)) return Fail(at, "branch target outside the code");
          if (op != VM_B && !Take(s, C_I4, at, "condition missing")) return false;
          if (!Merge(static_cast<int32_t>(target), s, at)) return false;
          falls = op != VM_B;
          break;
        case VM_PUSHENV:
          if (!IsTarget(target) || target == m_size ||
              CodeBytecode_WordOp(Word(static_cast<int32_t>(target))) != VM_POPENV ||
              IsLeavingPopEnv(Word(static_cast<int32_t>(target)))) {
            return Fail(at, "with target is not a popenv");
          }
          if (!Top(s, 0, C_I4)) return Fail(at, "with target missing");
          s.back() = C_E;
          if (!Merge(static_cast<int32_t>(target), s, at)) return false;
          break;
        case VM_POPENV:
          if (!Top(s, 0, C_E)) return Fail(at, "popenv without a with environment");
          if (!IsLeavingPopEnv(word)) {
            if (!IsTarget(target) || target == m_size) return Fail(at, "branch target outside the code");
            if (!Merge(static_cast<int32_t>(target), s, at)) return false;
          }
          s.pop_back();
          break;
        case VM_CALL: {
          if (t1 != VMT_INT) return Fail(at, "call type must be int");
          const int32_t id = VM_Load<int32_t>(m_bytes + at + 4);
          if (immediate < 0 || immediate > kVerifyMaxArguments) return Fail(at, "argument count out of range");
          if (!Function(id, immediate)) return Fail(at, "function id out of range");
          for (int32_t i = 0; i < immediate; ++i) {
            if (!Top(s, i, C_V)) return Fail(at, "arguments missing");
          }
          s.resize(s.size() - static_cast<size_t>(immediate));
          s.push_back(C_V);
          break;
        }
        default: return Fail(at, "invalid opcode");
      }
    }
    if (static_cast<int32_t>(s.size()) > kMaxEntries) return Fail(at, "stack too deep");
    return !falls || Merge(next, s, at);
  }

  // The class a two-operand instruction leaves for these type nibbles.
  static uint8_t BinaryResult(uint8_t op, uint32_t t1, uint32_t t2) {
    if (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE) return C_V;
    const auto number = [](uint32_t t) { return t == VMT_DOUBLE || t == VMT_INT || t == VMT_LONG; };
    const bool strings = t1 == VMT_STRING || t1 == VMT_DEBUG_STRING;
    if (number(t1) && number(t2)) return (t1 == VMT_INT && t2 == VMT_INT) ? C_I4 : C_D8;
    if (op == VM_ADD && strings && (t2 == VMT_STRING || t2 == VMT_DEBUG_STRING)) return C_S;
    if (op == VM_MUL && strings && (t2 == VMT_DOUBLE || t2 == VMT_INT)) return C_S;
    // Bool pairs give an int32; any other pair stops the run with an error, so what follows only has
    // to agree with the type the code generator assumes: the larger entry, the left one on a tie.
    if (t1 == VMT_BOOL && t2 == VMT_BOOL) return C_I4;
    return ClassOf(CodeBytecode_StackSize(t1) > CodeBytecode_StackSize(t2) ? t1 : t2);
  }

  bool Exchange(uint32_t word, std::vector<uint8_t>& s, int32_t at) {
    const int32_t n = static_cast<int8_t>(word & 0xff) * 4;
    const int32_t move = static_cast<int8_t>((word >> 8) & 0xff) * 4;
    const int32_t size = CodeBytecode_StackSize(CodeBytecode_WordType2(word));
    if (n < 0 || move != 0 || size <= 0 || s.empty() || s.back() == C_E || ClassSize(s.back()) != size) {
      return Fail(at, "malformed exchange");
    }
    int32_t k = 0;
    for (int32_t sum = 0; sum < n; ++k) {
      const uint8_t c = static_cast<int32_t>(s.size()) < k + 2 ? C_E : s[s.size() - 2 - static_cast<size_t>(k)];
      if (c == C_E || (sum += ClassSize(c)) > n) return Fail(at, "malformed exchange");
    }
    const uint8_t top = s.back();
    s.pop_back();
    s.insert(s.end() - k, top);
    return true;
  }

  const uint8_t* m_bytes;
  int32_t m_size;
  std::vector<bool> m_start;
  std::vector<std::vector<uint8_t>> m_states;
  std::vector<bool> m_seen;
  std::vector<int32_t> m_work;
  std::string m_error;
};

}  // namespace

bool VM_Verify(const uint8_t* bytes, int32_t size, std::string* error, std::vector<int32_t>* levels) {
  return Verifier(bytes, size).Run(error, levels);
}
