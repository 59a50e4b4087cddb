#include "runner/Function/Function_Registrars.h"

void Score_Load() {}
void InitMathFunctions() {}
void InitActionFunctions() {}
void File_RegisterFunctions() {}
void InitResourceFunctions() {}
void InitInteractionFunctions() {}
void InitParticleFunctions() {}
void InitDataStructureFunctions() {}
void InitSoundFunctions() {}
void Function_Physics_Init() {}
void Gamepad_RegisterFunctions() {}
void Buffer_RegisterFunctions() {}
void Network_RegisterFunctions() {}
void Steam_RegisterFunctions() {}
void InitPushFunctions() {}
void Qovo_RegisterFunctions() {}
void InitWin8Functions() {}
