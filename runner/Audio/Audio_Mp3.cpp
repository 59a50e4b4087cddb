// MP3 pieces for the music channel, decoded by libmpg123 as 16-bit PCM at the file's own rate and
// channel count, read through the runner's file layer.
#include "platform/FileSystem.h"
#include "runner/Audio/Audio_Codecs.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/File/File_IO.h"

namespace {

mpg123_ssize_t ReadFile(void* handle, void* out, size_t bytes) {
  const int64_t got = static_cast<platform::IFile*>(handle)->Read(out, bytes);
  return got < 0 ? -1 : static_cast<mpg123_ssize_t>(got);
}

off_t SeekFile(void* handle, off_t offset, int origin) {
  auto* file = static_cast<platform::IFile*>(handle);
  return file->Seek(offset, platform::SeekFrom_Origin(origin)) ? static_cast<off_t>(file->Tell()) : -1;
}

class CMp3Decoder final : public IAudioMusicDecoder {
 public:
  CMp3Decoder(const SMpg123Api& lib, mpg123_handle* handle, std::unique_ptr<platform::IFile> file, bool loop)
      : m_lib(lib), m_handle(handle), m_file(std::move(file)), m_loop(loop) {}
  ~CMp3Decoder() override {
    m_lib.mpg123_close(m_handle);
    m_lib.mpg123_delete(m_handle);
  }
  CMp3Decoder(const CMp3Decoder&) = delete;
  CMp3Decoder& operator=(const CMp3Decoder&) = delete;

  bool Start(std::string* error) {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (m_lib.mpg123_open_handle(m_handle, m_file.get()) != MPG123_OK ||
        m_lib.mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK) {
      *error = m_lib.mpg123_strerror(m_handle);
      return false;
    }
    m_rate = static_cast<int32_t>(rate);
    m_channels = channels;
    return true;
  }
  int32_t Rate() const override { return m_rate; }
  int32_t Channels() const override { return m_channels; }

  int32_t Read(int16_t* out, int32_t frames) override {
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(m_channels);
    size_t filled = 0;
    const size_t wanted = frameBytes * static_cast<size_t>(frames);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    // A piece that gives nothing after going back to its start has no samples: it ends rather than
    // going round for ever.
    bool emptySinceStart = false;
    while (filled < wanted) {
      size_t done = 0;
      const int code = m_lib.mpg123_read(m_handle, bytes + filled, wanted - filled, &done);
      filled += done;
      if (done > 0) emptySinceStart = false;
      if (code == MPG123_OK || code == MPG123_NEW_FORMAT) continue;
      if (code != MPG123_DONE) return filled > 0 ? static_cast<int32_t>(filled / frameBytes) : -1;
      if (!m_loop || emptySinceStart || m_lib.mpg123_seek(m_handle, 0, SEEK_SET) < 0) break;
      emptySinceStart = true;
    }
    return static_cast<int32_t>(filled / frameBytes);
  }

 private:
  const SMpg123Api& m_lib;
  mpg123_handle* m_handle;
  std::unique_ptr<platform::IFile> m_file;
  bool m_loop;
  int32_t m_rate = 0;
  int32_t m_channels = 0;
};

}  // namespace

std::unique_ptr<IAudioMusicDecoder> Audio_OpenMp3(const std::string& path, bool loop, std::string* error) {
  const SMpg123Api* api = Audio_Mpg123Api(error);
  if (api == nullptr) return nullptr;
  const SMpg123Api& lib = *api;
  std::unique_ptr<platform::IFile> file = File_OpenAt(path.c_str(), platform::FileMode::Read);
  if (file == nullptr) {
    *error = "cannot open the file";
    return nullptr;
  }
  int code = MPG123_OK;
  mpg123_handle* handle = lib.mpg123_new(nullptr, &code);
  if (handle == nullptr) {
    *error = lib.mpg123_plain_strerror(code);
    return nullptr;
  }
  // Every rate and channel count the file has, always as 16-bit samples; nothing printed.
  lib.mpg123_param2(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  lib.mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t count = 0;
  lib.mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i)
    lib.mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  lib.mpg123_replace_reader_handle(handle, ReadFile, SeekFile, nullptr);
  auto decoder = std::make_unique<CMp3Decoder>(lib, handle, std::move(file), loop);
  if (!decoder->Start(error)) return nullptr;
  return decoder;
}
