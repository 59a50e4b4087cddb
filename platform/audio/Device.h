// The audio device the runner plays through. It is shaped like the OpenAL context the audio code was
// written against and keeps its numbering of properties, states, formats and errors, so the engine's
// calls carry over one to one. Only what the runner calls is defined.
//
// Sources and buffers are names the device gives out; 0 is "none". Queries leave their output as it was
// when the name or the property is not known, and the error is kept for GetError, as OpenAL does. The
// device may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

using SourceId = uint32_t;
using BufferId = uint32_t;

enum Error : int32_t {
  ERR_NONE = 0,
  ERR_INVALID_NAME = 0xA001,
  ERR_INVALID_ENUM = 0xA002,
  ERR_INVALID_VALUE = 0xA003,
  ERR_INVALID_OPERATION = 0xA004,
  ERR_OUT_OF_MEMORY = 0xA005,
};

enum SourceState : int32_t {
  STATE_INITIAL = 0x1011,
  STATE_PLAYING = 0x1012,
  STATE_PAUSED = 0x1013,
  STATE_STOPPED = 0x1014,
};

enum SourceFloat : int32_t {
  SRC_PITCH = 0x1003,
  SRC_GAIN = 0x100A,
  SRC_REFERENCE_DISTANCE = 0x1020,
  SRC_ROLLOFF_FACTOR = 0x1021,
  SRC_MAX_DISTANCE = 0x1023,
  SRC_SEC_OFFSET = 0x1024,
};
enum SourceInt : int32_t {
  SRC_RELATIVE = 0x202,            // 0 or 1
  SRC_LOOPING = 0x1007,            // 0 or 1
  SRC_BUFFER = 0x1009,             // the one buffer played; setting 0 detaches every buffer
  SRC_STATE = 0x1010,              // read only: a SourceState
  SRC_BUFFERS_QUEUED = 0x1015,     // read only
  SRC_BUFFERS_PROCESSED = 0x1016,  // read only
  SRC_SAMPLE_OFFSET = 0x1025,
};
enum SourceVector : int32_t { SRC_POSITION = 0x1004, SRC_VELOCITY = 0x1006 };

enum BufferInt : int32_t { BUF_FREQUENCY = 0x2001, BUF_BITS = 0x2002, BUF_CHANNELS = 0x2003, BUF_SIZE = 0x2004 };

enum Format : int32_t {
  FORMAT_MONO8 = 0x1100,
  FORMAT_MONO16 = 0x1101,
  FORMAT_STEREO8 = 0x1102,
  FORMAT_STEREO16 = 0x1103,
};

enum DistanceModel : int32_t {
  DISTANCE_NONE = 0,
  DISTANCE_INVERSE = 0xD001,
  DISTANCE_INVERSE_CLAMPED = 0xD002,
  DISTANCE_LINEAR = 0xD003,
  DISTANCE_LINEAR_CLAMPED = 0xD004,
  DISTANCE_EXPONENT = 0xD005,
  DISTANCE_EXPONENT_CLAMPED = 0xD006,
};

enum ListenerVector : int32_t { LISTENER_POSITION = 0x1004, LISTENER_VELOCITY = 0x1006 };

// Why a file image could not be made into a buffer: the decoder's code and text.
struct ImageError {
  int32_t code = 0;
  std::string text;
};

class IDevice {
 public:
  virtual ~IDevice() = default;

  // The first error since the last call, then ERR_NONE.
  virtual int32_t GetError() = 0;

