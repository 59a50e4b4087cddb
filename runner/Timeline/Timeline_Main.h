// The game's time lines.
#pragma once

#include <cstdint>

// The time line's name, or "<undefined>" when there is no such time line.
const char* TimeLine_GetName(int32_t index);
