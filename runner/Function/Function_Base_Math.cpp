// The math group: type tests, the array functions, random numbers, rounding and arithmetic,
// trigonometry, functions of several values and geometry; the string rows sit inside its order and
// come from Function_Base_String.cpp. Unchecked arguments are read as reals without looking at their kind;
// the rows that check say so.
#include <iterator>
#include <span>
#include <vector>

#include "runner/Base/Base_Maths.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// ---- Type tests: the whole kind word, flags and all, against the kind -------------------------------

template <uint32_t kKind>
BUILTIN(F_IsKind) {
  CodeValue_SetReal(result, BuiltinArgs(argc, args)[0].kind == kKind ? 1.0 : 0.0);
}

// ---- Arrays ---------------------------------------------------------------------------------------------

BUILTIN(F_ArrayLength1D) { CodeValue_SetReal(result, CodeValue_ArrayRowLength(&BuiltinArgs(argc, args)[0], 0)); }

BUILTIN(F_ArrayLength2D) {
  const BuiltinArgs a(argc, args);
  const bool fits = argc == 2 && a.IsArray(0) && a.IsReal(1);
  CodeValue_SetReal(result, fits ? CodeValue_ArrayRowLength(&a[0], a.Raw(1).Trunc()) : 0);
}

BUILTIN(F_ArrayHeight2D) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, argc == 1 && a.IsArray(0) ? CodeValue_ArrayHeight(&a[0]) : 0);
}

// Reads and writes go through the record the argument shares with the caller's variable: every value
// that shares it sees a write. With another count or a first argument that is no array, nothing
// happens and the result stays as the call left it.
bool ArrayCall(const BuiltinArgs& a, int32_t count) { return a.Count() == count && a.IsArray(0); }

int32_t Index2D(const BuiltinArgs& a) {
  const int32_t row = a.CheckedInt(1);
  const int32_t column = a.CheckedInt(2);
  return CodeValue_PackIndex(row, column);
}

BUILTIN(F_ArrayGet) {
  const BuiltinArgs a(argc, args);
  if (!ArrayCall(a, 2)) return;
  Value_ReadElement(result, &a[0], a.CheckedInt(1));
}

BUILTIN(F_ArrayGet2D) {
  const BuiltinArgs a(argc, args);
  if (!ArrayCall(a, 3)) return;
  Value_ReadElement(result, &a[0], Index2D(a));
}

// What a store answers: nothing, the value stored, or the element as it was before.
enum class StoreResult { None, Stored, Before };

void BaseMathStore(const BuiltinArgs& a, int32_t index, const SValue& value, StoreResult answer, SValue* result) {
  if (answer == StoreResult::Before) Value_ReadElement(result, &a[0], index);
  Value_WriteElement(&a[0], &value, index);
  if (answer == StoreResult::Stored) {
    Value_Free(result);
    Value_CopyShared(result, &value);
  }
}

template <StoreResult kAnswer>
BUILTIN(F_ArraySet) {
  const BuiltinArgs a(argc, args);
  if (!ArrayCall(a, 3)) return;
  BaseMathStore(a, a.CheckedInt(1), a[2], kAnswer, result);
}

template <StoreResult kAnswer>
BUILTIN(F_ArraySet2D) {
  const BuiltinArgs a(argc, args);
  if (!ArrayCall(a, 4)) return;
  BaseMathStore(a, Index2D(a), a[3], kAnswer, result);
}

// ---- Random numbers ---------------------------------------------------------------------------------

BUILTIN(F_Random) { CodeValue_SetReal(result, BaseMath_Random(BuiltinArgs(argc, args).Raw(0).Real())); }

BUILTIN(F_RandomRange) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_RandomRange(a.Raw(0).Real(), a.Raw(1).Real()));
}

BUILTIN(F_IRandom) { CodeValue_SetReal(result, BaseMath_IRandomReal(BuiltinArgs(argc, args).Raw(0).Real())); }

BUILTIN(F_IRandomRange) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_IRandomRange(a.Raw(0).Real(), a.Raw(1).Real()));
}

