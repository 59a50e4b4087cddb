#include "runner/Function/Function_Interaction.h"

#include "platform/Host.h"
#include "runner/Display/Display_Window.h"

namespace {
constexpr const char* kRunnerCaption = "Corvalen";
}

void Interaction_ShowMessageBox(const char* text) {
  Graphics_LeaveFullscreen();
  platform::Host().ShowMessage(kRunnerCaption, text != nullptr ? text : "");
}
