// Script failures turned into text and into the user's choice: errors at a source position (compile
// errors, tree-interpreter errors), recorded for the caller, and run-time reports naming the failing
// event, shown in the error dialog or only logged with "-noerrors".
#pragma once

#include <cstdint>
#include <string>

class CCode;
class CInstance;
class CVariableList;

// The error flags and texts live in Code_State() (Code_State.h).

void Code_Error_Compile(CCode* code, int position, const char* message);
void Code_Error_ClearSource();
// Replaces the recorded error's text (a caller adding where the error happened).
void Code_Error_SetText(const char* text);
void Code_Error_Report(const char* message, bool fatal);
void Code_Error_Show(const char* text, bool abort);

// What the report needs of the layers above the script machinery; start-up installs them. A missing
// name reads as "<undefined>".
struct SErrorReportHooks {
  const char* (*objectName)(int32_t object) = nullptr;
  const char* (*timelineName)(int32_t timeline) = nullptr;
  std::string (*eventName)(int32_t type, int32_t subtype) = nullptr;
  // The shader being compiled while the event type says one is: its name (null when unknown) and
  // whether the failing stage is the fragment stage.
  void (*shaderCompile)(const char** name, bool* fragment) = nullptr;
  // The variables of an instance for the "-debug" dump, or null.
  const CVariableList* (*instanceVariables)(CInstance* instance) = nullptr;
  // Called once a report has been shown (or only logged): the rest of the runner drops held input
  // and tells a connected debugger.
  void (*reported)(const char* text) = nullptr;
  // Takes the report in place of the output console's "ERROR!!! :: " line: a tool whose standard
  // output belongs to the script. `fatal` says the run is ending.
  void (*logged)(const char* text, bool fatal) = nullptr;
};
// Installs the hooks (copied) and returns the ones in force before.
SErrorReportHooks Code_Error_SetHooks(const SErrorReportHooks& hooks);