BUILTIN(F_RandomSetSeed) {
  BaseMath_RandomSetSeed(BuiltinArgs(argc, args).Raw(0).Real());
  CodeValue_SetReal(result, 0.0);
}

BUILTIN(F_RandomGetSeed) { CodeValue_SetReal(result, BaseMath_RandomGetSeed()); }

BUILTIN(F_Randomize) { CodeValue_SetReal(result, BaseMath_Randomize(CoreTiming_GetClockReading())); }

// One of the arguments, of any kind, copied as any value is (a string duplicated, an array shared).
BUILTIN(F_Choose) {
  if (argc <= 0) {
    CodeValue_SetReal(result, 0.0);
    return;
  }
  Value_Free(result);
  Value_CopyShared(result, &args[BaseMath_ChooseIndex(argc)]);
}

// ---- Rounding and arithmetic ------------------------------------------------------------------------

template <double (*kFunction)(double)>
BUILTIN(F_Real1) {
  CodeValue_SetReal(result, kFunction(BuiltinArgs(argc, args).Raw(0).Real()));
}

template <double (*kFunction)(double, double)>
BUILTIN(F_Real2) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, kFunction(a.Raw(0).Real(), a.Raw(1).Real()));
}

template <float (*kFunction)(double)>
BUILTIN(F_Single1) {
  CodeValue_SetReal(result, kFunction(BuiltinArgs(argc, args).Raw(0).Real()));
}

template <float (*kFunction)(double, double)>
BUILTIN(F_Single2) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, kFunction(a.Raw(0).Real(), a.Raw(1).Real()));
}

BUILTIN(F_Round) { CodeValue_SetReal(result, BuiltinArgs(argc, args).Raw(0).Round()); }

BUILTIN(F_Sqrt) {
  double root = 0.0;
  if (!BaseMath_Sqrt(BuiltinArgs(argc, args).Raw(0).Real(), &root)) {
    Code_ReportError("Cannot apply sqrt to negative number.");
  }
  CodeValue_SetReal(result, root);
}

// The inverse sine and cosine report an argument outside -1..1 and give 0.
template <bool (*kFunction)(double, float*)>
void InverseTrig(SValue* result, const BuiltinArgs& a, const char* message) {
  float angle = 0.0f;
  if (!kFunction(a.Raw(0).Real(), &angle)) Code_ReportError("%s", message);
  CodeValue_SetReal(result, angle);
}

BUILTIN(F_ArcSin) { InverseTrig<BaseMath_ArcSin>(result, BuiltinArgs(argc, args), "Error in function arcsin()."); }
BUILTIN(F_ArcCos) { InverseTrig<BaseMath_ArcCos>(result, BuiltinArgs(argc, args), "Error in function arccos()."); }
BUILTIN(F_DArcSin) { InverseTrig<BaseMath_DArcSin>(result, BuiltinArgs(argc, args), "Error in function arcsin()."); }
BUILTIN(F_DArcCos) { InverseTrig<BaseMath_DArcCos>(result, BuiltinArgs(argc, args), "Error in function arccos()."); }

// ---- Functions of several values ---------------------------------------------------------------------

// The payloads of all the arguments as reals, on the stack for the usual counts.
class ArgumentReals {
 public:
  ArgumentReals(int32_t argc, const SValue* args) {
    const size_t count = argc > 0 ? static_cast<size_t>(argc) : 0;
    double* values = m_local;
    if (count > std::size(m_local)) {
      m_heap.resize(count);
      values = m_heap.data();
    }
    for (size_t i = 0; i < count; ++i) values[i] = args[i].val;
    m_values = std::span<const double>(values, count);
  }
  std::span<const double> values() const { return m_values; }

 private:
  double m_local[16];
  std::vector<double> m_heap;
  std::span<const double> m_values;
};

// min and max take reals only; any other kind is reported and gives 0.
template <double (*kPick)(std::span<const double>)>
void PickReal(SValue* result, int32_t argc, SValue* args, const char* message) {
  const BuiltinArgs a(argc, args);
  for (int32_t i = 0; i < argc; ++i) {
    if (!a.IsReal(i)) {
      Code_ReportError("%s", message);
      CodeValue_SetReal(result, 0.0);
      return;
    }
  }
  CodeValue_SetReal(result, kPick(ArgumentReals(argc, args).values()));
}

