// Named constants script text may use: the runner's own, those other areas register while they
// initialise, and the game's own from the game data. Names may repeat; the last definition wins.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

// Registers the runner's built-in constants (start-up, before the game data is read).
void Code_Constant_Init();
// A real constant whose name is in static storage (a table's literal): kept by reference while every
// entry before it is one too, as the built-ins are at the start of the table, else copied.
void Code_Constant_AddLiteral(const char* name, double value);
// As Code_Constant_AddLiteral, with the name's Base_NameHash worked out by the caller (a constant table).
void Code_Constant_AddLiteral(const char* name, double value, uint32_t nameHash);
// A letter or '_' first, then letters, digits and '_'.
bool Code_Constant_IsValidName(const char* name);

// The game data's constants, kept by reference until Code_Constant_Prepare defines them in order.
void Code_Constant_SetGameConstants(const char* const* names, const char* const* values, int32_t count);
// False at the first game constant that cannot be defined.
bool Code_Constant_Prepare();

// Case-insensitive, last definition first; null when absent.
SValue* Code_Constant_Find(const char* name);
// What a bare name stands for in script text: a resource index (as a real) when a resource has that
// exact name, else a copy of the constant of that exact name. The result is released first.
bool Code_Constant_Resolve(const char* name, SValue* result);

void Code_Constant_Finalize();
