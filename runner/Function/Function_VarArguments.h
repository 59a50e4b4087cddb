// The built-in variables of the running script's arguments: argument0 ... argument15, argument
// (indexed 0 .. argument_count - 1), argument_count, and argument_relative.
#pragma once

// Registers `argument`, `argument0` ... `argument15` and `argument_count`, in that order, unless they are
// registered already: for programs that run scripts without the whole registration
// (Variable_RegisterAll registers these with the other globals).
void Variable_RegisterArgumentVariables();
