#include "runner/Function/Function_Registrars.h"

#include <cstdio>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"

void Score_Load() {}

void InitCVLFunctions() {
  // The labels run together on one log line; the order fixes every built-in's index.
  DebugConsole.Output("HighScore..");
  Score_Load();
  DebugConsole.Output("Game..");
  InitMotionFunctions();
  DebugConsole.Output("Math..");
  InitMathFunctions();
  DebugConsole.Output("Graphic..");
  Graphics_RegisterFunctions();
  DebugConsole.Output("Action..");
  InitActionFunctions();
  DebugConsole.Output("File..");
  File_RegisterFunctions();
  DebugConsole.Output("Resource..");
  InitResourceFunctions();
  DebugConsole.Output("Interaction..");
  InitInteractionFunctions();
  DebugConsole.Output("3D..");
  D3D_RegisterFunctions();
  DebugConsole.Output("Particle..");
  InitParticleFunctions();
  DebugConsole.Output("Misc..");
  InitMiscFunctions();
  DebugConsole.Output("DS..");
  InitDataStructureFunctions();
  DebugConsole.Output("Sound..");
  InitSoundFunctions();
  DebugConsole.Output("Physics..");
  Function_RegisterPhysics();
  DebugConsole.Output("Gamepad..");
  Gamepad_RegisterFunctions();
  DebugConsole.Output("Buffers..");
  Buffer_RegisterFunctions();
  VertexBuffer_RegisterFunctions();
  DebugConsole.Output("Networking..");
  Network_RegisterFunctions();
  DebugConsole.Output("Shaders..");
  Shader_RegisterFunctions();
  VertexFormat_RegisterFunctions();
  Steam_RegisterFunctions();
  InitPushFunctions();
  DebugConsole.Output("Qovo..");
  Qovo_RegisterFunctions();
  InitWin8Functions();
  Function_ReleaseBindingIndex();
  DebugConsole.Output("Fini\n");
}

void Function_ReportOutOfMemory(TRoutine function) {
  const char* name = "built-in";
  for (int32_t i = 0; i < CodeFunction_Count(); ++i) {
    if (CodeFunction_GetEntry(i).function == function) name = CodeFunction_GetEntry(i).name;
  }
  // Put together without the heap: there may be none left.
  char message[128];
  std::snprintf(message, sizeof message, "%s: Out of memory", name);
  Code_ReportError("%s", message);
}
