// Conversions, arithmetic, bitwise operations and comparisons. Each handler checks its operands in place
// before it pops them: one that reports leaves the stack as it was, for the unwinding to release. The
// run loop has tried the fast paths (VM_FastArith, VM_FastCompare, VM_FastConv) before it comes here.
#include <cmath>
#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Text.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Interpreter_Internal.h"

namespace {

enum : uint8_t { K_D, K_I, K_L, K_S, K_B, K_F, K_UNDEF, K_ARRAY, K_PTR, K_BAD };

struct Operand {
  uint8_t k;
  bool fromVariable = false;
  union {
    double d;
    float fl;
    int32_t i;
    int64_t l;
    char* s;
  };  // a value entry's whole payload in `l` whatever its kind (an undefined or pointer value's too)
};

// Reads the entry of instruction type `t` at p; the entry's size, 0 for a type that is not a value.
inline int32_t ReadOperand(uint32_t t, const uint8_t* p, Operand* o) {
  switch (t) {
    case VMT_DOUBLE:
      o->k = K_D;
      o->d = VM_Load<double>(p);
      return 8;
    case VMT_FLOAT:
      o->k = K_F;
      o->fl = VM_Load<float>(p);
      return 4;
    case VMT_INT:
      o->k = K_I;
      o->i = VM_Load<int32_t>(p);
      return 4;
    case VMT_LONG:
      o->k = K_L;
      o->l = VM_Load<int64_t>(p);
      return 8;
    case VMT_BOOL:
      o->k = K_B;
      o->i = VM_Load<int32_t>(p);
      return 4;
    case VMT_STRING:
    case VMT_DEBUG_STRING:
      o->k = K_S;
      o->s = VM_Load<char*>(p);
      return sizeof(char*);
    case VMT_VARIABLE: {
      // By value kind, real to pointer; every payload is the 8 bytes both unions lead with.
      static_assert(VALUE_REAL == 0 && VALUE_INT32 == 4 && VALUE_PTR == 6);
      static constexpr uint8_t kKinds[] = {K_D, K_S, K_ARRAY, K_L, K_I, K_UNDEF, K_PTR};
      const SValue v = VM_Load<SValue>(p);
      const uint32_t kind = CodeValue_Kind(&v);
      o->fromVariable = true;
      o->l = v.v64;
      o->k = kind <= VALUE_PTR ? kKinds[kind] : uint8_t{K_BAD};
      return 16;
    }
    default: o->k = K_BAD; return 0;
  }
}

inline bool ArithIsNumber(uint8_t k) { return k == K_D || k == K_I || k == K_L; }
inline uint8_t Promote(uint8_t a, uint8_t b) {
  if (a == K_D || b == K_D) return K_D;
  if (a == K_L || b == K_L) return K_L;
  return K_I;
}
inline double AsDouble(const Operand& o) {
  switch (o.k) {
    case K_D: return o.d;
    case K_L: return static_cast<double>(o.l);
    case K_F: return o.fl;
    default: return o.i;
  }
}
inline int64_t AsInt64(const Operand& o) {
  switch (o.k) {
    case K_D: return Base_TruncToInt64(o.d);
    case K_L: return o.l;
    default: return o.i;
  }
}
inline int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// A result: the number or text a pair gives, held as its operands are.
using Result = Operand;

inline Result RealResult(double d) { return {.k = K_D, .d = d}; }
inline Result IntResult(int32_t i) { return {.k = K_I, .i = i}; }
inline Result LongResult(int64_t l) { return {.k = K_L, .l = l}; }
// An integer computed in 64 bits, given the type the pair promotes to.
inline Result TypedResult(uint8_t k, int64_t v) {
  if (k == K_D) return RealResult(static_cast<double>(v));
  if (k == K_L) return LongResult(v);
  return IntResult(Wrap32(v));
}

// The quotient truncated toward zero in the result's width; dividing the minimum by -1 wraps.
inline Result TruncatedQuotient(uint8_t k, int64_t a, int64_t b) {
  if (k == K_I) {
    const int32_t x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
    return IntResult(y == -1 ? Wrap32(-static_cast<int64_t>(x)) : x / y);
  }
  return TypedResult(k, b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a / b);
}

// Pops `bytes` of operands and pushes the result (K_D, K_I, K_L or K_S), as a value entry when `asValue`.
// All but an int are 8 bytes, read through the union as one.
static_assert(sizeof(char*) == 8);
uint8_t* PushResult(VMFrame* f, uint8_t* sp, int32_t bytes, int32_t entries, const Result& r, bool asValue) {
  static constexpr uint8_t kEntryType[] = {VMT_DOUBLE, VMT_INT, VMT_LONG, VMT_STRING};
  static constexpr uint32_t kValueKind[] = {VALUE_REAL, VALUE_INT32, VALUE_INT64, VALUE_STRING};
  sp += bytes;
  f->typeCount -= entries;
  if (asValue) {
    sp -= sizeof(SValue);
    VM_Store(sp, VM_ValueOf(r.k == K_I ? int64_t{static_cast<uint32_t>(r.i)} : r.l, kValueKind[r.k]));
    VM_PushType(f, VMT_VARIABLE);
    return sp;
  }
  sp -= r.k == K_I ? 4 : 8;
  if (r.k == K_I)
    VM_Store(sp, r.i);
  else
    VM_Store(sp, r.l);
  VM_PushType(f, kEntryType[r.k]);
  return sp;
}

inline void FreeString(const Operand& o) {
  if (o.k == K_S) Code_TextRelease(o.s);
}

// What an unusable variable kind is called.
const char* KindError(uint8_t k) {
  switch (k) {
    case K_ARRAY: return "illegal array use";
    case K_UNDEF: return "undefined value";
    case K_PTR: return "illegal pointer use";
    default: return "Malformed variable";
  }
}

enum class Op { Mul, Div, Rem, Mod, Add, Sub, And, Or, Xor, Shl, Shr };
const char* const kOpNames[] = {"DoMul", "DoDiv", "DoRem", "DoMod", "DoAdd", "DoSub",
                                "DoAnd", "DoOr",  "DoXor", "DoShl", "DoShr"};

// A divisor `div` and `mod` refuse: a real below the divide epsilon in a real division, else 0.
inline bool RefusedDivisor(uint8_t k, const Operand& r) {
  if (k != K_D) return AsInt64(r) == 0;
  const double b = AsDouble(r);
  return VM_RefusedDivisor(b, r.k == K_D);
}
constexpr size_t kMaxRepeatBytes = size_t{1} << 30;

// The result of a numeric pair, or false for a divisor the op refuses.
bool Numeric(Op op, const Operand& l, const Operand& r, Result* out) {
  const uint8_t k = Promote(l.k, r.k);
  switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul: {
      if (k == K_D) {
        const double a = AsDouble(l), b = AsDouble(r);
        *out = RealResult(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b);
        return true;
      }
      const uint64_t a = static_cast<uint64_t>(AsInt64(l)), b = static_cast<uint64_t>(AsInt64(r));
      const uint64_t v = op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b;
      *out = TypedResult(k, static_cast<int64_t>(v));
      return true;
    }
    case Op::Div:
    case Op::Rem:
    case Op::Mod: {
      const int64_t a = AsInt64(l), b = AsInt64(r);
      if (op == Op::Rem ? b == 0 : RefusedDivisor(k, r)) return false;
      if (op == Op::Mod) {
        *out = k == K_D ? RealResult(VM_ModReal(AsDouble(l), AsDouble(r))) : TypedResult(k, b == -1 ? 0 : a % b);
      } else {
        // `div` (rem) is the integer quotient of the truncated sides, as a whole division is.
        *out = op == Op::Div && k == K_D ? RealResult(AsDouble(l) / AsDouble(r)) : TruncatedQuotient(k, a, b);
      }
      return true;
    }
    case Op::And:
    case Op::Or:
    case Op::Xor: {
      const int64_t a = AsInt64(l), b = AsInt64(r);
      *out = TypedResult(k, op == Op::And ? (a & b) : op == Op::Or ? (a | b) : (a ^ b));
      return true;
    }
    case Op::Shl:
    case Op::Shr: {
      if (l.k == K_I && (r.k == K_I || r.k == K_D)) {
        const int32_t count = (r.k == K_I ? r.i : Base_TruncToInt32(r.d)) & 31;
        const int32_t v = op == Op::Shl ? static_cast<int32_t>(static_cast<uint32_t>(l.i) << count) : l.i >> count;
        *out = TypedResult(k, v);
        return true;
      }
      const int64_t a = AsInt64(l);
      const int64_t count = AsInt64(r) & 0xff;
      int64_t v;
      if (count >= 64)
        v = op == Op::Shl ? 0 : (a < 0 ? -1 : 0);
      else
        v = op == Op::Shl ? static_cast<int64_t>(static_cast<uint64_t>(a) << count) : a >> count;
      *out = TypedResult(k, v);
      return true;
    }
  }
  return false;
}

