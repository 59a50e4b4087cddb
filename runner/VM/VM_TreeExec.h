// The parse-tree interpreter: runs compiled text by walking its tree ("-oldexec"). Every step answers
// a status; failures are recorded as source errors at the failing node.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

class CCode;
class CInstance;
class CVariableList;
struct STreeNode;

enum : int32_t {
  EXEC_OK = 0,
  EXEC_ERROR = -1,  // a source error has been recorded
  EXEC_EXIT = -2,   // `exit` or `return`
  EXEC_BREAK = -3,
  EXEC_CONTINUE = -4,
};

// Nested evaluations (expressions, statements and the script calls between them) allowed at once;
// deeper nesting is reported as an error instead of running the native stack out.
inline constexpr int32_t kCodeExecMaxNesting = 2000;

// One execution of a code object.
struct SCodeExecContext {
  CInstance* self;
  CInstance* other;
  CVariableList* locals;  // made by the first assignment to a local, deleted by the owner of the run
  CCode* code;            // for error positions
  bool returned;          // a `return` ended the run: the scratch value holds the result
};

int32_t Code_Exec_Statement(SCodeExecContext* context, const STreeNode* node, SValue* scratch);
// Runs a compiled tree on the parse-tree interpreter; false only when the run ended in an error.
bool VM_RunTree(CInstance* self, CInstance* other, CCode* code, SValue* result);
