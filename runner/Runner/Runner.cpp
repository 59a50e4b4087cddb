#include "runner/Runner/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Window.h"
#include "runner/Achievement/Achievement_Cache.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Background/Background_Main.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/Debug/Debug_AudioOverlay.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Debug/Debug_ProfilerReport.h"
#include "runner/Display/Display_Window.h"
#include "runner/Extension/Extension_DLL.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Ini.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_Slots.h"
#include "runner/File/File_Temp.h"
#include "runner/File/File_Unpack.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/GameData/GameData.h"
#include "runner/Gamepad/Gamepad.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Layers.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"
#include "runner/Graphics/Graphics_VertexFormat.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Record.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Load/Load.h"
#include "runner/Load/Load_Options.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Motion/Motion_Grid.h"
#include "runner/Network/Network_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Path/Path_Main.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Http.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Runner/Runner_State.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Script/Script_Main.h"
#include "runner/Shader/Shader_Main.h"
#include "runner/Shell/Shell.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_Mask.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Text/Text_Draw.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"

// Defined below, used before.
bool Runner_Init();
void Runner_EndOfRun();
void Runner_Shutdown();

namespace {

bool PrepareStep(const char* logLine, bool (*step)(), const char* failure) {
  DebugConsole.Output("%s", logLine);
  if (step == nullptr || step()) return true;
  Core_ShowMessage(failure);
  return false;
}

// The sound system opens its device (or goes silent), then the engine's sounds are made playable.
bool PrepareSounds() {
  SoundSystem_Init(Core_State().launch.noAudio, Core_State().options.newAudio);
  Audio_LegacyPrepare();
  return Audio_Prepare();
}

// Runs the sequence once with the arguments in Runner_State().arguments.
int RunOnce() {
  Runner_State().restart = false;
  Shell_SetRestarted(Runner_State().restarted);
  // Folders and the locations the user allowed belong to one game: each run starts without them.
  File_ResetFolders();
  // A game switch names the save area up front: the next game file may lie there.
  if (Runner_State().carriedSaveFolder.has_value()) File_SetSaveArea(Runner_State().carriedSaveFolder->c_str());
  CoreOptions_SetGameFile(nullptr);
  const std::string beside = File_Join(File_FolderPart(platform::FileSystem().ProgramPath()), "data.win");
  if (File_ExistsAt(beside.c_str())) CoreOptions_SetGameFile(beside.c_str());
  std::vector<const char*> argv;
  for (const std::string& argument : Runner_State().arguments) argv.push_back(argument.c_str());
  CoreOptions_ParseArgv(static_cast<int>(argv.size()), argv.data(), Runner_State().argumentsStartWithProgram);
  if (const char* refusal = CoreOptions_Refusal()) {
    const std::string text = std::string(refusal) + ": nothing is run.";
    Core_ShowMessage(text.c_str());
    return 1;
  }
  if (CoreOptions_GameFile() != nullptr && *CoreOptions_GameFile() != '\0') {
    const std::string full = File_FullPath(CoreOptions_GameFile());
    if (!full.empty()) CoreOptions_SetGameFile(full.c_str());
  }
  if (!Runner_Init()) return 0;
  // A game that could not be loaded or started is a failure, whatever the reason.
  const int code = Runner_StartUp() ? 0 : 1;
  platform::Window().Focus();
  while (Core_State().running) {
    Run_Frame();
    platform::Window().ProcessMessages();
    if (platform::Window().QuitRequested()) Core_State().running = false;
  }
  EndGame();
  Runner_EndOfRun();
  platform::Window().PostQuit();
  Runner_Shutdown();
  Runner_CheckRestart();
  return code;
}

}  // namespace