BUILTIN(F_Min) { PickReal<BaseMath_Min>(result, argc, args, "Error min(): illegal argument; strings not permitted"); }
BUILTIN(F_Max) { PickReal<BaseMath_Max>(result, argc, args, "Error max(): illegal argument; strings not permitted"); }
BUILTIN(F_Mean) { CodeValue_SetReal(result, BaseMath_Mean(ArgumentReals(argc, args).values())); }
BUILTIN(F_Median) { CodeValue_SetReal(result, BaseMath_Median(ArgumentReals(argc, args).values())); }

BUILTIN(F_Clamp) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, argc == 0 ? 0.0 : BaseMath_Clamp(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real()));
}

BUILTIN(F_Lerp) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, argc == 3 ? BaseMath_Lerp(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real()) : 0.0);
}

// ---- Geometry -----------------------------------------------------------------------------------------

BUILTIN(F_PointDistance) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result,
                    BaseMath_PointDistance(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single()));
}

BUILTIN(F_PointDistance3D) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_PointDistance3D(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(),
                                                     a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single()));
}

BUILTIN(F_PointDirection) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result,
                    Math_PointDirection(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single()));
}

BUILTIN(F_LengthdirX) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Math_LengthdirX(a.Raw(0).Single(), a.Raw(1).Single()));
}

BUILTIN(F_LengthdirY) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Math_LengthdirY(a.Raw(0).Single(), a.Raw(1).Single()));
}

BUILTIN(F_DotProduct) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_DotProduct(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real(), a.Raw(3).Real()));
}

BUILTIN(F_DotProduct3D) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_DotProduct3D(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real(), a.Raw(3).Real(),
                                                  a.Raw(4).Real(), a.Raw(5).Real()));
}

BUILTIN(F_DotProductNormalised) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_DotProductNormalised(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(),
                                                          a.Raw(3).Single()));
}

BUILTIN(F_DotProductNormalised3D) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, BaseMath_DotProductNormalised3D(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(),
                                                            a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single()));
}

// Only one real in 0 <= e < 1 is taken; another real ends the game; another count or kind is ignored.
BUILTIN(F_MathSetEpsilon) {
  const BuiltinArgs a(argc, args);
  if (argc != 1 || !a.IsReal(0)) return;
  const double epsilon = a.Raw(0).Real();
  if (!BaseMath_EpsilonAccepted(epsilon)) {
    Code_Error_Report("math_set_epsilon :: value should be greater than or equal to 0 and less than 1", true);
    return;
  }
  Code_State().mathEpsilon = epsilon;
}

// Two reals, or the game ends.
BUILTIN(F_AngleDifference) {
  const BuiltinArgs a(argc, args);
  if (argc != 2 || !a.IsReal(0) || !a.IsReal(1)) {
    Code_Error_Report("angle_difference: illegal argument or argument count", true);
    return;
  }
  CodeValue_SetReal(result, BaseMath_AngleDifference(a.Raw(0).Single(), a.Raw(1).Single()));
}

// The rows that only work out a number from numbers (or draw one) are quiet, as are those that only
// read a value's kind or an array.
constexpr uint32_t kQuiet = FUNCTION_QUIET;