uint8_t* Binary(Op op, uint32_t word, uint8_t* sp, VMFrame* f) {
  const uint32_t t1 = CodeBytecode_WordType1(word);
  const uint32_t t2 = CodeBytecode_WordType2(word);
  const char* name = kOpNames[static_cast<int>(op)];
  const char* plainError = op == Op::Sub ? "DoSub:: Execution Error" : "%s :: Execution Error";
  Operand r, l;
  const int32_t rs = ReadOperand(t1, sp, &r);
  const int32_t ls = rs > 0 ? ReadOperand(t2, sp + rs, &l) : 0;
  if (rs == 0 || ls == 0) {
    VM_ExecError(f, plainError, name);
    return sp;
  }
  for (const Operand* o : {&l, &r}) {
    if (o->fromVariable && o->k >= K_UNDEF) {
      VM_ExecError(f, "%s", op == Op::Mul ? "Variable is malformed" : KindError(o->k));
      return sp;
    }
  }
  Result result;
  if (ArithIsNumber(l.k) && ArithIsNumber(r.k)) {
    if (!Numeric(op, l, r, &result)) {
      VM_ExecError(f, "%s :: Divide by zero", name);
      return sp;
    }
  } else if (op == Op::Add && l.k == K_S && r.k == K_S) {
    result = {.k = K_S, .s = Code_TextConcat(l.s, r.s)};
  } else if (op == Op::Mul && r.k == K_S && (l.k == K_D || l.k == K_I)) {
    const int64_t times = l.k == K_D ? Base_TruncToInt64(l.d) : l.i;
    const size_t length = r.s != nullptr ? std::strlen(r.s) : 0;
    if (times > 0 && length > 0 && static_cast<uint64_t>(times) > kMaxRepeatBytes / length) {
      VM_ExecError(f, "DoMul :: Execution Error - string too long");
      return sp;
    }
    const size_t count = times > 0 ? static_cast<size_t>(times) : 0;
    char* text = Code_TextNew(count * length);
    for (size_t i = 0; i < count; ++i) std::memcpy(text + i * length, r.s, length);
    result = {.k = K_S, .s = text};
  } else if ((op == Op::And || op == Op::Or || op == Op::Xor) && l.k == K_B && r.k == K_B) {
    const bool a = l.i != 0, b = r.i != 0;
    result = IntResult(op == Op::And ? (a && b) : op == Op::Or ? (a || b) : (a != b));
  } else {
    // A text with any op but add and mul (whose text forms are above) says so.
    const bool textError = (l.k == K_S || r.k == K_S) && op != Op::Add && op != Op::Mul;
    VM_ExecError(f, textError ? "%s :: Execution Engine - Cannot operate on string type" : plainError, name);
    return sp;
  }
  // Two entries may share one text: each gives up its own share.
  FreeString(l);
  FreeString(r);
  return PushResult(f, sp, rs + ls, 2, result, t1 == VMT_VARIABLE || t2 == VMT_VARIABLE);
}

