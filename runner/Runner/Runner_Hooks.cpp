#include "runner/Runner/Runner_Hooks.h"

#include "platform/Window.h"
#include "runner/Bytes/Bytes_State.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/VM_Error.h"
#include "runner/Core/Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Display/Display_Window.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/IAP/IAP_Store.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Event_Names.h"
#include "runner/Object/Object_Main.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_State.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Script/Script_Main.h"
#include "runner/Shader/Shader_Main.h"
#include "runner/Shader/Shader_State.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Timeline/Timeline_Main.h"
#include "runner/VM/Debugger_Break.h"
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
  Dialog_DrawOverlay();
}

void BytesLog(const char* text) { DebugConsole.Output("%s", text); }

void PumpWindowMessages() { platform::Window().ProcessMessages(); }

// The events' mouse in room coordinates, through the view under it.
void RoomMouse(double* x, double* y) {
  *x = Display_GetMouseRoomX(0);
  *y = Display_GetMouseRoomY(0);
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
  void Destroy(int32_t map) override { DS_Destroy(DS_KIND_MAP, map); }
};

// Before the asynchronous walk: purchase events first, then the store client's results, which post
// events the same walk delivers.
void PlatformQueues() {
  IAP_ProcessEvents();
  Steam_Update();
}

}  // namespace

void Runner_InstallHooks() {
  VM_InstallEngine();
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
  Debugger_SetLink({Debug_IsConnected, Debug_LastPollTime, Debug_Update, Debug_WaitWhilePaused});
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
  Async_SetPlatformQueues(PlatformQueues);
  Room_SetPhysicsHooks({Physics_RoomCopyWorld, Physics_RoomFreeWorld, Physics_InstanceCreateBody});
  Instance_SetPhysicsHooks({Physics_InstanceFree, Physics_InstanceRecreateBody});
  Room_SetStartHook(Effect_Clear);
}