constexpr SBuiltinEntry kTypeAndArrayBuiltins[] = {
    {"is_real", F_IsKind<VALUE_REAL>, 1, kQuiet},
    {"is_string", F_IsKind<VALUE_STRING>, 1, kQuiet},
    {"is_array", F_IsKind<VALUE_ARRAY>, 1, kQuiet},
    {"is_undefined", F_IsKind<VALUE_UNDEFINED>, 1, kQuiet},
    {"is_int32", F_IsKind<VALUE_INT32>, 1, kQuiet},
    {"is_int64", F_IsKind<VALUE_INT64>, 1, kQuiet},
    {"is_ptr", F_IsKind<VALUE_PTR>, 1, kQuiet},
    {"is_vec3", F_IsKind<VALUE_VEC>, 1, kQuiet},
    {"is_vec4", F_IsKind<VALUE_VEC>, 1, kQuiet},
    {"is_matrix", F_IsKind<VALUE_MATRIX>, 1, kQuiet},
    {"array_length_1d", F_ArrayLength1D, 1, kQuiet},
    {"array_length_2d", F_ArrayLength2D, 2, kQuiet},
    {"array_height_2d", F_ArrayHeight2D, 1, kQuiet},
    {"array_get", F_ArrayGet, 2, kQuiet},
    {"array_set", F_ArraySet<StoreResult::None>, 3},
    {"array_set_pre", F_ArraySet<StoreResult::Stored>, 3},
    {"array_set_post", F_ArraySet<StoreResult::Before>, 3},
    {"array_get_2D", F_ArrayGet2D, 3, kQuiet},
    {"array_set_2D", F_ArraySet2D<StoreResult::None>, 4},
    {"array_set_2D_pre", F_ArraySet2D<StoreResult::Stored>, 4},
    {"array_set_2D_post", F_ArraySet2D<StoreResult::Before>, 4},
};
static_assert(std::size(kTypeAndArrayBuiltins) == 21);

constexpr SBuiltinEntry kRandomAndMathBuiltins[] = {
    {"random", F_Random, 1, kQuiet},
    {"random_range", F_RandomRange, 2, kQuiet},
    {"irandom", F_IRandom, 1, kQuiet},
    {"irandom_range", F_IRandomRange, 2, kQuiet},
    {"random_set_seed", F_RandomSetSeed, 1},
    {"random_get_seed", F_RandomGetSeed, 0},
    {"randomize", F_Randomize, 0},
    {"abs", F_Single1<BaseMath_AbsSingle>, 1, kQuiet},
    {"round", F_Round, 1, kQuiet},
    {"floor", F_Real1<BaseMath_Floor>, 1, kQuiet},
    {"ceil", F_Real1<BaseMath_Ceil>, 1, kQuiet},
    {"sign", F_Real1<BaseMath_Sign>, 1, kQuiet},
    {"frac", F_Real1<BaseMath_Frac>, 1, kQuiet},
    {"sqrt", F_Sqrt, 1, kQuiet},
    {"sqr", F_Real1<BaseMath_Sqr>, 1, kQuiet},
    {"exp", F_Real1<BaseMath_Exp>, 1},
    {"ln", F_Real1<BaseMath_Ln>, 1},
    {"log2", F_Real1<BaseMath_Log2>, 1},
    {"log10", F_Real1<BaseMath_Log10>, 1},
    {"sin", F_Single1<BaseMath_Sin>, 1, kQuiet},
    {"cos", F_Single1<BaseMath_Cos>, 1, kQuiet},
    {"tan", F_Single1<BaseMath_Tan>, 1, kQuiet},
    {"arcsin", F_ArcSin, 1},
    {"arccos", F_ArcCos, 1},
    {"arctan", F_Single1<BaseMath_ArcTan>, 1, kQuiet},
    {"arctan2", F_Single2<BaseMath_ArcTan2>, 2, kQuiet},
    {"dsin", F_Single1<BaseMath_DSin>, 1, kQuiet},
    {"dcos", F_Single1<BaseMath_DCos>, 1, kQuiet},
    {"dtan", F_Single1<BaseMath_DTan>, 1},
    {"darcsin", F_DArcSin, 1},
    {"darccos", F_DArcCos, 1},
    {"darctan", F_Single1<BaseMath_DArcTan>, 1},
    {"darctan2", F_Single2<BaseMath_DArcTan2>, 2},
    {"degtorad", F_Real1<BaseMath_DegToRad>, 1, kQuiet},
    {"radtodeg", F_Real1<BaseMath_RadToDeg>, 1, kQuiet},
    {"power", F_Real2<BaseMath_Power>, 2, kQuiet},
    {"logn", F_Real2<BaseMath_LogN>, 2},
    {"min", F_Min, -1, kQuiet},
    {"max", F_Max, -1, kQuiet},
    {"min3", F_Min, 3},
    {"max3", F_Max, 3},
    {"mean", F_Mean, -1},
    {"median", F_Median, -1},
    {"choose", F_Choose, -1},
    {"clamp", F_Clamp, 3, kQuiet},
    {"lerp", F_Lerp, 3, kQuiet},
};
static_assert(std::size(kRandomAndMathBuiltins) == 46);

