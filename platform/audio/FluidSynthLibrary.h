// FluidSynth, opened when the first MIDI piece is played. Only the calls the MIDI decoder makes are
// bound; the types and constants come from the library's own header.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace platform::audio {

// Each member is the library's function of the same name.
struct FluidSynthApi {
  decltype(&::fluid_set_log_function) fluid_set_log_function;
  decltype(&::new_fluid_settings) new_fluid_settings;
  decltype(&::delete_fluid_settings) delete_fluid_settings;
  decltype(&::fluid_settings_setnum) fluid_settings_setnum;
  decltype(&::fluid_settings_setint) fluid_settings_setint;
  decltype(&::fluid_settings_dupstr) fluid_settings_dupstr;
  decltype(&::new_fluid_synth) new_fluid_synth;
  decltype(&::delete_fluid_synth) delete_fluid_synth;
  decltype(&::new_fluid_defsfloader) new_fluid_defsfloader;
  decltype(&::fluid_sfloader_set_callbacks) fluid_sfloader_set_callbacks;
  decltype(&::fluid_synth_add_sfloader) fluid_synth_add_sfloader;
  decltype(&::fluid_synth_sfload) fluid_synth_sfload;
  decltype(&::fluid_synth_system_reset) fluid_synth_system_reset;
  decltype(&::fluid_synth_write_s16) fluid_synth_write_s16;
  decltype(&::fluid_free) fluid_free;
  decltype(&::new_fluid_player) new_fluid_player;
  decltype(&::delete_fluid_player) delete_fluid_player;
  decltype(&::fluid_player_add_mem) fluid_player_add_mem;
  decltype(&::fluid_player_set_loop) fluid_player_set_loop;
  decltype(&::fluid_player_play) fluid_player_play;
  decltype(&::fluid_player_stop) fluid_player_stop;
  decltype(&::fluid_player_get_status) fluid_player_get_status;
  decltype(&::fluid_player_get_total_ticks) fluid_player_get_total_ticks;
  decltype(&::fluid_player_seek) fluid_player_seek;
  decltype(&::fluid_player_set_tick_callback) fluid_player_set_tick_callback;
};

// The bound calls, or null with `error` set when FluidSynth is missing from this machine.
const FluidSynthApi* FluidSynth_Api(std::string* error = nullptr);

}  // namespace platform::audio
