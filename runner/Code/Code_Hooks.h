// What the script machinery calls above itself: the compiler and interpreters, the tables of scripts,
// extensions, resources and data buffers, and the names an error report shows. Start-up installs it; a
// reset clears it.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_Value.h"

class CCode;
class CInstance;
class CVariableList;
class IBuffer;
struct STreeNode;

// What runs script text: the compiler and the interpreters, above the code objects they work on.
class ICodeEngine {
 public:
  // Compiles the code's text (it is not compiled yet; the name is set): true and `compiled` set, or
  // false with the source error recorded.
  virtual bool Compile(CCode* code) = 0;
  // Runs compiled text code (neither native nor a folded constant); false only for an error the caller
  // reports.
  virtual bool Run(CInstance* self, CInstance* other, CCode* code, SValue* result) = 0;
  // Releases a compiled tree with its root.
  virtual void FreeTree(STreeNode* tree) = 0;

 protected:
  ~ICodeEngine() = default;
};

// The names of the failing event (Core_State().currentEvent) an error report shows: its object, its
// time line, the event, and while a shader compiles, the shader and whether the failing stage is the
// fragment stage. Null where nothing has the name.
struct SEventNames {
  const char* object = nullptr;
  const char* timeline = nullptr;
  std::string event;
  const char* shader = nullptr;
  bool fragment = false;
};

struct Code_Hooks {
  // The engine behind CCode::Compile and Code_Execute; without it only native and constant code runs.
  ICodeEngine* engine = nullptr;

  // ---- The tables behind the names: none found without them.
  // The script and extension tables behind Function_Find and Function_GetArgCount.
  int32_t (*findScript)(const char* name) = nullptr;
  int32_t (*findExtension)(const char* name) = nullptr;
  int32_t (*extensionArgCount)(int32_t extensionId) = nullptr;
  // The index of the resource with exactly that name, or -1 (what a bare name in script text stands for).
  int32_t (*findResource)(const char* name) = nullptr;
  // The data buffer scripts name by index, or null.
  IBuffer* (*findBuffer)(int32_t index) = nullptr;

  // ---- What an error report names: the failing event's names (a missing one reads as "<undefined>").
  void (*eventNames)(SEventNames* names) = nullptr;
  // The variables of an instance for the "-debug" dump, or null.
  const CVariableList* (*instanceVariables)(CInstance* instance) = nullptr;
  // Called once a report has been shown (or only logged): the rest of the runner drops held input.
  void (*reported)(const char* text) = nullptr;
  // The error box when a debugger is connected: the debugger gets the text and the game waits while it
  // stays paused; false when no debugger is connected (the dialog is shown instead).
  bool (*debuggerErrorBox)(const char* text) = nullptr;
};
void Code_SetHooks(const Code_Hooks& hooks);
