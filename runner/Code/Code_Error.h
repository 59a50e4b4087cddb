// Script failures turned into text and into the user's choice: errors at a source position (compile
// errors, tree-interpreter errors), recorded for the caller, and run-time reports naming the failing
// event, shown in the error dialog or only logged with "-noerrors".
#pragma once

class CCode;

// The first error at a source position since the flag was last cleared, and its text.
extern bool g_CodeErrorFlag;
extern char* g_CodeErrorText;
// The built-in variables error_occurred and error_last.
extern bool g_ErrorOccurred;
extern char* g_ErrorLast;
// Set once the game is being ended because of an error; later errors are not shown.
extern bool g_ErrorAborting;
// While set (the debugger evaluating an expression) run-time errors only mark the evaluation failed.
extern bool g_SuppressErrors;

void Code_Error_Compile(CCode* code, int position, const char* message);
void Code_Error_ClearSource();
void Code_Error_Report(const char* message, bool fatal);
void Code_Error_Show(const char* text, bool abort);
// True when the user chose Abort.
bool Code_Error_Box(const char* text, bool canIgnore);
