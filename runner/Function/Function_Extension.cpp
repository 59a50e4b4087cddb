// The external-library rows of the misc group: definitions, calls and frees of functions of shared
// libraries, over runner/Extension/Extension_DLL.
#include <iterator>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/Extension/Extension_DLL.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// Names are texts; any other kind names nothing.
const char* Name(const BuiltinArgs& a, int32_t i) { return a.IsString(i) ? a[i].str : nullptr; }

bool IsTextKind(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round() == 1; }

void Defined(SValue* result, int32_t id) {
  CodeValue_SetReal(result, id);
  if (id < 0) Code_Error_Report("Error defining an external function.", false);
}

BUILTIN(F_ExternalDefine) {
  const BuiltinArgs a(argc, args);
  if (argc < 5 || argc != a.Number(4).Round() + 5) {
    return Code_Error_Report("Wrong number of arguments to external_define()", false);
  }
  const int32_t n = argc - 5;
  if (n > kDllMaxArgs) return Code_Error_Report("DLL functions can have at most 16 arguments", false);
  bool kinds[kDllMaxArgs] = {};
  for (int32_t i = 0; i < n; ++i) {
    if (n > 4 && a.Number(5 + i).Round() != 0) {
      return Code_Error_Report("DLL functions with more than 4 arguments cannot have string arguments", false);
    }
    kinds[i] = IsTextKind(a, 5 + i);
  }
  Defined(result, DLL_Define(Name(a, 0), Name(a, 1), a.Number(2).Round(), n, kinds, IsTextKind(a, 3)));
}

BUILTIN(F_ExternalCall) {
  const BuiltinArgs a(argc, args);
  if (argc < 1) return CodeValue_SetReal(result, 0.0);
  DLL_Call(a.Number(0).Round(), argc - 1, args + 1, result);
}

BUILTIN(F_ExternalFree) {
  const BuiltinArgs a(argc, args);
  if (const char* library = Name(a, 0)) DLL_Free(library);
}

// external_define0..4: (library, function, kind 1..k, result kind); 5..8: (library, function, result
// kind) with k real arguments.
template <int32_t K>
BUILTIN(F_ExternalDefineK) {
  const BuiltinArgs a(argc, args);
  bool kinds[kDllMaxArgs] = {};
  const int32_t given = K <= 4 ? K : 0;
  for (int32_t i = 0; i < given; ++i) kinds[i] = IsTextKind(a, 2 + i);
  Defined(result, DLL_Define(Name(a, 0), Name(a, 1), 0, K, kinds, IsTextKind(a, 2 + given)));
}

template <int32_t K>
BUILTIN(F_ExternalCallK) {
  const BuiltinArgs a(argc, args);
  DLL_Call(a.Number(0).Round(), K, args + 1, result);
}

constexpr SBuiltinEntry kExternalBuiltins[] = {
    {"external_define", F_ExternalDefine, -1}, {"external_call", F_ExternalCall, -1},
    {"external_free", F_ExternalFree, 1},      {"external_define0", F_ExternalDefineK<0>, 3},
    {"external_call0", F_ExternalCallK<0>, 1}, {"external_define1", F_ExternalDefineK<1>, 4},
    {"external_call1", F_ExternalCallK<1>, 2}, {"external_define2", F_ExternalDefineK<2>, 5},
    {"external_call2", F_ExternalCallK<2>, 3}, {"external_define3", F_ExternalDefineK<3>, 6},
    {"external_call3", F_ExternalCallK<3>, 4}, {"external_define4", F_ExternalDefineK<4>, 7},
    {"external_call4", F_ExternalCallK<4>, 5}, {"external_define5", F_ExternalDefineK<5>, 3},
    {"external_call5", F_ExternalCallK<5>, 6}, {"external_define6", F_ExternalDefineK<6>, 3},
    {"external_call6", F_ExternalCallK<6>, 7}, {"external_define7", F_ExternalDefineK<7>, 3},
    {"external_call7", F_ExternalCallK<7>, 8}, {"external_define8", F_ExternalDefineK<8>, 3},
    {"external_call8", F_ExternalCallK<8>, 9},
};
static_assert(std::size(kExternalBuiltins) == 21);

}  // namespace

void Function_RegisterExternal() { Function_AddTable(kExternalBuiltins); }
