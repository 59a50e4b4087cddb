// The game's side of the link record: the one function the runner's loader asks to fill the record
// (the data file, the slot counts, the name lists and the code table), generated from the content.
#pragma once

#include "runner/Code/Code_CompiledGameLink.h"

CompiledGameLink* CompiledGame_FillLinkRecord(CompiledGameLink* link);

// The name lists the record points to, for checks after the runner has resolved them.
CompiledNameRef* const* Game_VariableRefs();
CompiledNameRef* const* Game_BuiltinRefs();
