// The built-in variables of the running script's arguments: argument0 ... argument15, argument
// (indexed 0 .. argument_count - 1) and argument_count.
#pragma once

// Registers `argument`, `argument0` ... `argument15` and `argument_count`, in that order.
void Variable_RegisterArguments();
