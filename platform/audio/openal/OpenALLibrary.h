// OpenAL Soft and freealut, opened when the first audio device or capture list is asked for. Only the
// calls the backend makes are bound; the types and constants come from the libraries' own headers.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <string>

namespace platform::audio {

// Each member is the library's function of the same name.
struct OpenALApi {
  decltype(&::alBufferData) alBufferData;
  decltype(&::alDeleteBuffers) alDeleteBuffers;
  decltype(&::alDeleteSources) alDeleteSources;
  decltype(&::alDistanceModel) alDistanceModel;
  decltype(&::alGenBuffers) alGenBuffers;
  decltype(&::alGenSources) alGenSources;
  decltype(&::alGetBufferi) alGetBufferi;
  decltype(&::alGetError) alGetError;
  decltype(&::alGetSourcef) alGetSourcef;
  decltype(&::alGetSourcei) alGetSourcei;
  decltype(&::alIsBuffer) alIsBuffer;
  decltype(&::alListener3f) alListener3f;
  decltype(&::alListenerf) alListenerf;
  decltype(&::alListenerfv) alListenerfv;
  decltype(&::alSource3f) alSource3f;
  decltype(&::alSourcePause) alSourcePause;
  decltype(&::alSourcePlay) alSourcePlay;
  decltype(&::alSourceQueueBuffers) alSourceQueueBuffers;
  decltype(&::alSourceStop) alSourceStop;
  decltype(&::alSourceStopv) alSourceStopv;
  decltype(&::alSourceUnqueueBuffers) alSourceUnqueueBuffers;
  decltype(&::alSourcef) alSourcef;
  decltype(&::alSourcei) alSourcei;
  decltype(&::alcCaptureCloseDevice) alcCaptureCloseDevice;
  decltype(&::alcCaptureOpenDevice) alcCaptureOpenDevice;
  decltype(&::alcCaptureSamples) alcCaptureSamples;
  decltype(&::alcCaptureStart) alcCaptureStart;
  decltype(&::alcCaptureStop) alcCaptureStop;
  decltype(&::alcCloseDevice) alcCloseDevice;
  decltype(&::alcCreateContext) alcCreateContext;
  decltype(&::alcDestroyContext) alcDestroyContext;
  decltype(&::alcGetError) alcGetError;
  decltype(&::alcGetIntegerv) alcGetIntegerv;
  decltype(&::alcGetProcAddress) alcGetProcAddress;
  decltype(&::alcGetString) alcGetString;
  decltype(&::alcMakeContextCurrent) alcMakeContextCurrent;
  decltype(&::alcOpenDevice) alcOpenDevice;
  decltype(&::alutCreateBufferFromFileImage) alutCreateBufferFromFileImage;
  decltype(&::alutExit) alutExit;
  decltype(&::alutGetError) alutGetError;
  decltype(&::alutGetErrorString) alutGetErrorString;
  decltype(&::alutInitWithoutContext) alutInitWithoutContext;
};

// The bound calls, or null with `error` set when either library is missing from this machine.
const OpenALApi* OpenAL_Api(std::string* error = nullptr);

}  // namespace platform::audio
