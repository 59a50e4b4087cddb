// The math group called as compiled code calls it: its rows and their order, the results
// fixed for the edge cases, the reports and fatal errors, the type tests on every kind,
// the array functions writing through the shared record, and calls with fewer arguments than a row
// reads. The arithmetic itself is checked against Python by check_math.py (Function.MathPythonOracle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runner/Base/Base_Maths.h"
#include "runner/Base/Base_Random.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Testing.h"
#include "tests/VM/VM_Assembler.h"
#include "tests/support/TestSupport.h"

namespace {

// ---- The rows, written out apart from the registrar -------------------------------------------------

struct Row {
  const char* name;
  int32_t argCount;
};

const Row kMathRows[] = {
    {"is_real", 1},
    {"is_string", 1},
    {"is_array", 1},
    {"is_undefined", 1},
    {"is_int32", 1},
    {"is_int64", 1},
    {"is_ptr", 1},
    {"is_vec3", 1},
    {"is_vec4", 1},
    {"is_matrix", 1},
    {"array_length_1d", 1},
    {"array_length_2d", 2},
    {"array_height_2d", 1},
    {"array_get", 2},
    {"array_set", 3},
    {"array_set_pre", 3},
    {"array_set_post", 3},
    {"array_get_2D", 3},
    {"array_set_2D", 4},
    {"array_set_2D_pre", 4},
    {"array_set_2D_post", 4},
    {"random", 1},
    {"random_range", 2},
    {"irandom", 1},
    {"irandom_range", 2},
    {"random_set_seed", 1},
    {"random_get_seed", 0},
    {"randomize", 0},
    {"abs", 1},
    {"round", 1},
    {"floor", 1},
    {"ceil", 1},
    {"sign", 1},
    {"frac", 1},
    {"sqrt", 1},
    {"sqr", 1},
    {"exp", 1},
    {"ln", 1},
    {"log2", 1},
    {"log10", 1},
    {"sin", 1},
    {"cos", 1},
    {"tan", 1},
    {"arcsin", 1},
    {"arccos", 1},
    {"arctan", 1},
    {"arctan2", 2},
    {"dsin", 1},
    {"dcos", 1},
    {"dtan", 1},
    {"darcsin", 1},
    {"darccos", 1},
    {"darctan", 1},
    {"darctan2", 2},
    {"degtorad", 1},
    {"radtodeg", 1},
    {"power", 2},
    {"logn", 2},
    {"min", -1},
    {"max", -1},
    {"min3", 3},
    {"max3", 3},
    {"mean", -1},
    {"median", -1},
    {"choose", -1},
    {"clamp", 3},
    {"lerp", 3},
    // The string rows, from Function_RegisterString.
    {"real", 1},
    {"string", 1},
    {"string_format", 3},
    {"chr", 1},
    {"ansi_char", 1},
    {"ord", 1},
    {"string_length", 1},
    {"string_pos", 2},
    {"string_copy", 3},
    {"string_char_at", 2},
    {"string_ord_at", 2},
    {"string_byte_length", 1},
    {"string_byte_at", 2},
    {"string_set_byte_at", 3},
    {"string_delete", 3},
    {"string_insert", 3},
    {"string_lower", 1},
    {"string_upper", 1},
    {"string_repeat", 2},
    {"string_letters", 1},
    {"string_digits", 1},
    {"string_lettersdigits", 1},
    {"string_replace", 3},
    {"string_replace_all", 3},
    {"string_count", 2},
    //
    {"point_distance", 4},
    {"point_direction", 4},
    {"lengthdir_x", 2},
    {"lengthdir_y", 2},
    {"point_distance_3d", 6},
    {"dot_product", 4},
    {"dot_product_normalised", 4},
    {"dot_product_3d", 6},
    {"dot_product_3d_normalised", 6},
    {"math_set_epsilon", 1},
    {"angle_difference", 2},
};
static_assert(std::size(kMathRows) == 103);

// The registrar's rows in order, the string block at its place.
TEST(MathRegistration, RegistersItsRowsInOrderAroundTheStringBlock) {
  Function_Finalize();
  InitMathFunctions();

  const std::vector<Row> expected(std::begin(kMathRows), std::end(kMathRows));
  ASSERT_EQ(CodeFunction_Count(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const SBuiltinFunction& entry = CodeFunction_GetEntry(static_cast<int32_t>(i));
    EXPECT_STREQ(entry.name, expected[i].name) << "at " << i;
    EXPECT_EQ(entry.argCount, expected[i].argCount) << entry.name;
  }
  Function_Finalize();
}

// ---- Calling the rows ------------------------------------------------------------------------------------

// An argument as a test writes it.
struct Arg {
  SValue value = CodeValue_Undefined();
  Arg(double d) { CodeValue_SetReal(&value, d); }               // NOLINT: literals read as reals
  Arg(int i) { CodeValue_SetReal(&value, i); }                  // NOLINT
  Arg(const char* text) { CodeValue_SetString(&value, text); }  // NOLINT
  explicit Arg(const SValue& v) { Value_CopyShared(&value, &v); }
  Arg(const Arg& other) { Value_CopyShared(&value, &other.value); }
  ~Arg() { Value_Free(&value); }
  Arg& operator=(const Arg&) = delete;
};

class MathBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Finalize();
    InitMathFunctions();
    m_previousHooks = Code_State().hooks;
    Code_Hooks reporting = m_previousHooks;
    reporting.reported = [](const char* text) { Reports().emplace_back(text); };
    reporting.eventNames = nullptr;
    reporting.instanceVariables = nullptr;
    Code_SetHooks(reporting);
    Reports().clear();
    Core_State().launch.showErrors = false;
    Random_SetSeed(0);
  }
  void TearDown() override {
    Value_Free(&result);
    Code_SetHooks(m_previousHooks);
    Code_State().errorAborting = false;
    Code_State().errorOccurred = false;
    Core_State().newRoom = ROOM_CODE_NONE;
    Core_State().launch.showErrors = true;
    Code_State().mathEpsilon = 1e-10;
    Random_SetSeed(0);
    Function_Finalize();
  }

  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
  // Whether a report holds the text, and whether it was fatal.
  static bool Reported(const std::string& text) {
    for (const std::string& r : Reports()) {
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static bool GameEnding() { return Code_State().errorAborting; }

  static int32_t Id(const char* name) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    return id;
  }

  // The call compiled code makes: argument copies, the padding, the call, the releases. `result`
  // holds what the row left (undefined when it wrote nothing).
  SValue& Call(const char* name, std::vector<Arg> args) {
    std::vector<SValue*> pointers;
    for (Arg& a : args) pointers.push_back(&a.value);
    Value_Free(&result);
    VM_CallBuiltin(nullptr, nullptr, &result, static_cast<int32_t>(args.size()), Id(name), pointers.data());
    return result;
  }
  double Real(const char* name, std::vector<Arg> args) {
    const SValue& r = Call(name, std::move(args));
    EXPECT_EQ(CodeValue_Kind(&r), VALUE_REAL) << name;
    return r.val;
  }

  SValue result = CodeValue_Undefined();

 private:
  Code_Hooks m_previousHooks;
  test::ScopedConsoleCapture m_console;  // the reports' console lines
};

bool SameReal(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- Fixed results at the edges -------------------------------------------------------------------

TEST_F(MathBuiltins, ResultsOfTheEdgeCases) {
  const double kHalfPiSingle = static_cast<float>(M_PI / 2);
  struct Case {
    const char* name;
    std::vector<Arg> args;
    double expected;
  };
  const Case cases[] = {
      {"round", {2.5}, 2},
      {"round", {3.5}, 4},
      {"round", {-2.5}, -2},
      {"round", {3e9}, -2147483648.0},
      {"round", {NAN}, -2147483648.0},
      {"abs", {16777217}, 16777216},
      {"sin", {M_PI}, 0},
      {"dcos", {90}, 0},
      {"dsin", {30}, 0.5},
      {"arcsin", {1.00000001}, kHalfPiSingle},
      {"sign", {NAN}, -1},
      {"frac", {-2.75}, -0.75},
      {"point_direction", {0, 0, 0, 0}, 0},
      {"point_direction", {0, 0, 0, 10}, 270},
      {"point_direction", {0, 0, 0, -10}, 90},
      {"point_direction", {0, 0, -10, 0}, 180},
      {"point_direction", {0, 0, 1, 1}, 315},
      {"lengthdir_x", {10, 90}, -0.0},  // snapped to a negative zero
      {"lengthdir_y", {10, 90}, -10},
      {"point_distance", {0, 0, 3, 4}, 5},
      {"point_distance_3d", {1, 2, 3, 2, 4, 5}, 3},
      {"median", {1, 2, 3, 4}, 3},
      {"median", {5}, 5},
      {"median", {3000000000.0, 4000000000.0, 1}, 3000000000.0},
      {"median", {}, 0},
      {"mean", {}, 0},
      {"min", {}, 0},
      {"max", {}, 0},
      {"min3", {3, 1, 2}, 1},
      {"max3", {3, 1, 2}, 3},
      {"clamp", {}, 0},
      {"lerp", {0, 10}, 0},  // another count than 3
      {"angle_difference", {10, 350}, 20},
      {"angle_difference", {350, 10}, -20},
      {"angle_difference", {0, 180}, -180},
      {"angle_difference", {180, 0}, -180},
      {"logn", {2, 1024}, 10},
  };
  for (const Case& c : cases) {
    const double got = Real(c.name, c.args);
    EXPECT_TRUE(SameReal(got, c.expected)) << c.name << " gave " << got << ", expected " << c.expected;
  }
  EXPECT_TRUE(Reports().empty());
  // The direct entries keep what the built-ins round.
  EXPECT_EQ(Math_Abs(16777217), 16777217);
  EXPECT_EQ(Math_PointDirection(0, 0, 0, 10), 270.0f);
}

TEST_F(MathBuiltins, RandomRowsKeepToTheirRanges) {
  std::set<double> seen[6];
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(Real("irandom", {0}), 0);
    EXPECT_EQ(Real("irandom", {-0.5}), 0);
    EXPECT_EQ(Real("irandom_range", {5, 5}), 5);
    seen[0].insert(Real("irandom", {-1}));
    seen[1].insert(Real("irandom", {2.5}));
    seen[2].insert(Real("irandom", {-3}));
    seen[3].insert(Real("irandom_range", {1, 4}));
    seen[4].insert(Real("irandom_range", {4, 1}));
    seen[5].insert(Real("irandom_range", {1.5, 4}));
    const double r = Real("random_range", {10, -5});
    EXPECT_TRUE(r >= -5 && r < 10) << r;
    const double big = static_cast<double>(Math_IRandom(INT32_MAX));
    EXPECT_TRUE(big >= 0 && big <= INT32_MAX) << big;
    const double low = static_cast<double>(Math_IRandom(INT32_MIN));
    EXPECT_TRUE(low <= 0 && low >= static_cast<double>(INT32_MIN)) << low;
  }
  EXPECT_EQ(seen[0], (std::set<double>{-1, 0}));
  EXPECT_EQ(seen[1], (std::set<double>{0, 1, 2}));
  EXPECT_EQ(seen[2], (std::set<double>{-3, -2, -1, 0}));
  EXPECT_EQ(seen[3], (std::set<double>{1, 2, 3, 4}));
  EXPECT_EQ(seen[4], (std::set<double>{1, 2, 3, 4}));
  EXPECT_EQ(seen[5], (std::set<double>{1, 2, 3}));
}

TEST_F(MathBuiltins, SeedsReadBackAndReplay) {
  Real("random_set_seed", {7.9});
  EXPECT_EQ(Real("random_get_seed", {}), 7);
  Real("random_set_seed", {-1});
  EXPECT_EQ(Real("random_get_seed", {}), 4294967295.0);
  Real("random_set_seed", {0});
  const double first = Real("random", {1}), second = Real("random", {1});
  Real("random_set_seed", {0});
  EXPECT_EQ(Real("random", {1}), first);
  EXPECT_EQ(Real("random", {1}), second);
  EXPECT_NE(first, second);

  // randomize mixes the clock's own reading: (hi + lo) ^ ((lo >> 16) & 0xffff) ^ (lo << 16).
  // lo = 0x00012345, hi = 5: 0x0001234a ^ 0x00000001 ^ 0x23450000.
  EXPECT_EQ(BaseMath_Randomize(0x0000000500012345), 0x2344234b);
  EXPECT_EQ(BaseMath_RandomGetSeed(), 0x2344234bu);
  const double seed = Real("randomize", {});
  EXPECT_EQ(static_cast<int32_t>(BaseMath_RandomGetSeed()), seed);
}

TEST_F(MathBuiltins, ChoosePicksOneArgumentAsAnyCopy) {
  const Arg one(1);
  SValue array = CodeValue_Undefined();
  Value_WriteElement(&array, &one.value, 0);
  // One argument: always that one, after one draw.
  const uint32_t before = BaseRandom_StateWord(0);
  SValue& picked = Call("choose", {Arg(array)});
  ASSERT_EQ(CodeValue_Kind(&picked), VALUE_ARRAY);
  EXPECT_EQ(picked.arr, array.arr);  // shared, not copied
  EXPECT_EQ(array.arr->refcount, 2);
  Random_SetSeed(0);
  Random_Next32();
  const uint32_t afterOneDraw = BaseRandom_StateWord(0);
  Random_SetSeed(0);
  Call("choose", {"text"});
  EXPECT_EQ(BaseRandom_StateWord(0), afterOneDraw);
  ASSERT_EQ(CodeValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(result.str, "text");
  // No arguments: 0, and no draw.
  Random_SetSeed(0);
  EXPECT_EQ(Real("choose", {}), 0);
  EXPECT_EQ(BaseRandom_StateWord(0), before);
  Value_Free(&result);
  Value_Free(&array);
}

// ---- Reports and fatal errors ------------------------------------------------------------------------

TEST_F(MathBuiltins, BadArgumentsAreReportedAndGiveZero) {
  struct Case {
    const char* name;
    std::vector<Arg> args;
    const char* message;
  };
  const Case cases[] = {
      {"sqrt", {-1}, "Cannot apply sqrt to negative number."},
      {"sqrt", {NAN}, "Cannot apply sqrt to negative number."},
      {"arcsin", {1.1}, "Error in function arcsin()."},
      {"arccos", {-1.5}, "Error in function arccos()."},
      {"darcsin", {2}, "Error in function arcsin()."},
      {"darccos", {-2}, "Error in function arccos()."},
      {"min", {1, "a", 0}, "Error min(): illegal argument; strings not permitted"},
      {"max", {"a"}, "Error max(): illegal argument; strings not permitted"},
      {"min3", {1, 2, "b"}, "Error min(): illegal argument; strings not permitted"},
  };
  for (const Case& c : cases) {
    Reports().clear();
    EXPECT_EQ(Real(c.name, c.args), 0) << c.name;
    EXPECT_TRUE(Reported(c.message)) << c.name;
    EXPECT_FALSE(GameEnding()) << c.name;
  }
  Reports().clear();
  EXPECT_EQ(Real("sqrt", {-0.0}), 0);
  EXPECT_EQ(Real("sqrt", {6.25}), 2.5);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MathBuiltins, EpsilonTakesZeroToBelowOneAndEndsTheGameOtherwise) {
  Call("math_set_epsilon", {0.5});
  EXPECT_EQ(Code_State().mathEpsilon, 0.5);
  Call("math_set_epsilon", {0});
  EXPECT_EQ(Code_State().mathEpsilon, 0);
  // Another kind or count: ignored.
  Call("math_set_epsilon", {"0.25"});
  Call("math_set_epsilon", {0.25, 0.25});
  EXPECT_EQ(Code_State().mathEpsilon, 0);
  EXPECT_TRUE(Reports().empty());
  for (double bad : {1.0, -1e-12, std::nan("")}) {
    Reports().clear();
    Code_State().errorAborting = false;
    Call("math_set_epsilon", {bad});
    EXPECT_TRUE(Reported("FATAL ERROR")) << bad;
    EXPECT_TRUE(Reported("math_set_epsilon :: value should be greater than or equal to 0 and less than 1"));
    EXPECT_TRUE(GameEnding());
    EXPECT_EQ(Code_State().mathEpsilon, 0);
  }
}

TEST_F(MathBuiltins, AngleDifferenceWantsTwoReals) {
  for (const std::vector<Arg>& args : {std::vector<Arg>{1, "2"}, std::vector<Arg>{1}, std::vector<Arg>{1, 2, 3}}) {
    Reports().clear();
    Code_State().errorAborting = false;
    EXPECT_EQ(CodeValue_Kind(&Call("angle_difference", args)), VALUE_UNDEFINED);  // left unwritten
    EXPECT_TRUE(Reported("angle_difference: illegal argument or argument count"));
    EXPECT_TRUE(GameEnding());
  }
}

// ---- Type tests -----------------------------------------------------------------------------------------

TEST_F(MathBuiltins, TypeTestsOnEveryKind) {
  const Arg one(1);
  // Each test and the kind it is true for.
  const char* const tests[] = {"is_real",      "is_string", "is_array", "is_int64", "is_int32",
                               "is_undefined", "is_ptr",    "is_vec3",  "is_matrix"};
  const uint32_t kinds[] = {VALUE_REAL,      VALUE_STRING, VALUE_ARRAY, VALUE_INT64, VALUE_INT32,
                            VALUE_UNDEFINED, VALUE_PTR,    VALUE_VEC,   VALUE_MATRIX};
  for (uint32_t kind : kinds) {
    SValue v = CodeValue_Undefined();
    switch (kind) {
      case VALUE_STRING: CodeValue_SetString(&v, "s"); break;
      case VALUE_ARRAY: Value_WriteElement(&v, &one.value, 0); break;
      default: v.v64 = 0; v.kind = kind;  // vectors and matrices are only looked at, never read
    }
    for (size_t t = 0; t < std::size(tests); ++t) {
      EXPECT_EQ(Real(tests[t], {Arg(v)}), kinds[t] == kind ? 1 : 0) << tests[t] << " of kind " << kind;
    }
    EXPECT_EQ(Real("is_vec4", {Arg(v)}), kind == VALUE_VEC ? 1 : 0) << kind;
    Value_Free(&v);
  }
  // The whole kind word counts: a real with a flag in the high byte is not a real to is_real.
  SValue flagged = CodeValue_Undefined();
  flagged.val = 1;
  flagged.kind = VALUE_REAL | 0x01000000u;
  EXPECT_EQ(Real("is_real", {Arg(flagged)}), 0);
}

// ---- Arrays ---------------------------------------------------------------------------------------------

// An array value (its record's owner) with `lengths[r]` elements in row r, each element 100 * r + c.
void MakeArray(SValue* v, std::vector<int32_t> lengths) {
  *v = CodeValue_Undefined();
  for (int32_t r = 0; r < static_cast<int32_t>(lengths.size()); ++r) {
    for (int32_t c = 0; c < lengths[static_cast<size_t>(r)]; ++c) {
      const Arg item(100 * r + c);
      Value_WriteElement(v, &item.value, r * ARRAY_ROW_STRIDE + c);
    }
  }
}

double Element(const SValue& v, int32_t row, int32_t column) {
  const SValueArray* record = v.arr;
  if (record == nullptr || row >= record->rowCount || column >= record->rows[row].length) return NAN;
  const SValue& item = record->rows[row].items[column];
  return CodeValue_Kind(&item) == VALUE_REAL ? item.val : NAN;
}

TEST_F(MathBuiltins, ArrayMeasures) {
  SValue one, two;
  MakeArray(&one, {3});
  MakeArray(&two, {2, 4});
  EXPECT_EQ(Real("array_length_1d", {Arg(one)}), 3);
  EXPECT_EQ(Real("array_length_1d", {7}), 0);
  EXPECT_EQ(Real("array_length_1d", {}), 0);
  EXPECT_EQ(Real("array_height_2d", {Arg(one)}), 1);
  EXPECT_EQ(Real("array_height_2d", {Arg(two)}), 2);
  EXPECT_EQ(Real("array_height_2d", {"text"}), 0);
  EXPECT_EQ(Real("array_length_2d", {Arg(two), 1}), 4);
  EXPECT_EQ(Real("array_length_2d", {Arg(two), 1.9}), 4);  // truncated
  EXPECT_EQ(Real("array_length_2d", {Arg(two), 2}), 0);
  EXPECT_EQ(Real("array_length_2d", {Arg(two), -1}), 0);
  EXPECT_EQ(Real("array_length_2d", {Arg(two), NAN}), 0);
  EXPECT_EQ(Real("array_length_2d", {Arg(two), "1"}), 0);  // the row must be a real
  EXPECT_EQ(Real("array_length_2d", {Arg(two)}), 0);
  Value_Free(&one);
  Value_Free(&two);
}

TEST_F(MathBuiltins, ArrayReadsByPackedIndex) {
  SValue two;
  MakeArray(&two, {2, 4});
  EXPECT_EQ(Real("array_get", {Arg(two), 32000}), 100);  // row 1, column 0
  EXPECT_EQ(Real("array_get", {Arg(two), 32003}), 103);
  EXPECT_EQ(Real("array_get_2D", {Arg(two), 1, 2}), 102);
  EXPECT_EQ(Real("array_get", {Arg(two), 1.9}), 1);
  // Outside the array: real 0, the position recorded.
  Code_State().arrayIndexError.set = false;
  EXPECT_EQ(Real("array_get", {Arg(two), 5}), 0);
  EXPECT_TRUE(Code_State().arrayIndexError.set);
  EXPECT_EQ(Code_State().arrayIndexError.column, 5);
  // Another count or no array: the result is not written.
  EXPECT_EQ(CodeValue_Kind(&Call("array_get", {Arg(two)})), VALUE_UNDEFINED);
  EXPECT_EQ(CodeValue_Kind(&Call("array_get", {5, 0})), VALUE_UNDEFINED);
  EXPECT_EQ(CodeValue_Kind(&Call("array_get_2D", {Arg(two), 1})), VALUE_UNDEFINED);
  Value_Free(&two);
}

TEST_F(MathBuiltins, ArrayWritesReachEveryValueSharingTheRecord) {
  SValue a;
  MakeArray(&a, {3});
  SValue b = CodeValue_Undefined();
  Value_CopyShared(&b, &a);  // b = a: one record, two holders
  Call("array_set", {Arg(a), 1, "new"});
  EXPECT_EQ(a.arr, b.arr);
  ASSERT_EQ(CodeValue_Kind(&b.arr->rows[0].items[1]), VALUE_STRING);
  EXPECT_STREQ(b.arr->rows[0].items[1].str, "new");
  EXPECT_EQ(CodeValue_Kind(&result), VALUE_UNDEFINED);  // array_set answers nothing

  // pre answers the value stored, post the element before the store.
  EXPECT_EQ(Real("array_set_pre", {Arg(b), 2, 7.5}), 7.5);
  EXPECT_EQ(Element(a, 0, 2), 7.5);
  EXPECT_EQ(Real("array_set_post", {Arg(b), 2, 8}), 7.5);
  EXPECT_EQ(Element(a, 0, 2), 8);
  EXPECT_EQ(Real("array_set_2D_pre", {Arg(a), 0, 0, -1}), -1);
  EXPECT_EQ(Real("array_set_2D_post", {Arg(a), 0, 0, -2}), -1);
  EXPECT_EQ(Element(b, 0, 0), -2);

  // A write past the end grows the record: rows 1 and 2 empty, row 3 padded with real 0.
  Call("array_set_2D", {Arg(a), 3, 2, 9});
  ASSERT_EQ(b.arr->rowCount, 4);
  EXPECT_EQ(b.arr->rows[1].length, 0);
  EXPECT_EQ(b.arr->rows[2].length, 0);
  ASSERT_EQ(b.arr->rows[3].length, 3);
  EXPECT_EQ(Element(b, 3, 0), 0);
  EXPECT_EQ(Element(b, 3, 1), 0);
  EXPECT_EQ(Element(b, 3, 2), 9);

  // A negative position records the error and writes nothing.
  Code_State().arrayIndexError.set = false;
  Call("array_set", {Arg(a), -1, 5});
  EXPECT_TRUE(Code_State().arrayIndexError.set);
  EXPECT_EQ(b.arr->rowCount, 4);

  // Another count, or no array first: nothing happens.
  Call("array_set", {Arg(a), 0});
  Call("array_set_post", {5, 0, 1});
  EXPECT_EQ(CodeValue_Kind(&result), VALUE_UNDEFINED);
  Call("array_set_2D_post", {Arg(a), 0, 0});
  EXPECT_EQ(Element(a, 0, 0), -2);
  EXPECT_EQ(a.arr->refcount, 2);  // the calls' copies all released
  Value_Free(&b);
  Value_Free(&a);
}

TEST_F(MathBuiltins, AnIndexThatIsNoNumberIsReportedAndReadsZero) {
  test::ScopedErrorRecorder errors;
  SValue a;
  MakeArray(&a, {2});
  EXPECT_EQ(Real("array_get", {Arg(a), "x"}), 0);  // element 0
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0], "array_get argument 2 incorrect type expecting a Number");
  Value_Free(&a);
}

