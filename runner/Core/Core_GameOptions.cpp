#include "runner/Core/Core_GameOptions.h"

SGameOptions g_Options;
