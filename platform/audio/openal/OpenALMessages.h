// What OpenAL Soft and the ALSA library it plays through say about themselves. A machine without a
// sound card has them say so on standard error at every start, nine lines before the program has said
// a word; kept here, they reach the program's log when it asks for them instead.
#pragma once

#include <string>
#include <vector>

namespace platform::audio {

// Takes the libraries' messages from here on: OpenAL Soft's through its log file (a file in this
// process's memory, unless the user named one in ALSOFT_LOGFILE), ALSA's through its error handler.
// Call before OpenAL Soft opens its first device, while no other thread reads the environment; once is
// enough.
void OpenAL_KeepLibraryMessages();

// The lines said since the last call, ALSA's before OpenAL Soft's (ALSA speaks first: OpenAL Soft
// reports what ALSA's failure meant to it).
std::vector<std::string> OpenAL_TakeLibraryMessages();

}  // namespace platform::audio
