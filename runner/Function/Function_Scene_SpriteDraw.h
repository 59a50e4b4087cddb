// Sprite drawing as compiled game code calls it, without going through a built-in's arguments.
#pragma once

#include <cstdint>

class CInstance;
