#include "runner/Audio/Audio_Music.h"

#include <algorithm>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"

namespace au = platform::audio;

namespace {

// What a request on an alias with no file open answers.
constexpr const char* kNotOpen = "the media file is not open";

SAudioMusic& M() { return Audio_State().music; }

// A buffer holds a tenth of a second: with all of them queued a second is ahead, so a frame loop at
// two frames a second or more keeps the channel fed, and no refill holds a frame up for long.
int32_t BufferFrames(const IAudioMusicDecoder& decoder) { return std::max(decoder.Rate() / 10, 1); }

// Decodes the next part of the piece into `buffer`; false once the piece has nothing more.
bool Fill(SAudioMusic& m, uint32_t buffer) {
  if (m.decoder == nullptr || m.decoded) return false;
  const int32_t channels = m.decoder->Channels();
  const int32_t frames = BufferFrames(*m.decoder);
  m.scratch.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  const int32_t got = m.decoder->Read(m.scratch.data(), frames);
  if (got <= 0) {
    // The end, or a part that cannot be decoded: the piece ends there.
    m.decoded = true;
    return false;
  }
  Audio_Device().BufferData(buffer, channels == 1 ? au::FORMAT_MONO16 : au::FORMAT_STEREO16, m.scratch.data(),
                            got * channels * static_cast<int32_t>(sizeof(int16_t)), m.decoder->Rate());
  return true;
}

void UnqueueAll(uint32_t source) {
  au::IDevice& device = Audio_Device();
  int32_t queued = 0;
  device.GetSourcei(source, au::SRC_BUFFERS_QUEUED, &queued);
  for (; queued > 0; --queued) {
    uint32_t buffer = 0;
    device.UnqueueBuffers(source, 1, &buffer);
  }
}

// The file on the alias closed: its source stopped and emptied.
void Close(SAudioMusic& m) {
  if (m.source != 0) {
    Audio_Device().Stop(m.source);
    UnqueueAll(m.source);
  }
  m.decoder.reset();
  m.decoded = false;
}

// The channel's source (heard as the listener hears it, wherever that is) and its buffers.
bool MakeSource(SAudioMusic& m) {
  if (m.source != 0) return true;
  au::IDevice& device = Audio_Device();
  device.GetError();
  device.GenSources(1, &m.source);
  if (device.GetError() != au::ERR_NONE) {
    m.source = 0;
    return false;
  }
  device.GenBuffers(kAudioMusicBuffers, m.buffers);
  if (device.GetError() != au::ERR_NONE) {
    device.DeleteSources(1, &m.source);
    m.source = 0;
    return false;
  }
  device.SetSourcei(m.source, au::SRC_RELATIVE, 1);
  return true;
}

// Whether the piece still sounds: more is to come, or what was queued has not all been played.
bool Sounding(SAudioMusic& m) {
  if (m.decoder == nullptr) return false;
  if (!m.decoded) return true;
  au::IDevice& device = Audio_Device();
  int32_t state = au::STATE_STOPPED, queued = 0, processed = 0;
  device.GetSourcei(m.source, au::SRC_STATE, &state);
  device.GetSourcei(m.source, au::SRC_BUFFERS_QUEUED, &queued);
  device.GetSourcei(m.source, au::SRC_BUFFERS_PROCESSED, &processed);
  return state == au::STATE_PLAYING || queued > processed;
}

// The channel's mode; false, with the status line logged, when no file is open on the alias.
bool Status(bool* sounding) {
  SAudioMusic& m = M();
  if (m.alias == 0 || m.decoder == nullptr) {
    DebugConsole.Output("error getting mp3 status - %s\n", kNotOpen);
    return false;
  }
  *sounding = Sounding(m);
  return true;
}

}  // namespace

void Audio_MusicPlay(const std::string& name, bool loop) {
  SAudioMusic& m = M();
  const std::string given = File_TranslateSeparators(name.c_str());
  const std::string path = !given.empty() && given[0] == '/' ? given : File_Bundle() + given;
  ++m.alias;
  Close(m);
  std::string error;
  m.decoder = Audio_OpenMp3(path, loop, &error);
  if (m.decoder == nullptr || !MakeSource(m)) {
    if (m.decoder != nullptr) error = "no source to play on";
    m.decoder.reset();
    // The requests that follow the open fail on an alias with nothing open, each with its line.
    DebugConsole.Output("error opening mp3 file %s - %s\n", BaseUTF8_Shown(path).c_str(), error.c_str());
    DebugConsole.Output("error opening set file time format for %s - %s\n", BaseUTF8_Shown(path).c_str(), kNotOpen);
    DebugConsole.Output("error opening set file seek exactly for %s - %s\n", BaseUTF8_Shown(path).c_str(), kNotOpen);
    DebugConsole.Output("error playing file for %s - %s\n", BaseUTF8_Shown(path).c_str(), kNotOpen);
  } else {
    au::IDevice& device = Audio_Device();
    device.SetSourcei(m.source, au::SRC_BUFFER, 0);
    int32_t queued = 0;
    while (queued < kAudioMusicBuffers && Fill(m, m.buffers[queued])) ++queued;
    device.QueueBuffers(m.source, queued, m.buffers);
    device.Play(m.source);
  }
  Audio_MusicSetVolume(Audio_State().musicVolume);
}

void Audio_MusicStop() {
  SAudioMusic& m = M();
  bool sounding = false;
  if (m.alias == 0 || !Status(&sounding) || !sounding) return;
  Close(m);
  m.alias = 0;
}

void Audio_MusicSetVolume(float volume) {
  SAudioMusic& m = M();
  if (m.alias == 0) return;
  const auto thousandths = static_cast<int32_t>(volume * 1000.0f);
  if (m.decoder == nullptr) {
    DebugConsole.Output("error setting mp3 volume to %g(%d) - %s\n", static_cast<double>(volume), thousandths,
                        kNotOpen);
    return;
  }
  Audio_Device().SetSourcef(m.source, au::SRC_GAIN, static_cast<float>(std::clamp(thousandths, 0, 1000)) / 1000.0f);
}

bool Audio_MusicIsActive() {
  bool sounding = false;
  return Status(&sounding) && sounding;
}

// Nothing pauses the channel here: an active file is a playing one.
bool Audio_MusicIsPlaying() { return Audio_MusicIsActive(); }

void Audio_MusicTick() {
  SAudioMusic& m = M();
  if (m.decoder == nullptr) return;
  au::IDevice& device = Audio_Device();
  int32_t processed = 0;
  device.GetSourcei(m.source, au::SRC_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    uint32_t buffer = 0;
    device.UnqueueBuffers(m.source, 1, &buffer);
    if (Fill(m, buffer)) device.QueueBuffers(m.source, 1, &buffer);
  }
  int32_t state = au::STATE_STOPPED, queued = 0;
  device.GetSourcei(m.source, au::SRC_STATE, &state);
  device.GetSourcei(m.source, au::SRC_BUFFERS_QUEUED, &queued);
  // It ran dry before the refill: what was queued since plays now.
  if (state == au::STATE_STOPPED && queued > 0) device.Play(m.source);
}

void Audio_MusicQuit() {
  SAudioMusic& m = M();
  Close(m);
  if (m.source != 0) {
    Audio_Device().DeleteSources(1, &m.source);
    Audio_Device().DeleteBuffers(kAudioMusicBuffers, m.buffers);
  }
  m = SAudioMusic{};
}

int32_t Audio_MusicAlias() { return M().alias; }
