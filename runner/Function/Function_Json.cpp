// The JSON built-ins hold their places in the file group; until the data structures exist they encode
// nothing ("") and decode nothing (-1).
#include <iterator>

#include "runner/Code/Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

BUILTIN(F_JsonEncode) { Value_SetString(result, ""); }
BUILTIN(F_JsonDecode) { Value_SetReal(result, -1.0); }

constexpr SBuiltinEntry kJsonBuiltins[] = {
    {"json_encode", F_JsonEncode, 1},
    {"json_decode", F_JsonDecode, 1},
};
static_assert(std::size(kJsonBuiltins) == 2);

}  // namespace

void Json_RegisterFunctions() { Function_AddTable(kJsonBuiltins); }
