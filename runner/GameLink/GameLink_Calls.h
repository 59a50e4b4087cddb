// The entry points the game's compiled code calls besides the link record: built-ins by their resolved
// id, the runner's variables by their resolved id, the instances' compiled slots, and the runner's own
// operations compiled code calls directly (instance creation, destruction and existence, the held-key
// check, the draw colour and font, the next room, the end of the game, the targets of a `with`). They sit
// on the top floor, above the world they call, as a server's side of its game module does.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Value.h"

class CInstance;

// Calls the built-in with callable id `id` with `argc` arguments (missing ones up to its registered count
// are undefined). An id that names no built-in (-1: a name nothing had at load) leaves the result
// undefined and does nothing else, so code calling a built-in this build lacks runs on quietly.
void GameLink_Call(int32_t id, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args);

// A variable's value as a real (strings and undefined read as 0), and writing a real.
double GameLink_GetReal(CInstance* self, int32_t id);
void GameLink_SetReal(CInstance* self, int32_t id, double value);

// The instance's compiled slots, or null (no instance, no slots).
SValue* GameLink_Slots(CInstance* instance);

// Another instance's variable (by designator) as a real, and writing a real to every instance it names.
double GameLink_GetTargetReal(int32_t target, int32_t id, int32_t index);
void GameLink_SetTargetReal(int32_t target, int32_t id, int32_t index, double value);
CInstance* GameLink_FindById(int32_t id);
// Another instance's compiled slot as a real (0 when the designator names no instance).
double GameLink_GetTargetSlot(int32_t target, int32_t slot);

// The runner's own operations.
int32_t GameLink_Create(float x, float y, int32_t object);
void GameLink_Destroy(CInstance* instance);
bool GameLink_Exists(CInstance* self, CInstance* other, int32_t designator);
bool GameLink_KeyHeld(int32_t key);
void GameLink_DrawColour(uint32_t colour);
void GameLink_DrawFont(int32_t font);
void GameLink_RoomGotoNext();
void GameLink_GameEnd();
void GameLink_Fullscreen(int32_t kind);
int32_t GameLink_Targets(int32_t target, CInstance* self, CInstance* other, CInstance** out, int32_t capacity);

// The runner's single-precision helpers compiled code uses (snapped to an integer within 0.0001).
float GameLink_LengthdirX(float length, float direction);
float GameLink_LengthdirY(float length, float direction);
float GameLink_PointDirection(float x1, float y1, float x2, float y2);
float GameLink_PointDistance(float x1, float y1, float x2, float y2);
// The comparison tolerance of reals in force (1e-10 unless the game changes it).
double GameLink_Epsilon();

// Queues the asynchronous text-input dialog (prompt and default after the "#" conversion, an empty
// default too) and returns its request id; its answer arrives as other event 63 like get_string_async's.
// The built-in opens nothing for an empty default, and the game's login asks with one.
int32_t GameLink_AskText(const char* prompt, const char* defaultText);

// A setting of the program (environment variable `env`, else `key` in the settings file `file` of the
// user, else in the one beside the game): true with its value in `value`, false when none is given.
bool GameLink_Setting(const char* env, const char* file, const char* key, std::string* value);
