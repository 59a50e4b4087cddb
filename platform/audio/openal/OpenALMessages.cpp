#include "platform/audio/openal/OpenALMessages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

#include "platform/SharedLibrary.h"

namespace platform::audio {
namespace {

// ALSA's handler type (alsa/error.h), declared here so that building needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
struct AlsaApi {
  int (*snd_lib_error_set_handler)(AlsaErrorHandler handler);
  const char* (*snd_strerror)(int err);
};
AlsaApi g_alsa{};
const LibrarySymbol kAlsaSymbols[] = {
    SHARED_LIBRARY_SYMBOL(g_alsa, "", snd_lib_error_set_handler),
    SHARED_LIBRARY_SYMBOL(g_alsa, "", snd_strerror),
};
constinit SharedLibrary g_asound("libasound.so.2", kAlsaSymbols, std::size(kAlsaSymbols));

// A library that says a lot (an ALSA error on every lost buffer) must not grow the log without end.
constexpr size_t kKeptLines = 64;

struct Kept {
  std::mutex lock;
  std::vector<std::string> alsa;
  size_t dropped = 0;
  int logFile = -1;  // OpenAL Soft's log, read from `logRead` on
  off_t logRead = 0;
  std::string partial;  // a line OpenAL Soft has not finished yet
};
Kept& State() {
  static Kept kept;
  return kept;
}

void AddLine(std::vector<std::string>& lines, size_t& dropped, std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) return;
  if (lines.size() < kKeptLines) {
    lines.push_back(std::move(line));
  } else {
    ++dropped;
  }
}

// As ALSA's own handler words it, less its "ALSA lib " prefix: "file:line:(function) text: error".
void AlsaSays(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char whole[768];
  std::snprintf(whole, sizeof whole, "ALSA %s:%d:(%s) %s%s%s", file != nullptr ? file : "?", line,
                function != nullptr ? function : "?", text, err != 0 ? ": " : "",
                err != 0 && g_alsa.snd_strerror != nullptr ? g_alsa.snd_strerror(err) : "");
  Kept& k = State();
  const std::lock_guard<std::mutex> hold(k.lock);
  AddLine(k.alsa, k.dropped, whole);
}

}  // namespace

void OpenAL_KeepLibraryMessages() {
  Kept& k = State();
  const std::lock_guard<std::mutex> hold(k.lock);
  if (k.logFile >= 0) return;
  // The environment passes to the programs this one starts. Named by this process's id, the file is
  // this process's own in theirs too (never a file of theirs at the same number), and a Corvalen
  // program started from here knows the name for its parent's by kOwnLog, and makes its own.
  static constexpr const char* kOwnLog = "CORVALEN_OPENAL_LOG";
  const char* chosen = std::getenv("ALSOFT_LOGFILE");
  const char* parents = std::getenv(kOwnLog);
  const bool users = chosen != nullptr && *chosen != '\0' && (parents == nullptr || std::strcmp(chosen, parents) != 0);
  if (!users) {
    // A file in memory that OpenAL Soft opens by its /proc name and writes its lines to.
    const int file = memfd_create("openal-log", MFD_CLOEXEC);
    if (file >= 0) {
      const std::string name = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(file);
      setenv("ALSOFT_LOGFILE", name.c_str(), 1);
      setenv(kOwnLog, name.c_str(), 1);
      k.logFile = file;
    }
  }
  // ALSA is opened here, before OpenAL Soft opens it by the same name, so the handler is in place for
  // its first word; a machine without ALSA has nothing to say.
  if (g_asound.Ready()) g_alsa.snd_lib_error_set_handler(AlsaSays);
}

std::vector<std::string> OpenAL_TakeLibraryMessages() {
  Kept& k = State();
  const std::lock_guard<std::mutex> hold(k.lock);
  std::vector<std::string> lines;
  lines.swap(k.alsa);
  size_t dropped = std::exchange(k.dropped, 0);
  if (k.logFile >= 0) {
    // OpenAL Soft's log is a buffered stdio stream it does not flush: every stream is flushed here.
    std::fflush(nullptr);
    char block[4096];
    ssize_t got = 0;
    while ((got = pread(k.logFile, block, sizeof block, k.logRead)) > 0) {
      k.logRead += got;
      k.partial.append(block, static_cast<size_t>(got));
    }
    size_t start = 0;
    for (size_t end = k.partial.find('\n'); end != std::string::npos; end = k.partial.find('\n', start)) {
      AddLine(lines, dropped, k.partial.substr(start, end - start));
      start = end + 1;
    }
    k.partial.erase(0, start);
  }
  if (dropped > 0) lines.push_back("(" + std::to_string(dropped) + " more lines not kept)");
  return lines;
}

}  // namespace platform::audio
