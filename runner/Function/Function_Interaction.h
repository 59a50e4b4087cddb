// Messages the runner shows the player in a blocking box.
#pragma once

// Leaves full screen so the box can be seen, then shows `text` with the runner's caption.
void Interaction_ShowMessageBox(const char* text);