constexpr SBuiltinEntry kGeometryBuiltins[] = {
    {"point_distance", F_PointDistance, 4, kQuiet},
    {"point_direction", F_PointDirection, 4, kQuiet},
    {"lengthdir_x", F_LengthdirX, 2, kQuiet},
    {"lengthdir_y", F_LengthdirY, 2, kQuiet},
    {"point_distance_3d", F_PointDistance3D, 6},
    {"dot_product", F_DotProduct, 4},
    {"dot_product_normalised", F_DotProductNormalised, 4},
    {"dot_product_3d", F_DotProduct3D, 6},
    {"dot_product_3d_normalised", F_DotProductNormalised3D, 6},
    {"math_set_epsilon", F_MathSetEpsilon, 1},
    {"angle_difference", F_AngleDifference, 2},
};
static_assert(std::size(kGeometryBuiltins) == 11);

// The number rows' quick forms: exactly `count` reals in, the row's own function of them out.
[[gnu::always_inline]] inline bool QuickReals(const SValue* args, int32_t argc, int32_t count) {
  if (argc != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (CodeValue_Kind(&args[i]) != VALUE_REAL) return false;
  }
  return true;
}
[[gnu::always_inline]] inline bool QuickOut(SValue* out, double value) {
  out->val = value;
  out->flags = 0;
  out->kind = VALUE_REAL;
  return true;
}
template <typename R, R (*kFunction)(double)>
bool Q_Number1(const SValue* args, int32_t argc, SValue* out) {
  return QuickReals(args, argc, 1) && QuickOut(out, kFunction(args[0].val));
}
bool Q_Round(const SValue* args, int32_t argc, SValue* out) {
  return QuickReals(args, argc, 1) && QuickOut(out, Base_RoundToInt32(args[0].val));
}
bool Q_Sqrt(const SValue* args, int32_t argc, SValue* out) {
  // A number without a root is the row's to report.
  double root = 0.0;
  return QuickReals(args, argc, 1) && BaseMath_Sqrt(args[0].val, &root) && QuickOut(out, root);
}
template <typename R, R (*kFunction)(double, double)>
bool Q_Number2(const SValue* args, int32_t argc, SValue* out) {
  return QuickReals(args, argc, 2) && QuickOut(out, kFunction(args[0].val, args[1].val));
}
template <double (*kFunction)(double, double, double)>
bool Q_Number3(const SValue* args, int32_t argc, SValue* out) {
  return QuickReals(args, argc, 3) && QuickOut(out, kFunction(args[0].val, args[1].val, args[2].val));
}
// The geometry rows read their numbers in single precision.
[[gnu::always_inline]] inline float SingleArg(const SValue* args, int32_t i) { return static_cast<float>(args[i].val); }
template <float (*kFunction)(float, float)>
bool Q_Single2(const SValue* args, int32_t argc, SValue* out) {
  return QuickReals(args, argc, 2) && QuickOut(out, kFunction(SingleArg(args, 0), SingleArg(args, 1)));
}
template <float (*kFunction)(float, float, float, float)>
bool Q_Single4(const SValue* args, int32_t argc, SValue* out) {
  return QuickReals(args, argc, 4) &&
         QuickOut(out, kFunction(SingleArg(args, 0), SingleArg(args, 1), SingleArg(args, 2), SingleArg(args, 3)));
}
// min and max of up to eight reals.
template <double (*kPick)(std::span<const double>)>
bool Q_Pick(const SValue* args, int32_t argc, SValue* out) {
  if (argc < 1 || argc > 8 || !QuickReals(args, argc, argc)) return false;
  double values[8];
  for (int32_t i = 0; i < argc; ++i) values[i] = args[i].val;
  return QuickOut(out, kPick(std::span<const double>(values, static_cast<size_t>(argc))));
}
template <double (*kFunction)(double)>
constexpr TQuickRoutine kQuickReal1 = Q_Number1<double, kFunction>;
template <float (*kFunction)(double)>
constexpr TQuickRoutine kQuickSingle1 = Q_Number1<float, kFunction>;

