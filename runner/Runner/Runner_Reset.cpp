#include "runner/Runner/Runner_Reset.h"

#include "runner/Achievement/Achievement_State.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Background/Background_State.h"
#include "runner/Base/Base_State.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Bytes/Bytes_State.h"
#include "runner/Code/Code_State.h"
#include "runner/Compiler/Compiler_State.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_State.h"
#include "runner/Debug/Debug_State.h"
#include "runner/Display/Display_State.h"
#include "runner/Extension/Extension_State.h"
#include "runner/File/File_State.h"
#include "runner/Font/Font_State.h"
#include "runner/Gamepad/Gamepad_State.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/IAP/IAP_State.h"
#include "runner/IO/IO_State.h"
#include "runner/Image/Image_State.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Load/Load.h"
#include "runner/Motion/Motion_State.h"
#include "runner/Network/Network_State.h"
#include "runner/Object/Object_State.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Path/Path_State.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Resource/Resource_State.h"
#include "runner/Room/Room_State.h"
#include "runner/Run/Run_State.h"
#include "runner/Runner/Runner_State.h"
#include "runner/Scene/Scene_State.h"
#include "runner/Script/Script_State.h"
#include "runner/Shader/Shader_State.h"
#include "runner/Shell/Shell_State.h"
#include "runner/Skeleton/Skeleton_State.h"
#include "runner/Sprite/Sprite_State.h"
#include "runner/Steam/Steam_State.h"
#include "runner/Text/Text_State.h"
#include "runner/TimeLine/TimeLine_State.h"
#include "runner/VM/VM_State.h"

namespace {

constexpr SAreaReset kResetOrder[] = {
    // floor 8
    {"Runner", Runner_ResetState},
    {"Load", Load_UnloadAll},
    // floor 6
    {"Gamepad", Gamepad_ResetState},
    {"IAP", IAP_ResetState},
    {"Steam", Steam_ResetState},
    {"Run", Run_ResetState},
    {"Shell", Shell_ResetState},
    // floor 5
    {"Text", Text_ResetState},
    {"Debug", Debug_ResetState},
    {"VM", VM_ResetState},
    {"Physics", Physics_ResetState},
    {"Scene", Scene_ResetState},
    {"Display", Display_ResetState},
    // floor 4
    {"Resource", Resource_ResetState},
    {"Compiler", Compiler_ResetState},
    {"Particle", Particle_ResetState},
    {"Skeleton", Skeleton_ResetState},
    {"Motion", Motion_ResetState},
    {"Audio", Audio_ResetState},
    {"Room", Room_ResetState},
    {"Path", Path_ResetState},
    {"TimeLine", TimeLine_ResetState},
    {"Extension", Extension_ResetState},
    {"Font", Font_ResetState},
    {"Instance", Instance_ResetState},
    {"Object", Object_ResetState},
    {"Sprite", Sprite_ResetState},
    {"Background", Background_ResetState},
    {"Script", Script_ResetState},
    {"Shader", Shader_ResetState},
    {"IO", IO_ResetState},
    {"Network", Network_ResetState},
    {"Buffer", Buffer_ResetState},
    {"DS", DS_ResetState},
    // floor 3
    {"Code", Code_ResetState},
    {"Achievement", Achievement_ResetState},
    {"Graphics", Graphics_ResetState},
    // floor 2
    {"Image", Image_ResetState},
    {"File", File_ResetState},
    {"Core", Core_ResetState},
    // floor 1
    {"Base", Base_ResetState},
    {"Bytes", Bytes_ResetState},
};

}  // namespace

std::span<const SAreaReset> Runner_ResetOrder() { return kResetOrder; }

void Runner_ResetAllState() {
  for (const SAreaReset& step : kResetOrder) step.reset();
}
