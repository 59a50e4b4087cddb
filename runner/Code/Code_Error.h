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
// A new run's error state: no recorded error, not aborting, no error occurred, no last error text.
void Code_Error_ResetState();
// Replaces the recorded error's text (a caller adding where the error happened).
void Code_Error_SetText(const char* text);
void Code_Error_Report(const char* message, bool fatal);
void Code_Error_Show(const char* text, bool abort);
// Takes every report in place of the output console's "ERROR!!! :: " line (null: the console again): a
// tool whose standard output belongs to the script. `fatal` says the run is ending.
using CodeErrorSink = void (*)(const char* text, bool fatal);
void Code_Error_SetSink(CodeErrorSink sink);
