#include "runner/Load/Load.h"
#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Font/Font_Main.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Load/Load_ChunkReaders.h"
#include "runner/Load/Load_Options.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_Mask.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/Variable/Variable_Main.h"

void Load_UnloadAll() {
  LoadSound_ClearTable();
  Sprite_FreeAll();
  SpriteMask_FreeAll();
  Background_FreeAll();
  GraphicsTexturePage_Forget();
  Path_FreeAll();
  Font_FreeAll();
  TimeLine_FreeAll();
  Script_FreeAll();
  // Rooms hold instances of the objects freed next.
  Room_FreeAll();
  ObjectLists_Free();
  Object_FreeAll();
  LoadOptions_Free();
  Code_Finalize();  // after the tables whose events and moments own code objects
  Function_Finalize();
  CodeVariable_FreeBuiltIns();
  Code_Variable_Finalize();
  Code_GameFinalize();
  GameData_Free();
}
