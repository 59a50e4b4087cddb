#include "runner/Runner/Runner_Hooks.h"
#include "runner/Code/Code_Function.h"
#include "runner/Core/Core_Host.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Room/Room_Activation.h"
#include "runner/Run/Run_Loop.h"


#include "platform/Window.h"
#include "runner/Achievement/Achievement_Cache.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Hooks.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_Hooks.h"
#include "runner/Bytes/Bytes_Hooks.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Hooks.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Hooks.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Display/Display_Window.h"
#include "runner/Extension/Extension_Hooks.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Gamepad/Gamepad.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Hooks.h"
#include "runner/IAP/IAP_Store.h"
#include "runner/IO/IO_Checks.h"
#include "runner/IO/IO_Hooks.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Hooks.h"
#include "runner/Network/Network_Hooks.h"
#include "runner/Object/Object_EventNames.h"
#include "runner/Object/Object_Hooks.h"
#include "runner/Object/Object_Main.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Hooks.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_Hooks.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Network.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Runner/Runner.h"
#include "runner/Runner/Runner_State.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Script/Script_Main.h"
#include "runner/Shader/Shader_Main.h"
#include "runner/Shader/Shader_State.h"
#include "runner/Shell/Shell.h"
#include "runner/Skeleton/Skeleton_Runtime.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Text/Text_Draw.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/VM/VM_Engine.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Hooks.h"
#include "runner/Variable/Variable_Main.h"

namespace {

// The failing event's names, from the tables that hold them.
void EventNames(SEventNames* names) {
  const int32_t object = Core_State().currentEvent.object;
  names->object = Object_GetName(object);
  names->timeline = TimeLine_GetName(object);
  names->event = Event_GetName(Core_State().currentEvent.type, Core_State().currentEvent.subtype);
  const ShaderCompileState state = Shader_GetCompileState();
  names->shader = state.name;
  names->fragment = state.stage == ShaderStage::Fragment;
}

const CVariableList* InstanceVariables(CInstance* instance) { return instance->variables; }

// Every kind of resource, in the order a bare name is looked up in script text.
int32_t FindAnyResource(const char* name) {
  for (int kind = 0; kind < RESOURCE_KIND_COUNT; ++kind) {
    const int32_t index = Resource_FindByName(kind, name);
    if (index >= 0) return index;
  }
  return -1;
}

// The lower areas' errors, shown by the script machinery.
class ScriptErrors final : public ICoreErrorSink {
 public:
  void RuntimeError(const char* message) override { VM_RuntimeError("%s", message); }
  void Report(const char* message, bool fatal) override { Code_Error_Report(message, fatal); }
  void Show(const char* text, bool abort) override { Code_Error_Show(text, abort); }
};

// The end of each frame: the debug overlays, then a dialog being answered over everything.
void EndFrameOverlays() {
  DebugOverlay_EndFrame();
  Run_DialogDrawOverlay();
}

void BytesLog(const char* text) { DebugConsole.Output("%s", text); }

// The events' mouse in room coordinates, through the view under it.
void RoomMouse(double* x, double* y) {
  *x = Display_GetMouseRoomX(0);
  *y = Display_GetMouseRoomY(0);
}

void ErrorReported(const char*) { IO_Clear(); }

bool DebuggerErrorBox(const char* text) {
  if (!Debug_IsConnected()) return false;
  Debug_SetPendingError(text);
  Debug_WaitWhilePaused();
  Debug_SetPendingError(nullptr);
  return true;
}

// The async result maps are ordinary maps of the map table.
class DsAsyncMaps final : public IAsyncMaps {
 public:
  int32_t Create() override { return DsMap_Create(); }
  void AddReal(int32_t map, const char* key, double value) override {
    if (CDS_Map* m = DsMap_Get(map)) m->AddPair(key, value, nullptr);
  }
  void AddText(int32_t map, const char* key, const char* value) override {
    if (CDS_Map* m = DsMap_Get(map)) m->AddPair(key, 0, value != nullptr ? value : "");
  }
  void AddInt64(int32_t map, const char* key, int64_t value) override {
    if (DsMap_Get(map) != nullptr) DsMap_AddInt64(map, key, value);
  }
  void AddMapList(int32_t map, const char* key, const int32_t* maps, int32_t count) override {
    // The maps were handed over: when they cannot be stored they are destroyed, not left behind.
    CDS_Map* target = DsMap_Get(map);
    SValue name = CodeValue_Undefined();
    CodeValue_SetString(&name, key);
    const bool taken = target == nullptr || target->Exists(&name);
    Value_Free(&name);
    if (taken) {
      for (int32_t i = 0; i < count; ++i) DS_Destroy(DS_KIND_MAP, maps[i]);
      return;
    }
    const int32_t list = DsList_Create();
    for (int32_t i = 0; i < count; ++i) DsList_AddMap(list, maps[i]);
    DsMap_AddList(map, key, list);
  }
  void Destroy(int32_t map) override { DS_Destroy(DS_KIND_MAP, map); }
  bool Clear(int32_t map) override {
    if (DsMap_Get(map) == nullptr) return false;
    DsMap_Clear(map);
    return true;
  }
};

// What a library's "RegisterCallbacks" function is handed.
void PostMapEvent(int32_t map, int32_t subtype) { Async_PostMapEvent(map, subtype); }


// An extension file's initialisation or finalisation script, run for a temporary instance.
bool RunExtensionScript(const char* name, bool* ok) {
  const int32_t index = Script_FindByName(name);
  if (index < 0) return false;
  auto* instance = new CInstance(0.0f, 0.0f, 0, 0, false);
  SValue result{};
  *ok = Script_Perform(index, instance, instance, 0, &result, nullptr);
  Value_Free(&result);
  instance->Free();
  delete instance;
  return true;
}

// The interpreters' view of the remote debugger.
class DebuggerLink final : public IVMDebuggerLink {
 public:
  bool Connected() override { return Debug_IsConnected(); }
  int64_t LastPoll() override { return Debug_LastPollTime(); }
  void Poll() override { Debug_Update(); }
  bool WaitWhilePaused() override { return Debug_WaitWhilePaused(); }
};

void PostBufferEvent(int32_t map, int32_t buffer, int32_t subtype) { Async_PostMapEventExt(map, buffer, subtype); }

}  // namespace