constexpr SQuickForm kRandomAndMathQuickForms[] = {
    {Function_RowOf(kRandomAndMathBuiltins, "abs"), kQuickSingle1<BaseMath_AbsSingle>},
    {Function_RowOf(kRandomAndMathBuiltins, "floor"), kQuickReal1<BaseMath_Floor>},
    {Function_RowOf(kRandomAndMathBuiltins, "ceil"), kQuickReal1<BaseMath_Ceil>},
    {Function_RowOf(kRandomAndMathBuiltins, "sign"), kQuickReal1<BaseMath_Sign>},
    {Function_RowOf(kRandomAndMathBuiltins, "frac"), kQuickReal1<BaseMath_Frac>},
    {Function_RowOf(kRandomAndMathBuiltins, "sqr"), kQuickReal1<BaseMath_Sqr>},
    {Function_RowOf(kRandomAndMathBuiltins, "sin"), kQuickSingle1<BaseMath_Sin>},
    {Function_RowOf(kRandomAndMathBuiltins, "cos"), kQuickSingle1<BaseMath_Cos>},
    {Function_RowOf(kRandomAndMathBuiltins, "tan"), kQuickSingle1<BaseMath_Tan>},
    {Function_RowOf(kRandomAndMathBuiltins, "arctan"), kQuickSingle1<BaseMath_ArcTan>},
    {Function_RowOf(kRandomAndMathBuiltins, "dsin"), kQuickSingle1<BaseMath_DSin>},
    {Function_RowOf(kRandomAndMathBuiltins, "dcos"), kQuickSingle1<BaseMath_DCos>},
    {Function_RowOf(kRandomAndMathBuiltins, "degtorad"), kQuickReal1<BaseMath_DegToRad>},
    {Function_RowOf(kRandomAndMathBuiltins, "radtodeg"), kQuickReal1<BaseMath_RadToDeg>},
    {Function_RowOf(kRandomAndMathBuiltins, "round"), Q_Round},
    {Function_RowOf(kRandomAndMathBuiltins, "sqrt"), Q_Sqrt},
    {Function_RowOf(kRandomAndMathBuiltins, "power"), Q_Number2<double, BaseMath_Power>},
    {Function_RowOf(kRandomAndMathBuiltins, "arctan2"), Q_Number2<float, BaseMath_ArcTan2>},
    {Function_RowOf(kRandomAndMathBuiltins, "min"), Q_Pick<BaseMath_Min>},
    {Function_RowOf(kRandomAndMathBuiltins, "max"), Q_Pick<BaseMath_Max>},
    {Function_RowOf(kRandomAndMathBuiltins, "clamp"), Q_Number3<BaseMath_Clamp>},
    {Function_RowOf(kRandomAndMathBuiltins, "lerp"), Q_Number3<BaseMath_Lerp>},
};

constexpr SQuickForm kGeometryQuickForms[] = {
    {Function_RowOf(kGeometryBuiltins, "point_distance"), Q_Single4<BaseMath_PointDistance>},
    {Function_RowOf(kGeometryBuiltins, "point_direction"), Q_Single4<Math_PointDirection>},
    {Function_RowOf(kGeometryBuiltins, "lengthdir_x"), Q_Single2<Math_LengthdirX>},
    {Function_RowOf(kGeometryBuiltins, "lengthdir_y"), Q_Single2<Math_LengthdirY>},
};

}  // namespace

void InitMathFunctions() {
  Function_AddTable(kTypeAndArrayBuiltins);
  Function_AddTable(kRandomAndMathBuiltins, kRandomAndMathQuickForms);
  Function_RegisterString();  // real ... string_count
  Function_AddTable(kGeometryBuiltins, kGeometryQuickForms);
}
