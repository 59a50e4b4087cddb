// The compiler and the two interpreters as code objects reach them: compiling a code object's text
// (phases, folding to a constant, bytecode unless "-oldexec") and running it on the interpreter the
// options chose.
#pragma once

// Installs them behind CCode::Compile and Code_Execute.
void VM_InstallEngine();