void Runner_InstallHooks() {
  Skeleton_InstallRuntime();

  Bytes_SetHooks({.log = BytesLog});

  static ScriptErrors scriptErrors;  // holds nothing: the reports are the script machinery's
  Core_Hooks core;
  core.beforeModal = Display_LeaveFullscreen;
  core.errors = &scriptErrors;
  Core_SetHooks(core);

  Code_Hooks code;
  code.engine = &VM_Engine();
  code.findScript = Script_FindByName;
  code.findExtension = Extension_FindFunction;
  code.extensionArgCount = Extension_GetArgCount;
  code.findResource = FindAnyResource;
  code.findBuffer = Buffer_GetByIndex;
  code.eventNames = EventNames;
  code.instanceVariables = InstanceVariables;
  code.reported = ErrorReported;
  code.debuggerErrorBox = DebuggerErrorBox;
  Code_SetHooks(code);

  Graphics_Hooks graphics;
  graphics.frameBegin = DebugOverlay_BeginFrame;
  graphics.frameEnd = EndFrameOverlays;
  graphics.matrixChanged = Shader_UploadMatrices;
  graphics.shaderAside = Shader_PutAside;
  graphics.shaderBack = Shader_PutBack;
  graphics.restoreLayer = Scene_RestoreGUILayer;
  Graphics_SetHooks(graphics);

  IO_SetHooks({.roomMouse = RoomMouse});

  Object_SetHooks({.forgetObject = Instance_ForgetObject});

  Network_SetHooks({.event = RunAsync_NetworkEvent});

  Extension_Hooks extension;
  extension.runScript = RunExtensionScript;
  extension.postMapEvent = PostMapEvent;
  Extension_SetHooks(extension);

  Room_Hooks room;
  room.copyWorld = Physics_RoomCopyWorld;
  room.freeWorld = Physics_RoomFreeWorld;
  room.makeBody = Physics_InstanceCreateBody;
  room.roomStarting = Effect_Clear;
  room.sizeDisplay = [] {
    if (Graphics_GetDevice() != nullptr) Scene_SetupRoomDisplay();
  };
  Room_SetHooks(room);

  Instance_Hooks instance;
  instance.freeBody = Physics_InstanceFree;
  instance.recreateBody = Physics_InstanceRecreateBody;
  instance.makeSkeleton = Skeleton_MakeInstanceState;
  Instance_SetHooks(instance);

  Audio_Hooks audio;
  audio.postMapEvent = PostMapEvent;
  audio.postBufferEvent = PostBufferEvent;
  Audio_SetHooks(audio);

  static DebuggerLink debuggerLink;  // holds nothing: the link's state is the debugger area's
  VM_Hooks vm;
  vm.debugger = &debuggerLink;
  VM_SetHooks(vm);

  Run_SetHooks({.purchaseEvents = IAP_ProcessEvents});

  static DsAsyncMaps asyncMaps;  // holds nothing: the maps live in the map table
  RunAsync_SetMaps(&asyncMaps);
  // Focus lost to another program (our own dialogs do not count) asks the game to pause.
  platform::Window_SetFocusLostListener(Shell_RequestPause);
  // Alt+Return switches between full screen and a window when the game's options allow it.
  platform::Window_SetFullscreenKeyListener([] {
    if (Core_State().options.fullScreenKeySwitch) Display_SetFullscreen(!Display_GetFullscreen());
  });
  platform::Window_SetDeviceChangeListener([] {
    IO_CheckJoysticks();
    Gamepad_Detect();
  });
}

void Runner_InstallGameHooks(bool drawing) {
  IO_SetHooks({.roomMouse = RoomMouse, .gamepadPoll = Gamepad_PollXInput});
  Run_SetHooks({.storeCallbacks = Steam_Update, .purchaseEvents = IAP_ProcessEvents});
  Run_SetMode({.game = true, .drawing = drawing});
  Buffer_SetHooks({.onDelete = RunGame_ForgetBuffer});
}
