#include "runner/Runner/Runner_Scripting.h"

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Score.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"

void Runner_OpenScripting() {
  Runner_InstallHooks();
  Run_ResetGlobals();
  // The high-score rows start as the runner's start-up leaves them, each ("<nobody>", 0).
  Score_Init();
  // Script text reads the built-in constants and the platform's own.
  Code_Constant_Init();
  Qovo_RegisterConstants();
  InitCVLFunctions();
  Variable_RegisterAll();
  Variable_PrepareGlobals();
  VM_Init();
}

void Runner_CloseScripting() {
  Run_FreeGlobals();
  RunScore_Free();
  Script_FreeAll();
  Code_FreeArguments();
  VM_FreeEnvList();
  Variable_Finalize();
  Code_Constant_Finalize();
  Function_Finalize();
  Code_Variable_Finalize();
}
