// The built-in variables of the running script's arguments: argument0 ... argument15, argument
// (indexed 0 .. argument_count - 1), argument_count, and argument_relative.
#pragma once
