// json_encode and json_decode, registered by the file built-ins' registrar at their place.
#include <iterator>

#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Json.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

BUILTIN(F_JsonEncode) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetString(result, "");
  Json_EncodeMap(a.Number(0).Trunc(), result);
}

BUILTIN(F_JsonDecode) {
  const BuiltinArgs a(argc, args);
  if (a.IsReal(0)) return CodeValue_SetReal(result, DsJson_DecodeReal(a.Raw(0).Real()));
  const BuiltinText text = a.AnyAsText(0);
  CodeValue_SetReal(result, DsJson_Decode(text.get()));
}

constexpr SBuiltinEntry kJsonBuiltins[] = {
    {"json_encode", F_JsonEncode, 1},
    {"json_decode", F_JsonDecode, 1},
};

}  // namespace

void Function_RegisterJson() { Function_AddTable(kJsonBuiltins); }
