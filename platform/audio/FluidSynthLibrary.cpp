#include "platform/audio/FluidSynthLibrary.h"

#include <iterator>

#include "platform/SharedLibrary.h"

namespace platform::audio {
namespace {

FluidSynthApi g_fluid{};

#define FLUID_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_fluid, "", member)
const LibrarySymbol kFluidSymbols[] = {
    FLUID_SYMBOL(fluid_set_log_function),
    FLUID_SYMBOL(new_fluid_settings),
    FLUID_SYMBOL(delete_fluid_settings),
    FLUID_SYMBOL(fluid_settings_setnum),
    FLUID_SYMBOL(fluid_settings_setint),
    FLUID_SYMBOL(fluid_settings_dupstr),
    FLUID_SYMBOL(new_fluid_synth),
    FLUID_SYMBOL(delete_fluid_synth),
    FLUID_SYMBOL(new_fluid_defsfloader),
    FLUID_SYMBOL(fluid_sfloader_set_callbacks),
    FLUID_SYMBOL(fluid_synth_add_sfloader),
    FLUID_SYMBOL(fluid_synth_sfload),
    FLUID_SYMBOL(fluid_synth_system_reset),
    FLUID_SYMBOL(fluid_synth_write_s16),
    FLUID_SYMBOL(fluid_free),
    FLUID_SYMBOL(new_fluid_player),
    FLUID_SYMBOL(delete_fluid_player),
    FLUID_SYMBOL(fluid_player_add_mem),
    FLUID_SYMBOL(fluid_player_set_loop),
    FLUID_SYMBOL(fluid_player_play),
    FLUID_SYMBOL(fluid_player_stop),
    FLUID_SYMBOL(fluid_player_get_status),
    FLUID_SYMBOL(fluid_player_get_total_ticks),
    FLUID_SYMBOL(fluid_player_seek),
    FLUID_SYMBOL(fluid_player_set_tick_callback),
};
#undef FLUID_SYMBOL

SharedLibrary g_library("libfluidsynth.so.3", kFluidSymbols, std::size(kFluidSymbols));

}  // namespace

const FluidSynthApi* FluidSynth_Api(std::string* error) { return g_library.Ready(error) ? &g_fluid : nullptr; }

}  // namespace platform::audio
