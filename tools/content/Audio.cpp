// Sounds made at build time: voice clips spoken by espeak-ng (run as a program), synthesized effects
// and music loops, stored as WAV images or encoded to Ogg Vorbis with fixed stream serials so that two
// builds write the same bytes. Spoken and encoded results are kept in the cache folder by content.
#include "tools/content/Audio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace content {

namespace {

constexpr int32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

uint64_t Hash64(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp";
  std::ofstream(temp, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::rename(temp.c_str(), path.c_str());
}

// The samples of a 16-bit PCM WAV image, resampled to kRate by nearest sample when it differs.
Pcm ReadWave(const std::vector<uint8_t>& w, const std::string& what) {
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(w[at] | w[at + 1] << 8 | w[at + 2] << 16 | w[at + 3] << 24);
  };
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(w[at] | w[at + 1] << 8); };
  if (w.size() < 12 || std::memcmp(w.data(), "RIFF", 4) != 0 || std::memcmp(w.data() + 8, "WAVE", 4) != 0) {
    throw ContentError(what, 0, "is no WAV file");
  }
  uint32_t rate = 0, channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= w.size();) {
    const uint32_t n = u32(at + 4);
    if (std::memcmp(w.data() + at, "fmt ", 4) == 0 && at + 24 <= w.size()) {
      channels = u16(at + 10), rate = u32(at + 12), bits = u16(at + 22);
    } else if (std::memcmp(w.data() + at, "data", 4) == 0) {
      if (bits != 16 || channels == 0 || rate == 0) throw ContentError(what, 0, "is not 16-bit PCM");
      // espeak-ng writes a streaming header whose data length may be 0 or too large: take what is there.
      const size_t end = (n == 0 || at + 8 + n > w.size()) ? w.size() : at + 8 + n;
      std::vector<int16_t> in;
      for (size_t p = at + 8; p + 2 * channels <= end; p += 2 * channels) {
        in.push_back(static_cast<int16_t>(u16(p)));
      }
      Pcm out;
      const size_t count = in.size() * kRate / rate;
      for (size_t i = 0; i < count; ++i) out.samples.push_back(in[i * rate / kRate]);
      return out;
    }
    at += 8 + n + (n & 1);
  }
  throw ContentError(what, 0, "has no sound data");
}

// Runs a program with its arguments (no shell); true when it exits with status 0.
bool RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A voice per speaker: espeak-ng's variant and pitch, from a small table and the name.
std::vector<std::string> VoiceArgs(const std::string& who) {
  static const char* kVariants[] = {"f2", "f3", "f4", "m3", "m7", "klatt4", "f5", "m2"};
  const uint64_t h = Hash64(who);
  return {"-v", std::string("en+") + kVariants[h % 8], "-p", std::to_string(35 + static_cast<int>(h / 8 % 40)), "-s",
          "150"};
}

}  // namespace

Pcm Speak(const std::string& who, const std::string& text, double minSeconds, const AudioOptions& options) {
  std::vector<std::string> args = {options.espeak};
  for (const std::string& a : VoiceArgs(who)) args.push_back(a);
  std::string key;
  for (const std::string& a : args) key += a + '\n';
  key += text;
  const std::string dir = options.cacheDir.empty() ? "/tmp" : options.cacheDir;
  const std::string wav =
      dir + "/voice-" + Hex(Hash64(key)) + (options.cacheDir.empty() ? "-" + std::to_string(getpid()) : "") + ".wav";
  std::vector<uint8_t> bytes;
  if (options.cacheDir.empty() || !ReadFile(wav, &bytes)) {
    args.push_back("-w");
    args.push_back(wav + ".part");
    args.push_back("--");
    args.push_back(text);
    if (!RunProgram(args) || !ReadFile(wav + ".part", &bytes)) {
      throw ContentError(options.espeak, 0, "cannot speak \"" + text + "\" (is espeak-ng installed?)");
    }
    std::rename((wav + ".part").c_str(), wav.c_str());
    if (options.cacheDir.empty()) std::remove(wav.c_str());
  }
  Pcm pcm = ReadWave(bytes, wav);
  // A short line still lasts as long as its text takes to appear.
  const size_t minimum = static_cast<size_t>(minSeconds * kRate);
  if (pcm.samples.size() < minimum) pcm.samples.resize(minimum, 0);
  return pcm;
}

