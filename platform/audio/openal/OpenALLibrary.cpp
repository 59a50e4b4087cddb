#include "platform/audio/openal/OpenALLibrary.h"

#include <iterator>

#include "platform/SharedLibrary.h"

namespace platform::audio {
namespace {

OpenALApi g_al{};

#define AL_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_al, "", member)
const LibrarySymbol kOpenALSymbols[] = {
    AL_SYMBOL(alBufferData),
    AL_SYMBOL(alDeleteBuffers),
    AL_SYMBOL(alDeleteSources),
    AL_SYMBOL(alDistanceModel),
    AL_SYMBOL(alGenBuffers),
    AL_SYMBOL(alGenSources),
    AL_SYMBOL(alGetBufferi),
    AL_SYMBOL(alGetError),
    AL_SYMBOL(alGetSourcef),
    AL_SYMBOL(alGetSourcei),
    AL_SYMBOL(alIsBuffer),
    AL_SYMBOL(alListener3f),
    AL_SYMBOL(alListenerf),
    AL_SYMBOL(alListenerfv),
    AL_SYMBOL(alSource3f),
    AL_SYMBOL(alSourcePause),
    AL_SYMBOL(alSourcePlay),
    AL_SYMBOL(alSourceQueueBuffers),
    AL_SYMBOL(alSourceStop),
    AL_SYMBOL(alSourceStopv),
    AL_SYMBOL(alSourceUnqueueBuffers),
    AL_SYMBOL(alSourcef),
    AL_SYMBOL(alSourcei),
    AL_SYMBOL(alcCaptureCloseDevice),
    AL_SYMBOL(alcCaptureOpenDevice),
    AL_SYMBOL(alcCaptureSamples),
    AL_SYMBOL(alcCaptureStart),
    AL_SYMBOL(alcCaptureStop),
    AL_SYMBOL(alcCloseDevice),
    AL_SYMBOL(alcCreateContext),
    AL_SYMBOL(alcDestroyContext),
    AL_SYMBOL(alcGetError),
    AL_SYMBOL(alcGetIntegerv),
    AL_SYMBOL(alcGetProcAddress),
    AL_SYMBOL(alcGetString),
    AL_SYMBOL(alcMakeContextCurrent),
    AL_SYMBOL(alcOpenDevice),
};
const LibrarySymbol kAlutSymbols[] = {
    AL_SYMBOL(alutCreateBufferFromFileImage),
    AL_SYMBOL(alutExit),
    AL_SYMBOL(alutGetError),
    AL_SYMBOL(alutGetErrorString),
    AL_SYMBOL(alutInitWithoutContext),
};
#undef AL_SYMBOL

// freealut is opened after OpenAL Soft, whose names it then finds already loaded.
constinit SharedLibrary g_openal("libopenal.so.1", kOpenALSymbols, std::size(kOpenALSymbols));
constinit SharedLibrary g_alut("libalut.so.0", kAlutSymbols, std::size(kAlutSymbols));

}  // namespace

const OpenALApi* OpenAL_Api(std::string* error) {
  return g_openal.Ready(error) && g_alut.Ready(error) ? &g_al : nullptr;
}

}  // namespace platform::audio