  // Sources. Generating fails whole (nothing made, an error kept) when the device has too few left.
  virtual void GenSources(int32_t count, SourceId* out) = 0;
  virtual void DeleteSources(int32_t count, const SourceId* sources) = 0;
  virtual void Play(SourceId source) = 0;
  virtual void Pause(SourceId source) = 0;
  virtual void Stop(SourceId source) = 0;
  // Stops every source of the list at once.
  virtual void StopAll(int32_t count, const SourceId* sources) = 0;
  virtual void SetSourcef(SourceId source, SourceFloat property, float value) = 0;
  virtual void SetSourcei(SourceId source, SourceInt property, int32_t value) = 0;
  virtual void SetSource3f(SourceId source, SourceVector property, float x, float y, float z) = 0;
  virtual void GetSourcef(SourceId source, SourceFloat property, float* value) = 0;
  virtual void GetSourcei(SourceId source, SourceInt property, int32_t* value) = 0;
  // Buffers queued in order; played ones are unqueued from the front.
  virtual void QueueBuffers(SourceId source, int32_t count, const BufferId* buffers) = 0;
  virtual void UnqueueBuffers(SourceId source, int32_t count, BufferId* out) = 0;

  // Buffers: PCM of a format at a rate, copied in.
  virtual void GenBuffers(int32_t count, BufferId* out) = 0;
  virtual void DeleteBuffers(int32_t count, const BufferId* buffers) = 0;
  virtual bool IsBuffer(BufferId buffer) = 0;
  virtual void BufferData(BufferId buffer, Format format, const void* data, int32_t bytes, int32_t rate) = 0;
  virtual void GetBufferi(BufferId buffer, BufferInt property, int32_t* value) = 0;
  // A new buffer holding a sound file image (WAV and the other forms the device's loader reads);
  // 0, with the loader's code and text in `error`, when it cannot be read.
  virtual BufferId BufferFromFileImage(const void* bytes, int32_t size, ImageError* error) = 0;

  // The one listener and how distance lowers the gain.
  virtual void SetListenerGain(float gain) = 0;
  virtual void SetListener3f(ListenerVector property, float x, float y, float z) = 0;
  // Look-at then up.
  virtual void SetListenerOrientation(const float values[6]) = 0;
  virtual void SetDistanceModel(DistanceModel model) = 0;

  // Mixes `frames` stereo float frames at kLoopbackRate into `out`; false for a device that plays
  // on its own.
  virtual bool Render(float* out, int32_t frames) = 0;
};

// A device for recording: 16-bit mono samples, taken as they come.
class ICaptureDevice {
 public:
  virtual ~ICaptureDevice() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Samples captured and not yet taken.
  virtual int32_t Waiting() = 0;
  virtual void Take(int16_t* out, int32_t samples) = 0;
  // The device's error since the last call (a failed start), 0 when none.
  virtual int32_t TakeError() { return 0; }
};

class ICaptureSource {
 public:
  virtual ~ICaptureSource() = default;
  virtual std::vector<std::string> DeviceNames() = 0;
  // A device capturing 16-bit mono at `rate` into a buffer of `bufferSamples`; null when it cannot open.
  virtual std::unique_ptr<ICaptureDevice> Open(const std::string& name, int32_t rate, int32_t bufferSamples) = 0;
  // The error of the last open, 0 when none.
  virtual int32_t TakeError() { return 0; }
};

// The system's own output, or a loopback device that plays only what the caller renders.
enum class DeviceKind { System, Loopback };
inline constexpr int32_t kLoopbackRate = 44100;

class IBackend {
 public:
  virtual ~IBackend() = default;
  // One device at a time: null when none can be opened (or one is open already).
  virtual std::unique_ptr<IDevice> OpenDevice(DeviceKind kind) = 0;
  virtual ICaptureSource& Capture() = 0;
  // What the sound libraries said since the last call (why a device would not open, say), one line
  // each, for the program's log: they print nothing themselves.
  virtual std::vector<std::string> TakeLibraryMessages() { return {}; }
};

// The backend in force: OpenAL Soft's until something installs another, so a program that installs
// none plays on the system's device.
IBackend& Backend();

// A device that plays nothing and answers every query with its default, for code that runs while
// no device is open.
IDevice& NullDevice();

}  // namespace platform::audio
