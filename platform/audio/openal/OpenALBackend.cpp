#include "platform/audio/openal/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/audio/openal/OpenALLibrary.h"
#include "platform/audio/openal/OpenALMessages.h"

namespace platform::audio {

// The interface keeps OpenAL's numbers: values pass straight through.
static_assert(ERR_INVALID_NAME == AL_INVALID_NAME && ERR_OUT_OF_MEMORY == AL_OUT_OF_MEMORY);
static_assert(STATE_INITIAL == AL_INITIAL && STATE_PLAYING == AL_PLAYING && STATE_PAUSED == AL_PAUSED &&
              STATE_STOPPED == AL_STOPPED);
static_assert(SRC_PITCH == AL_PITCH && SRC_GAIN == AL_GAIN && SRC_REFERENCE_DISTANCE == AL_REFERENCE_DISTANCE &&
              SRC_ROLLOFF_FACTOR == AL_ROLLOFF_FACTOR && SRC_MAX_DISTANCE == AL_MAX_DISTANCE &&
              SRC_SEC_OFFSET == AL_SEC_OFFSET);
static_assert(SRC_RELATIVE == AL_SOURCE_RELATIVE && SRC_LOOPING == AL_LOOPING && SRC_BUFFER == AL_BUFFER &&
              SRC_STATE == AL_SOURCE_STATE && SRC_BUFFERS_QUEUED == AL_BUFFERS_QUEUED &&
              SRC_BUFFERS_PROCESSED == AL_BUFFERS_PROCESSED && SRC_SAMPLE_OFFSET == AL_SAMPLE_OFFSET);
static_assert(SRC_POSITION == AL_POSITION && SRC_VELOCITY == AL_VELOCITY && LISTENER_POSITION == AL_POSITION &&
              LISTENER_VELOCITY == AL_VELOCITY);
static_assert(BUF_FREQUENCY == AL_FREQUENCY && BUF_BITS == AL_BITS && BUF_CHANNELS == AL_CHANNELS &&
              BUF_SIZE == AL_SIZE);
static_assert(FORMAT_MONO8 == AL_FORMAT_MONO8 && FORMAT_MONO16 == AL_FORMAT_MONO16 &&
              FORMAT_STEREO8 == AL_FORMAT_STEREO8 && FORMAT_STEREO16 == AL_FORMAT_STEREO16);
static_assert(DISTANCE_NONE == AL_NONE && DISTANCE_INVERSE == AL_INVERSE_DISTANCE &&
              DISTANCE_INVERSE_CLAMPED == AL_INVERSE_DISTANCE_CLAMPED && DISTANCE_LINEAR == AL_LINEAR_DISTANCE &&
              DISTANCE_LINEAR_CLAMPED == AL_LINEAR_DISTANCE_CLAMPED && DISTANCE_EXPONENT == AL_EXPONENT_DISTANCE &&
              DISTANCE_EXPONENT_CLAMPED == AL_EXPONENT_DISTANCE_CLAMPED);
static_assert(sizeof(SourceId) == sizeof(ALuint) && sizeof(int32_t) == sizeof(ALint));

namespace {

// Bound before the first device or capture list is made (OpenDevice, DeviceNames), so every later call
// finds it.
const OpenALApi& Al() { return *OpenAL_Api(); }

// The context is current for the whole process: one device at a time.
std::atomic<bool> g_deviceOpen{false};

class OpenALDevice final : public IDevice {
 public:
  OpenALDevice(ALCdevice* device, ALCcontext* context, bool loopback)
      : m_device(device), m_context(context), m_loopback(loopback) {}
  ~OpenALDevice() override {
    Al().alutExit();
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(m_context);
    Al().alcCloseDevice(m_device);
    g_deviceOpen = false;
  }

  int32_t GetError() override { return Al().alGetError(); }

  void GenSources(int32_t count, SourceId* out) override { Al().alGenSources(count, out); }
  void DeleteSources(int32_t count, const SourceId* sources) override { Al().alDeleteSources(count, sources); }
  void Play(SourceId source) override { Al().alSourcePlay(source); }
  void Pause(SourceId source) override { Al().alSourcePause(source); }
  void Stop(SourceId source) override { Al().alSourceStop(source); }
  void StopAll(int32_t count, const SourceId* sources) override { Al().alSourceStopv(count, sources); }
  void SetSourcef(SourceId source, SourceFloat property, float value) override {
    Al().alSourcef(source, property, value);
  }
  void SetSourcei(SourceId source, SourceInt property, int32_t value) override {
    Al().alSourcei(source, property, value);
  }
  void SetSource3f(SourceId source, SourceVector property, float x, float y, float z) override {
    Al().alSource3f(source, property, x, y, z);
  }
  void GetSourcef(SourceId source, SourceFloat property, float* value) override {
    Al().alGetSourcef(source, property, value);
  }
  void GetSourcei(SourceId source, SourceInt property, int32_t* value) override {
    Al().alGetSourcei(source, property, value);
  }
  void QueueBuffers(SourceId source, int32_t count, const BufferId* buffers) override {
    Al().alSourceQueueBuffers(source, count, buffers);
  }
  void UnqueueBuffers(SourceId source, int32_t count, BufferId* out) override {
    Al().alSourceUnqueueBuffers(source, count, out);
  }

