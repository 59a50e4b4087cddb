// A check of a code block before it runs, for bytecode that did not come from our own code generator
// (the debugger's watch expressions): every path must keep the value stack consistent and every
// operand must name something that exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when the block is safe to run: known opcodes with valid types, operands inside the block,
// branch targets on instructions (or the block's end), function, variable and string indices in
// range, the same stack of entry kinds wherever paths meet, each instruction finding the entries it
// takes, and bounded duplicate counts. Otherwise false with the first problem in *error (may be null).
// levels (may be null): by word, the count of entries on the stack before the instruction starting there when all
// are value entries, else -1.
bool VM_Verify(const uint8_t* bytes, int32_t size, std::string* error, std::vector<int32_t>* levels = nullptr);