// Text to a number the way the C library reads a leading decimal number: 0 when there is none.
double LeadingReal(const char* text) {
  if (text == nullptr) return 0.0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  double d = 0.0;
  Base_ParseRealPrefix(text, &d);
  return d;
}

uint8_t* Unary(bool neg, uint32_t word, uint8_t* sp, VMFrame* f) {
  const char* name = neg ? "DoNeg" : "DoNot";
  Operand o;
  if (ReadOperand(CodeBytecode_WordType1(word), sp, &o) == 0) {
    VM_ExecError(f, "%s :: Execution Error", name);
    return sp;
  }
  switch (o.k) {
    case K_D: o.d = neg ? -o.d : static_cast<double>(~Base_TruncToInt64(o.d)); break;
    case K_F: o.fl = neg ? -o.fl : static_cast<float>(~Base_TruncToInt32(o.fl)); break;
    case K_I: o.i = neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(o.i)) : ~o.i; break;
    case K_B: o.i = neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(o.i)) : (o.i == 0 ? 1 : 0); break;
    case K_L: o.l = neg ? static_cast<int64_t>(0 - static_cast<uint64_t>(o.l)) : ~o.l; break;
    case K_S: VM_ExecError(f, "%s :: Execution Engine - Cannot operate on string type", name); return sp;
    default: VM_ExecError(f, "%s", neg || o.k == K_ARRAY ? KindError(o.k) : "Malformed variable"); return sp;
  }
  // In place: a value keeps its kind and the bytes past its payload, which leads it.
  if (o.k == K_I || o.k == K_B || o.k == K_F)
    VM_Store(sp, o.i);
  else
    VM_Store(sp, o.l);
  return sp;
}

}  // namespace