int Runner_Main(int argc, char** argv) {
  SRunnerState& s = Runner_State();
  s.arguments.assign(argv, argv + argc);
  if (s.arguments.empty()) s.arguments.emplace_back(platform::FileSystem().ProgramPath());
  s.argumentsStartWithProgram = true;
  s.carriedSaveFolder.reset();  // only a game switch within this run carries one
  File_UnpackFlatFiles(platform::FileSystem().CurrentFolder());
  int code = 0;
  do {
    code = RunOnce();
    if (s.restart) s.restarted = true;
  } while (s.restart);
  return code;
}

bool Runner_Init() {
  Runner_InstallHooks();
  Timing_Init();
  // Each run has its own temporary folder; the next game finds none of this one's files.
  File_SetupTempFolder();
  // A game started by a switch must not inherit the circles or the views of the one before.
  Draw_InitCircleTable();
  // Script text compiled at run time reads the built-in constants (shut-down frees them each run).
  Code_Constant_Init();
  Qovo_RegisterConstants();
  Display_ClearViews();
  Particle_Init();
  Run_ResetGlobals();
  Variable_RegisterAll();
  Path_FreeAll();
  Score_Init();
  ChangeLists_Clear();
  platform::Window().ProcessMessages();
  return true;
}

bool Runner_StartUp() {
  DebugConsole.Output(
      "\n***************************************\n*     Qovo Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      99999, 99998, 99997, 99996);
  // Nothing before the first frame waits for the sound device, which is made meanwhile.
  AudioSoundSystem_BeginOpen(Core_State().launch.noAudio);
  if (!RunnerLoadGame()) return false;
  File_SetGameFile(CoreOptions_GameFile());

  DebugConsole.Output("Get Resolution\n");
  if (!Header_PreScan(GameData_Container(), GameData_Size())) return false;
  const SGameHeader& header = GameData_Header();
  Core_State().gameId = header.gameId;
  // The save area is known once the header is: the folder a game switch named, else the project's.
  const std::optional<std::string>& carriedSaveFolder = Runner_State().carriedSaveFolder;
  if (carriedSaveFolder.has_value()) {
    File_SetSaveArea(carriedSaveFolder->c_str());
  } else {
    File_SetSaveAreaFor(header.projectName, (header.windowFlags & gamedata::gen8::kFlagSaveRoaming) != 0);
  }
  // A run killed during a save left its temporary; nothing would ever finish or remove it.
  File_RemoveCrashTemporaries(File_SaveArea());
  // The table is read once the built-ins are registered, from the save area.
  RunScore_LoadFile(RunScore_FilePath().c_str());

  DebugConsole.Output("Create Window\n");
  const char* caption = header.displayName != nullptr ? header.displayName : "";
  if (!platform::Window().Create(header.windowWidth, header.windowHeight, caption)) {
    DebugConsole.Output("Unable to create the window\n");
    return false;
  }

  DebugConsole.Output("Init Graphics\n");
  DebugConsole.Output("GR_D3D_Init()\n");
  // Without a shell (the null window) the game runs without drawing.
  const bool drawing = GR_D3D_Init(header.windowWidth, header.windowHeight, static_cast<int32_t>(header.windowFlags));
  if (!drawing && Graphics_ShellInstalled()) return false;
  SOverlayHooks overlay;
  overlay.createFont = [] { return GR_CreateEmbeddedTexture(kEmbeddedGlyphSheet); };
  overlay.glyphRect = Graphics_EmbeddedGlyphRect;
  overlay.audioOverlay = Audio_DrawDebugOverlay;
  overlay.audioSyncOverlay = Audio_DrawSyncDebug;
  DebugOverlay_SetHooks(overlay);
  DebugOverlay_Init();
  DebugConsole.Output("Background_InitTextures()\n");
  DebugConsole.Output("Sprite_InitTextures()\n");
  DebugConsole.Output("Font_InitTextures()\n");
  DebugConsole.Output("IO Init\n");
  IO_Init();
  if (const IniFile* ini = GameData_Ini()) IO_ReadVirtualButtonOptions(*ini);
  // Pads are read only for a game whose function-usage mask says it uses them.
  Gamepad_Init((header.optionBits & 4) != 0);
  // The achievement cache lives in the save area, which is known only once the game is read.
  AchievementCache_Load();
  Runner_InstallGameHooks(drawing);
  DebugConsole.Output("Process Messages\n");
  platform::Window().ProcessMessages();
  DebugConsole.Output("Start Frame\n");
  // The scene stays open into the first step, whose own frame start then finds it open.
  if (drawing) GR_D3D_StartFrame();
  DebugConsole.Output("Part Create Textures\n");
  if (drawing) Particle_InitShapeTextures();
  DebugConsole.Output("Debug Init Remote Interface\n");
  if (!Debug_InitRemoteInterface()) DebugConsole.Output("Unable to open the debugger's port\n");
  DebugConsole.Output("VM Init\n");
  VM_Init();
  DebugConsole.Output("Create Score Form\n");
  DebugConsole.Output("Create Load Form\n");
  DebugConsole.Output("Create Error Form\n");
  DebugConsole.Output("Do The Work\n");
  return PrepareGame();
}

bool PrepareGame() {
  std::srand(2101988);
  if (!LoadGameData()) {
    DebugConsole.Output("Failed to load the game\n");
    return false;
  }
  Variable_PrepareGlobals();
  if (Core_State().launch.debugMode) Physics_InstallAssertHandler();
  DebugConsole.Output("PrepareGame()\n");
  const bool prepared =
      PrepareStep("Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages.") &&
      PrepareStep("Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants.") &&
      PrepareStep("Script_Prepare() \n", Script_Prepare, "Failed to prepare the scripts.") &&
      PrepareStep("TimeLine_Prepare() \n", TimeLine_PrepareAll, "Failed to prepare the time lines.") &&
      PrepareStep("Object_Prepare() \n", Object_Prepare, "Failed to prepare the objects.") &&
      PrepareStep("Room_Prepare() \n", Room_Prepare, "Failed to prepare the rooms.") &&
      PrepareStep("Sound_Prepare() \n", PrepareSounds, "Failed to prepare the sounds.");
  if (!prepared) return false;
  DebugConsole.Output("InitGraphics() \n");
  // The full-screen layers' programs are made now, not in the frame of a room that first fades.
  GraphicsLayers_Prepare();
  DebugConsole.Output("Finished PrepareGame() \n");
  DebugConsole.Output("Run_Start\n");
  Core_State().debuggerPaused = Debug_WaitingForDebugger();
  Run_Start();
  return true;
}

void Runner_EndOfRun() {
  IO_RecordPlayback_Close();
  Audio_LegacyQuit();
  DebugProfiler_DumpAtEnd();
}

namespace {

bool HasDevice() { return Graphics_GetDevice() != nullptr; }

// The module finalisers in their fixed order. Where a finaliser of that order would use what an earlier
// one freed, the dependent part moves up to its user: the sound system closes before the game data file
// that holds the sounds' images is freed, and the game data file itself goes last of the game's tables.
constexpr SShutdownStep kShutdownOrder[] = {
    {"achievement cache", AchievementCache_Save},
    // Transfers and connections end before the maps and buffers their events would use.
    {"sockets",
     [] {
       RunLoadSave_HttpStopAll();
       Network_ShutdownAll();
     }},
    {"steam", Steam_Shutdown},
    {"high scores", RunScore_SaveIfChanged},
    {"constants", Code_Constant_Finalize},
    {"built-in functions", Function_Finalize},
    {"script arguments", Code_FreeArguments},
    {"motion grids", MotionGrid_FreeAll},
    // The rooms own their instances, the id table's and the carried persistent ones.
    {"rooms", Room_FreeAll},
    {"object lists", ObjectLists_Free},
    {"objects", Object_FreeAll},
    // The shape textures go while the device still exists.
    {"particles", Particle_Shutdown},
    {"sprites",
     [] {
       Sprite_FreeAll();
       SpriteMask_FreeAll();
       Path_FreeAll();
     }},
    {"temporary folder", File_RemoveTempFolder},
    {"vertex formats",
     [] {
       if (!HasDevice()) return;
       // The frame loop stops drawing with the device going.
       Runner_InstallGameHooks(false);
       GraphicsModel3D_FreeAll();
       GraphicsVertexBuffer_FreeAll();
       VertexFormat_FreeAll();
     }},
    {"frame statistics",
     [] {
       DebugOverlay_PrintFPSSummary();
       if (HasDevice()) DebugOverlay_Shutdown();
     }},
    {"backgrounds", Background_FreeAll},
    {"textures",
     [] {
       if (HasDevice()) Texture_FreeAll();
       GraphicsTexturePage_Forget();
     }},
    {"scripts", Script_FreeAll},
    {"variables", Variable_Finalize},
    {"fonts", Font_FreeAll},
    {"draw state",
     [] {
       if (HasDevice()) Text_Reset();
     }},
    {"extensions", [] { DLL_ResizeTable(0); }},
    // Files left open are saved as the scripts left them; an open ini is dropped unwritten.
    {"files",
     [] {
       File_CloseAll();
       File_IniForget();
     }},
    {"time lines", TimeLine_FreeAll},
    {"code",
     [] {
       Code_Finalize();
       Code_Variable_Finalize();
       Code_GameFinalize();
     }},
    // The sounds' images lie in the game data file, which goes after them.
    {"sounds",
     [] {
       AudioSoundSystem_Quit();
       Audio_LegacyClear();
       LoadOptions_Free();
       GameData_Free();
     }},
    // After the sound system: queued and buffer sounds read the buffers, and its events make maps.
    {"data structures",
     [] {
       DS_FreeAll();
       Buffer_ResetState();
     }},
    {"input",
     [] {
       Gamepad_FreeAll();
       IO_Shutdown();
     }},
    {"profiler", Profiler_Shutdown},
    {"graphics",
     [] {
       if (HasDevice()) {
         Shader_FreeAll();
         GR_FreeResources();
       }
       RunScore_Free();
       Run_FreeGlobals();
     }},
    {"window",
     [] {
       Debug_ShutdownRemoteInterface();
       platform::Window().Destroy();
     }},
    {"with list", VM_FreeEnvList},
};

}  // namespace

std::span<const SShutdownStep> Runner_ShutdownOrder() { return kShutdownOrder; }

void Runner_Shutdown() {
  for (const SShutdownStep& step : kShutdownOrder) step.run();
}

void Runner_CheckRestart() {
  SRunnerState& s = Runner_State();
  if (const std::optional<SGameSwitch> gameSwitch = Shell_TakeGameSwitch()) {
    // The new command line is an argument vector: a quote in a path cannot add options. It holds the
    // options only, so the next game's parameter table starts at "-game".
    s.arguments = {"-game", gameSwitch->game};
    s.argumentsStartWithProgram = false;
    std::string text = "-game \"" + gameSwitch->game + "\"";
    if (!gameSwitch->exitGame.empty()) {
      s.arguments.insert(s.arguments.end(), {"-exit", gameSwitch->exitGame});
      text += " -exit \"" + gameSwitch->exitGame + "\"";
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
      CoreOptions_SetLaunchedWithExit(true);
    }
    s.restart = true;
    s.carriedSaveFolder = gameSwitch->saveFolder;
  } else if (Core_State().launch.exitGame != nullptr) {
    CoreOptions_SetLaunchedWithExit(false);
    // A game ended by an error must not silence the exit game's errors.
    Code_Error_ResetState();
    s.arguments = {"-game", Core_State().launch.exitGame};
    s.argumentsStartWithProgram = false;
    s.restart = true;
    MEM_FREE(Core_State().launch.exitGame);
    Core_State().launch.exitGame = nullptr;
    s.carriedSaveFolder.reset();
  }
}

bool Runner_RestartPending() { return Runner_State().restart; }