  void GenBuffers(int32_t count, BufferId* out) override { Al().alGenBuffers(count, out); }
  void DeleteBuffers(int32_t count, const BufferId* buffers) override { Al().alDeleteBuffers(count, buffers); }
  bool IsBuffer(BufferId buffer) override { return Al().alIsBuffer(buffer) == AL_TRUE; }
  void BufferData(BufferId buffer, Format format, const void* data, int32_t bytes, int32_t rate) override {
    Al().alBufferData(buffer, format, data, bytes, rate);
  }
  void GetBufferi(BufferId buffer, BufferInt property, int32_t* value) override {
    Al().alGetBufferi(buffer, property, value);
  }
  BufferId BufferFromFileImage(const void* bytes, int32_t size, ImageError* error) override {
    Al().alutGetError();
    const ALuint buffer = Al().alutCreateBufferFromFileImage(bytes, size);
    // Judged by freealut's answer and the name it gave, not by OpenAL's shared error state, which
    // another thread may have touched.
    const ALenum code = Al().alutGetError();
    if (code == ALUT_ERROR_NO_ERROR && buffer != 0 && Al().alIsBuffer(buffer)) return buffer;
    error->code = code;
    error->text = Al().alutGetErrorString(code);
    return 0;
  }

  void SetListenerGain(float gain) override { Al().alListenerf(AL_GAIN, gain); }
  void SetListener3f(ListenerVector property, float x, float y, float z) override {
    Al().alListener3f(property, x, y, z);
  }
  void SetListenerOrientation(const float values[6]) override { Al().alListenerfv(AL_ORIENTATION, values); }
  void SetDistanceModel(DistanceModel model) override { Al().alDistanceModel(model); }

  bool Render(float* out, int32_t frames) override {
    if (!m_loopback) return false;
    static const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(Al().alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render == nullptr) return false;
    render(m_device, out, frames);
    return true;
  }

 private:
  ALCdevice* m_device;
  ALCcontext* m_context;
  bool m_loopback;
};

class OpenALCaptureDevice final : public ICaptureDevice {
 public:
  explicit OpenALCaptureDevice(ALCdevice* device) : m_device(device) {}
  ~OpenALCaptureDevice() override { Al().alcCaptureCloseDevice(m_device); }
  void Start() override {
    Al().alcCaptureStart(m_device);
    m_error = Al().alcGetError(m_device);
  }
  void Stop() override { Al().alcCaptureStop(m_device); }
  int32_t Waiting() override {
    ALCint samples = 0;
    Al().alcGetIntegerv(m_device, ALC_CAPTURE_SAMPLES, 1, &samples);
    return samples;
  }
  void Take(int16_t* out, int32_t samples) override { Al().alcCaptureSamples(m_device, out, samples); }
  int32_t TakeError() override { return std::exchange(m_error, 0); }

 private:
  ALCdevice* m_device;
  int32_t m_error = 0;
};

class OpenALCaptureSource final : public ICaptureSource {
 public:
  std::vector<std::string> DeviceNames() override {
    std::vector<std::string> names;
    if (OpenAL_Api() == nullptr) return names;
    // Names separated by NUL, ending with an empty one.
    const ALCchar* list = Al().alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    for (const ALCchar* at = list; at != nullptr && *at != '\0'; at += std::strlen(at) + 1) names.emplace_back(at);
    return names;
  }
  std::unique_ptr<ICaptureDevice> Open(const std::string& name, int32_t rate, int32_t bufferSamples) override {
    if (OpenAL_Api() == nullptr) return nullptr;
    ALCdevice* device =
        Al().alcCaptureOpenDevice(name.c_str(), static_cast<ALCuint>(rate), AL_FORMAT_MONO16, bufferSamples);
    m_error = Al().alcGetError(nullptr);
    return device != nullptr ? std::make_unique<OpenALCaptureDevice>(device) : nullptr;
  }
  int32_t TakeError() override { return std::exchange(m_error, 0); }

 private:
  int32_t m_error = 0;
};

ALCdevice* OpenLoopback() {
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(Al().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open != nullptr ? open(nullptr) : nullptr;
}

}  // namespace

OpenALBackend::OpenALBackend() : m_capture(std::make_unique<OpenALCaptureSource>()) { OpenAL_KeepLibraryMessages(); }
OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<IDevice> OpenALBackend::OpenDevice(DeviceKind kind) {
  // A machine without OpenAL Soft has no audio device, as one without a sound card has none.
  if (OpenAL_Api() == nullptr || g_deviceOpen.exchange(true)) return nullptr;
  const bool loopback = kind == DeviceKind::Loopback;
  ALCdevice* device = loopback ? OpenLoopback() : Al().alcOpenDevice(nullptr);
  const ALCint loopbackAttributes[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kLoopbackRate, 0};
  ALCcontext* context =
      device != nullptr ? Al().alcCreateContext(device, loopback ? loopbackAttributes : nullptr) : nullptr;
  // freealut only decodes file images here: the context is ours.
  if (context != nullptr && Al().alcMakeContextCurrent(context) == ALC_TRUE &&
      Al().alutInitWithoutContext(nullptr, nullptr) == AL_TRUE) {
    return std::make_unique<OpenALDevice>(device, context, loopback);
  }
  if (context != nullptr) {
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(context);
  }
  if (device != nullptr) Al().alcCloseDevice(device);
  g_deviceOpen = false;
  return nullptr;
}

ICaptureSource& OpenALBackend::Capture() { return *m_capture; }

std::vector<std::string> OpenALBackend::TakeLibraryMessages() { return OpenAL_TakeLibraryMessages(); }

}  // namespace platform::audio
