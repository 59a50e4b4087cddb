#include "runner/Variable/Variable_ByName.h"

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Instance/Instance.h"
#include "runner/Variable/Variable_Main.h"

namespace {

constexpr int32_t kRowStride = 32000;

// What a plain read of a listed variable asks for: [0, 0] of an array, the whole of anything else
// (an element of a plain value would be an error). Built-in ids are not listed: they get element 0.
int32_t PlainElement(const CVariableList* list, int32_t id) {
  if (id < VARIABLE_BUILTIN_LIMIT) return 0;
  const SVariableNode* node = list != nullptr ? list->Find(id) : nullptr;
  return node != nullptr && CodeValue_Kind(&node->value) == VALUE_ARRAY ? 0 : ARRAY_INDEX_NONE;
}

// The plain read into a scratch value, released at once: only its success counts.
template <typename Read>
bool ReadSucceeds(Read&& read) {
  SValue scratch = CodeValue_Undefined();
  const bool ok = read(&scratch);
  Value_Free(&scratch);
  return ok;
}

}  // namespace

bool VariableByName_Element(int32_t row, int32_t column, int32_t* element) {
  if (row >= kRowStride || column >= kRowStride) {
    Code_Error_Report("Array index >= 32000", false);
    return false;
  }
  // A negative row wraps as 32-bit arithmetic does; the result is a bad element either way.
  *element = static_cast<int32_t>(static_cast<uint32_t>(row) * kRowStride + static_cast<uint32_t>(column));
  return true;
}

bool VariableByName_GlobalGet(const char* name, SValue* result) {
  if (name == nullptr) return false;
  const int32_t id = Code_Variable_Find(name);
  CVariableList* globals = CodeVariable_Globals();
  return globals->Get(id, PlainElement(globals, id), result);
}

bool VariableByName_GlobalGetElement(const char* name, int32_t element, SValue* result) {
  if (name == nullptr) return false;
  return CodeVariable_Globals()->Get(Code_Variable_Find(name), element, result);
}

void VariableByName_GlobalSet(const char* name, int32_t element, SValue* value) {
  if (name == nullptr) return;
  CodeVariable_Globals()->Set(Code_Variable_Find(name), element, value);
}

bool VariableByName_GlobalExists(const char* name) {
  return ReadSucceeds([name](SValue* scratch) { return VariableByName_GlobalGet(name, scratch); });
}

bool VariableByName_LocalGet(CInstance* self, const char* name, SValue* result) {
  if (self == nullptr || name == nullptr) return false;
  const int32_t id = Code_Variable_Find(name);
  return Variable_GetValue(self, id, PlainElement(self->variables, id), result);
}

bool VariableByName_LocalGetElement(CInstance* self, const char* name, int32_t element, SValue* result) {
  if (self == nullptr || name == nullptr) return false;
  return Variable_GetValue(self, Code_Variable_Find(name), element, result);
}

void VariableByName_LocalSet(CInstance* self, const char* name, int32_t element, SValue* value) {
  if (self == nullptr || name == nullptr) return;
  Variable_SetValue(self, Code_Variable_Find(name), element, value);
}

bool VariableByName_LocalExists(CInstance* self, const char* name) {
  return ReadSucceeds([self, name](SValue* scratch) { return VariableByName_LocalGet(self, name, scratch); });
}
