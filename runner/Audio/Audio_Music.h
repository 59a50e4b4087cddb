// The legacy layer's music channel: one media file at a time, numbered by an alias that counts up with
// every file opened, played on a source of its own from a queue of buffers that the frame refills.
// Files are decoded as MP3 with libmpg123. A file that cannot be opened logs its line and leaves the
// alias open to nothing, so status and volume requests on it fail and log as well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A piece decoded as it plays: 16-bit PCM at the piece's own rate, interleaved.
class IAudioMusicDecoder {
 public:
  virtual ~IAudioMusicDecoder() = default;
  virtual int32_t Rate() const = 0;
  virtual int32_t Channels() const = 0;
  // Up to `frames` frames into `out`: 0 at the end (never for a looping piece with samples in it),
  // below 0 when decoding failed.
  virtual int32_t Read(int16_t* out, int32_t frames) = 0;
};

// The piece at `path`, looping from its start when `loop`; null, with the reason in `error`, when it
// cannot be read.
std::unique_ptr<IAudioMusicDecoder> Audio_OpenMp3(const std::string& path, bool loop, std::string* error);

// Opens and plays a file (a name beginning with '/' or '\' as it is, any other in the game's folder)
// under the next alias, at the legacy music volume; a failure is logged and nothing plays.
void Audio_MusicPlay(const std::string& name, bool loop);
// Stops and closes the file while it is playing; a file that already ended stays open (and its alias
// with it), so the next play takes the next alias.
void Audio_MusicStop();
// The volume, 0 to 1, in thousandths as the channel takes it.
void Audio_MusicSetVolume(float volume);
// Whether the file is playing or paused; whether it is playing.
bool Audio_MusicIsActive();
bool Audio_MusicIsPlaying();
// Once a frame: played buffers refilled, a source that ran dry started again.
void Audio_MusicTick();
// The file closed and the channel's source and buffers freed (before the device goes).
void Audio_MusicQuit();
