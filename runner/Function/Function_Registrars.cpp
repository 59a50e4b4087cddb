#include "runner/Function/Function_Registrars.h"

#include "runner/Core/Core_Console.h"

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
  DebugConsole.Output("Fini\n");
}