Pcm Effect(const std::string& kind, const std::string& name) {
  Pcm pcm;
  const double seconds = kind == "fall" ? 1.2 : kind == "sting" ? 1.5 : kind == "step" ? 0.12 : 0.3;
  const size_t n = static_cast<size_t>(seconds * kRate);
  uint32_t noise = static_cast<uint32_t>(Hash64(name));
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate, u = static_cast<double>(i) / n;
    noise = noise * 1664525u + 1013904223u;
    const double white = static_cast<double>(noise >> 8) / (1 << 24) * 2.0 - 1.0;
    double v = 0.0;
    if (kind == "thud")
      v = std::sin(2 * kPi * (90 - 50 * u) * t) * std::exp(-8 * u) + white * 0.2 * std::exp(-30 * u);
    else if (kind == "step")
      v = white * std::exp(-25 * u) * 0.6;
    else if (kind == "fall")
      v = std::sin(2 * kPi * (600 - 450 * u) * t) * (1 - u) * 0.6;
    else
      v = (std::sin(2 * kPi * 220 * t) + std::sin(2 * kPi * 233 * t) + std::sin(2 * kPi * 311 * t)) / 3 *
          std::exp(-2 * u);
    pcm.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 26000)));
  }
  return pcm;
}

Pcm Music(const std::string& kind) {
  // Eight bars of a four-note arpeggio over a bass note, one chord a bar: a loop that ends where it
  // starts. Each piece has its own key, mode and tempo.
  struct Piece {
    double root, bpm;
    int chords[8];
    bool minor;
  };
  const Piece piece = kind == "town"    ? Piece{261.63, 112, {0, 5, 7, 0, 9, 5, 7, 0}, false}
                      : kind == "pasta" ? Piece{220.0, 92, {0, 3, 8, 7, 0, 3, 10, 7}, true}
                                        : Piece{196.0, 100, {0, 8, 3, 10, 0, 5, 8, 7}, true};
  const double beat = 60.0 / piece.bpm;
  const size_t perBar = static_cast<size_t>(4 * beat * kRate);
  Pcm pcm;
  for (int bar = 0; bar < 8; ++bar) {
    const double chordRoot = piece.root * std::pow(2.0, piece.chords[bar] / 12.0);
    const double third = std::pow(2.0, (piece.minor ? 3 : 4) / 12.0), fifth = std::pow(2.0, 7 / 12.0);
    const double notes[4] = {chordRoot, chordRoot * third, chordRoot * fifth, chordRoot * 2};
    for (size_t i = 0; i < perBar; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const int step = static_cast<int>(t / (beat / 2)) % 8;
      const double inNote = std::fmod(t, beat / 2) / (beat / 2);
      const double f = notes[step < 4 ? step : 7 - step];
      double v = std::sin(2 * kPi * f * t) * std::exp(-3 * inNote) * 0.35;
      v += std::sin(2 * kPi * chordRoot / 2 * t) * 0.2 * (1 - 0.5 * static_cast<double>(i) / perBar);
      pcm.samples.push_back(static_cast<int16_t>(std::lround(v * 30000)));
    }
  }
  return pcm;
}

std::vector<uint8_t> WaveImage(const Pcm& pcm) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const uint32_t bytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  out.reserve(44 + bytes);
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(36 + bytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(bytes);
  for (int16_t s : pcm.samples) u16(static_cast<uint16_t>(s));
  return out;
}

std::vector<uint8_t> EncodeVorbis(const Pcm& pcm, uint32_t serial, const AudioOptions& options) {
  std::string key(reinterpret_cast<const char*>(pcm.samples.data()), pcm.samples.size() * 2);
  key += std::to_string(serial);
  const std::string cached = options.cacheDir.empty() ? "" : options.cacheDir + "/ogg-" + Hex(Hash64(key)) + ".ogg";
  std::vector<uint8_t> out;
  if (!cached.empty() && ReadFile(cached, &out)) return out;

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) throw ContentError("(vorbis)", 0, "cannot set up the encoder");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  auto emit = [&](int (*take)(ogg_stream_state*, ogg_page*)) {
    while (take(&os, &page) != 0) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  emit(ogg_stream_flush);
  size_t at = 0;
  bool done = false;
  while (!done) {
    const size_t n = std::min<size_t>(1024, pcm.samples.size() - at);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = pcm.samples[at + i] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        emit(ogg_stream_pageout);
        if (op.e_o_s) done = true;
      }
    }
    if (n == 0 && !done) done = true;
  }
  emit(ogg_stream_flush);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (!cached.empty()) WriteFile(cached, out);
  return out;
}

}  // namespace content
