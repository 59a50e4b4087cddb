#include "runner/Runner/Runner_Hooks.h"

#include <vector>

#include "platform/Window.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Bytes/Bytes_State.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_Host.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Display/Display_Window.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/IO/IO_Checks.h"
#include "runner/Core/Core_State.h"
#include "runner/Gamepad/Gamepad.h"
#include "runner/IAP/IAP_Store.h"
#include "runner/IO/IO_Main.h"
#include "runner/Run/Run_Events.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Object_EventNames.h"
#include "runner/Object/Object_Main.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Room/Room_Activation.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_State.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_Sounds.h"
#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Runner/Runner.h"
#include "runner/Runner/Runner_State.h"
#include "runner/Run/Run_Network.h"
#include "runner/Extension/Extension_DLL.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Shell/Shell.h"
#include "runner/Skeleton/Skeleton_Runtime.h"
#include "runner/Script/Script_Main.h"
#include "runner/Shader/Shader_Main.h"
#include "runner/Shader/Shader_State.h"
#include "runner/Text/Text_Draw.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/Variable/Variable_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Engine.h"

namespace {

void ShaderCompile(const char** name, bool* fragment) {
  const ShaderCompileState state = Shader_GetCompileState();
  *name = state.name;
  *fragment = state.stage == ShaderStage::Fragment;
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

void RuntimeError(const char* message) { VM_RuntimeError("%s", message); }

// The end of each frame: the debug overlays, then a dialog being answered over everything.
void EndFrameOverlays() {
  DebugOverlay_EndFrame();
  Run_DialogDrawOverlay();
}

void BytesLog(const char* text) { DebugConsole.Output("%s", text); }

void PumpWindowMessages() { platform::Window().ProcessMessages(); }

// The events' mouse in room coordinates, through the view under it.
void RoomMouse(double* x, double* y) {
  *x = Display_GetMouseRoomX(0);
  *y = Display_GetMouseRoomY(0);
}

SValue* InstanceSlots(CInstance* instance) { return instance->slots; }

// The targets of a `with` over `target`, walked as the statement walks them.
int32_t WithTargets(int32_t target, CInstance* self, CInstance* other, CInstance** out, int32_t capacity) {
  SWithIterator it;
  int32_t n = 0;
  if (VM_WithBegin(&it, &self, &other, target) > 0) {
    do {
      if (n < capacity) out[n] = self;
      ++n;
    } while (VM_WithNext(&it, &self));
  }
  VM_WithEnd(&it, &self, &other);
  return n;
}

// Fades count frames at the current room's speed; false without a room.
bool AudioRoomSpeed(int32_t* speed) {
  const CRoom* room = Room_Current();
  if (room == nullptr) return false;
  *speed = room->speed;
  return true;
}

void ErrorReported(const char* text) {
  IO_Clear();
  if (Debug_IsConnected()) Debug_SetPendingError(text);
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
    SValue name = Value_Undefined();
    Value_SetString(&name, key);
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
};

// What a library's "RegisterCallbacks" function is handed.
void PostMapEvent(int32_t map, int32_t subtype) { Async_PostMapEvent(map, subtype); }

int32_t CreateMapFromPairs(int32_t count, const char* const* keys, const double* reals, const char* const* texts) {
  std::vector<SDsPair> pairs;
  for (int32_t i = 0; i < count; ++i) pairs.push_back({keys[i], reals[i], texts[i]});
  return DsMap_CreateFromPairs(count, pairs.data());
}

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

// Before the asynchronous walk: purchase events first, then the platform's script callbacks.
void PlatformQueues() {
  IAP_ProcessEvents();
  Qovo_ProcessCallbacks();
}

}  // namespace

void Runner_InstallHooks() {
  VM_InstallEngine();
  Skeleton_InstallRuntime();
  Function_SetRealLookups({Script_FindByName, Extension_FindFunction, Extension_GetArgCount});
  SErrorReportHooks errors;
  errors.objectName = Object_GetName;
  errors.timelineName = TimeLine_GetName;
  errors.eventName = Event_GetName;
  errors.shaderCompile = ShaderCompile;
  errors.instanceVariables = InstanceVariables;
  errors.reported = ErrorReported;
  Code_Error_SetHooks(errors);
  Code_Constant_SetResourceLookup(FindAnyResource);
  VM_DebuggerSetLink({Debug_IsConnected, Debug_LastPollTime, Debug_Update, Debug_WaitWhilePaused});
  Core_SetModalHook(Display_LeaveFullscreen);
  Core_SetMessagePump(PumpWindowMessages);
  Core_SetErrorSink({RuntimeError, Code_Error_Report, Code_Error_Show});
  GR_SetFrameListener({DebugOverlay_BeginFrame, EndFrameOverlays});
  GR_SetMatrixListener(Shader_UploadMatrices);
  Surface_SetLayerRestore(Scene_RestoreGUILayer);
  IO_SetRoomMouse(RoomMouse);
  Object_SetForgetHook(Instance_ForgetObject);
  Bytes_SetLogHook(BytesLog);
  static DsAsyncMaps asyncMaps;  // holds nothing: the maps live in the map table
  Async_SetMaps(&asyncMaps);
  Network_SetEventHook(Async_NetworkEvent);
  Extension_SetScriptRunner(RunExtensionScript);
  Extension_SetCallbacks({PostMapEvent, CreateMapFromPairs, DsMap_AddRealDirect, DsMap_AddStringDirect});
  Async_SetPlatformQueues(PlatformQueues);
  Room_SetPhysicsHooks({Physics_RoomCopyWorld, Physics_RoomFreeWorld, Physics_InstanceCreateBody});
  Instance_SetPhysicsHooks({Physics_InstanceFree, Physics_InstanceRecreateBody});
  Room_SetStartHook(Effect_Clear);
  SCompiledGameHooks compiled;
  compiled.getVariable = Variable_GetValue;
  compiled.setVariable = Variable_SetValue;
  compiled.slots = InstanceSlots;
  compiled.getFromTarget = Variable_GetFromTarget;
  compiled.setOnTarget = Variable_SetOnTarget;
  compiled.getSlotFromTarget = Variable_GetSlotFromTarget;
  compiled.findById = Instance_FindById;
  compiled.create = Instance_CreateAt;
  compiled.destroy = Instance_Destroy;
  compiled.exists = Instance_Exists;
  compiled.keyHeld = Keyboard_CheckEntry;
  compiled.drawColour = Draw_SetColour;
  compiled.drawFont = Text_SetFont;
  compiled.roomGotoNext = Room_GotoNextEntry;
  compiled.gameEnd = Game_RequestEnd;
  compiled.fullscreen = Action_Fullscreen;
  compiled.targets = WithTargets;
  Code_GameSetHooks(compiled);
  Audio_State().hooks.roomSpeed = AudioRoomSpeed;
  SResourceSoundHooks sounds;
  sounds.audioEngineInUse = Audio_Active;
  sounds.audioExists = Audio_Exists;
  sounds.audioGetName = Audio_SoundName;
  sounds.audioFind = Audio_Find;
  sounds.soundExists = Audio_LegacyExists;
  Resource_SetSoundHooks(sounds);
  Audio_State().hooks.postMapEvent = [](int32_t map, int32_t subtype) { Async_PostMapEvent(map, subtype); };
  Audio_State().hooks.postBufferEvent = [](int32_t map, int32_t buffer, int32_t subtype) {
    Async_PostMapEventExt(map, buffer, subtype);
  };
  SRunHooks run = Run_SetHooks(SRunHooks{});
  run.audioUpdate = Sound_Update;
  run.stopAllAudio = [] { Audio_StopAll(true); };
  Run_SetHooks(run);
  Shell_SetHooks({Runner_RequestGameSwitch, [] { return Runner_State().restarted; }});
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
