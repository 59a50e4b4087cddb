// The engine code objects reach: the compiler's pipeline (runner/Compiler) for their text and the two
// interpreters, the one the options chose, to run it.
#pragma once

#include "runner/Code/Code_Hooks.h"

// What start-up puts behind CCode::Compile and Code_Execute (Code_Hooks): the compiler's pipeline and
// the interpreters.
ICodeEngine& VM_Engine();