// ---- Fewer arguments than a row reads ---------------------------------------------------------------------

// Compiled code and bytecode from outside call without checking counts: the places past the passed
// arguments read as undefined values (payload 0), never past the copies (the checking build's
// AddressSanitizer watches these reads).
TEST_F(MathBuiltins, RowsCalledWithTooFewArgumentsReadUndefinedValues) {
  SValue a;
  MakeArray(&a, {2});
  Call("array_set_post", {Arg(a)});  // one argument of three: no store
  EXPECT_EQ(CodeValue_Kind(&result), VALUE_UNDEFINED);
  EXPECT_EQ(Real("point_direction", {5}), 180);                        // from (5, 0) to (0, 0)
  EXPECT_TRUE(std::isnan(Real("dot_product_3d_normalised", {1, 0})));  // against a zero vector
  EXPECT_EQ(Real("is_real", {}), 0);
  EXPECT_EQ(Real("array_length_1d", {}), 0);
  EXPECT_EQ(Real("clamp", {4}), 0);  // clamped into [0, 0]
  Call("math_set_epsilon", {});
  EXPECT_EQ(Code_State().mathEpsilon, 1e-10);
  Value_Free(&a);

  // The same through the bytecode interpreter, with blocks the verifier never saw.
  struct Case {
    const char* name;
    std::vector<double> passed;
    double expected;
  };
  const Case cases[] = {
      {"point_direction", {5}, 180},
      {"lengthdir_y", {10}, 0},
      {"lerp", {}, 0},
      {"clamp", {-3}, 0},
      {"median", {}, 0},
      {"choose", {}, 0},
      {"point_distance_3d", {3, 4}, 5},
      {"array_get_2D", {1}, NAN},  // no array: nothing written, so the run's own 0 stays
  };
  for (const Case& c : cases) {
    vmtest::Assembler code;
    for (auto it = c.passed.rbegin(); it != c.passed.rend(); ++it) code.PushD(*it).Conv(VMT_DOUBLE, VMT_VARIABLE);
    code.Call(Id(c.name), static_cast<int32_t>(c.passed.size()));
    std::unique_ptr<VMBuffer> block(code.Build());
    SValue out = CodeValue_Undefined();
    VM_Exec("short", nullptr, nullptr, block.get(), &out, nullptr, nullptr);
    ASSERT_EQ(CodeValue_Kind(&out), VALUE_REAL) << c.name;
    if (std::isnan(c.expected)) {
      EXPECT_EQ(out.val, 0) << c.name;
    } else {
      EXPECT_EQ(out.val, c.expected) << c.name;
    }
    Value_Free(&out);
  }
}

}  // namespace