// mul to shr by the word's opcode, in the ops' order: neg and not, between xor and shl, have their own.
uint8_t* DoArith(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) {
  static_assert(VM_XOR - VM_MUL == static_cast<int32_t>(Op::Xor) && VM_SHR == VM_SHL + 1);
  const auto op = static_cast<int32_t>((w >> 24) & 31);
  return Binary(static_cast<Op>(op <= VM_XOR ? op - VM_MUL : op - VM_SHL + static_cast<int32_t>(Op::Shl)), w, sp, f);
}
uint8_t* DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Unary(true, w, sp, f); }
uint8_t* DoNot(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Unary(false, w, sp, f); }

uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  const uint32_t from = CodeBytecode_WordType1(word);
  const uint32_t to = CodeBytecode_WordType2(word);
  Operand o;
  const int32_t size = ReadOperand(from, sp, &o);
  if (size == 0) {
    VM_ExecError(f, "DoConv :: Execution Error");
    return sp;
  }
  // Only a variable holds these kinds.
  if (o.k == K_UNDEF) {
    o.k = K_B;
    o.i = static_cast<int32_t>(o.l) != 0 ? 1 : 0;
  } else if (o.k > K_UNDEF) {
    VM_ExecError(f, "%s", KindError(o.k));
    return sp;
  }
  // Same-type pairs other than bool, and targets that are not value types, are errors. A variable
  // that already holds the target's type converts to itself (an int32 value to int, say).
  const bool same = (o.k == K_D && to == VMT_DOUBLE) || (o.k == K_F && to == VMT_FLOAT) ||
                    (o.k == K_I && to == VMT_INT) || (o.k == K_L && to == VMT_LONG) || (o.k == K_S && to == VMT_STRING);
  if ((same && !o.fromVariable) || to > VMT_STRING) {
    VM_ExecError(f, "DoConv :: Execution Error");
    return sp;
  }
  if (same) return PushResult(f, sp, size, 1, o, false);  // the entry takes the text
  if (o.k == K_B) o.i = o.i != 0 ? 1 : 0;                 // any int reads as a bool
  const char* text = o.k == K_S ? o.s : nullptr;
  sp += size;
  --f->typeCount;
  switch (to) {
    case VMT_DOUBLE:
    case VMT_FLOAT:
    case VMT_VARIABLE: {
      if (to == VMT_VARIABLE && o.k == K_S) {
        sp -= sizeof(SValue);
        VM_Store(sp, VM_ValueOf(o.s, VALUE_STRING));
        text = nullptr;  // the value takes the text
        break;
      }
      const double d = o.k == K_S ? LeadingReal(text) : AsDouble(o);
      sp -= to == VMT_VARIABLE ? sizeof(SValue) : to == VMT_DOUBLE ? 8 : 4;
      if (to == VMT_VARIABLE)
        VM_Store(sp, VM_ValueOf(d, VALUE_REAL));
      else if (to == VMT_DOUBLE)
        VM_Store(sp, d);
      else
        VM_Store(sp, static_cast<float>(d));
      break;
    }
    case VMT_INT:
    case VMT_LONG: {
      // A real truncated in the target's width; a whole number wrapped to it.
      const bool narrow = to == VMT_INT;
      int64_t l;
      switch (o.k) {
        case K_D: l = narrow ? Base_TruncToInt32(o.d) : Base_TruncToInt64(o.d); break;
        case K_F: l = narrow ? Base_TruncToInt32(o.fl) : Base_TruncToInt64(o.fl); break;
        case K_L: l = o.l; break;
        case K_I:
        case K_B: l = o.i; break;
        default: l = Base_ParseIntPrefix(text); break;
      }
      sp -= narrow ? 4 : 8;
      if (narrow)
        VM_Store(sp, Wrap32(l));
      else
        VM_Store(sp, l);
      break;
    }
    case VMT_BOOL: {
      int32_t v;
      switch (o.k) {
        case K_D: v = o.d > 0.5; break;
        case K_F: v = o.fl > 0.5f; break;
        case K_I: v = o.i > 0; break;
        case K_L: v = o.l > 0; break;
        case K_B: v = o.i; break;
        default: v = text != nullptr && std::strcmp(text, "true") == 0; break;
      }
      sp -= 4;
      VM_Store(sp, v);
      break;
    }
    default: {  // string
      std::string out;
      switch (o.k) {
        case K_D: out = Base_FormatString("%g", o.d); break;
        case K_F: out = Base_FormatString("%g", static_cast<double>(o.fl)); break;
        case K_I: out = Base_FormatString("%d", o.i); break;
        case K_L: out = Base_FormatString("%lld", static_cast<long long>(o.l)); break;
        default: out = o.i != 0 ? "true" : "false"; break;
      }
      sp -= sizeof(char*);
      VM_Store(sp, Code_TextFrom(out.data(), out.size()));
      break;
    }
  }
  if (text != nullptr) Code_TextRelease(o.s);
  VM_PushType(f, static_cast<uint8_t>(to));
  return sp;
}

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* f) {
  const uint8_t op = CodeBytecode_WordOp(word);
  Operand r, l;
  const int32_t rs = ReadOperand(CodeBytecode_WordType1(word), sp, &r);
  const int32_t ls = rs > 0 ? ReadOperand(CodeBytecode_WordType2(word), sp + rs, &l) : 0;
  if (rs == 0 || ls == 0) {
    VM_ExecError(f, "DoSet :: Invalid comparison type");
    return sp;
  }
  for (Operand* o : {&l, &r}) {
    if (!o->fromVariable) continue;
    if (o->k == K_PTR) {
      o->k = K_I;  // its payload's low half, in `i` already
    } else if (o->k == K_ARRAY || o->k == K_BAD) {
      VM_ExecError(f, "%s", KindError(o->k));
      return sp;
    }
  }
  const double epsilon = Code_State().mathEpsilon;
  double diff = 0.0;
  double e = epsilon;
  int32_t fixed = -1;  // a result decided without diff
  const auto intLike = [](uint8_t k) { return k == K_I || k == K_B; };
  if (l.k == K_UNDEF || r.k == K_UNDEF) {
    if (l.k == K_UNDEF && r.k == K_UNDEF) {
      diff = l.l > r.l ? 1.0 : l.l < r.l ? -1.0 : 0.0;
      e = 0.0;
    } else {
      fixed = op == VM_SNE ? 1 : 0;
    }
  } else if (intLike(l.k) && intLike(r.k)) {
    diff = Wrap32(int64_t{l.i} - int64_t{r.i});
  } else if ((l.k == K_L || r.k == K_L) && (intLike(l.k) || l.k == K_L) && (intLike(r.k) || r.k == K_L)) {
    const int64_t a = l.k == K_L ? l.l : l.i, b = r.k == K_L ? r.l : r.i;
    diff = static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
  } else if ((l.k == K_D || r.k == K_D) && (ArithIsNumber(l.k) || l.k == K_B) && (ArithIsNumber(r.k) || r.k == K_B)) {
    diff = AsDouble(l) - AsDouble(r);
    if (l.k == K_B || r.k == K_B) diff = Base_TruncToInt32(diff);
  } else if ((l.k == K_B && r.k == K_S) || (l.k == K_S && r.k == K_B)) {
    const int32_t a = l.k == K_B ? l.i : (l.s != nullptr ? 1 : 0);
    const int32_t b = r.k == K_B ? r.i : (r.s != nullptr ? 1 : 0);
    diff = Wrap32(int64_t{a} - int64_t{b});
  } else if (l.k == K_S && r.k == K_S) {
    const char* a = l.s;
    const char* b = r.s;
    const bool emptyA = a == nullptr || *a == '\0';
    const bool emptyB = b == nullptr || *b == '\0';
    if ((a == nullptr) != (b == nullptr) && !(emptyA && emptyB)) {
      diff = 1.0;  // one side missing: the left counts as greater
    } else if (emptyA || emptyB) {
      diff = emptyA && emptyB ? 0.0 : emptyA ? -1.0 : 1.0;
    } else {
      const int c = std::strcmp(a, b);  // compares as unsigned characters
      diff = c > 0 ? 1.0 : c < 0 ? -1.0 : 0.0;
    }
    e = 0.0;
  } else {
    VM_ExecError(f, "DoSet :: Invalid comparison type");
    return sp;
  }
  const int32_t result = fixed >= 0 ? fixed : VM_CompareDiff(op, diff, e);
  // Two entries may share one text: each gives up its own share.
  FreeString(l);
  FreeString(r);
  return VM_ReplaceTwo(f, sp, rs + ls, result, VMT_BOOL);
}
