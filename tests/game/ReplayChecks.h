// What a replay watches besides the game's state: error reports on the consoles, web requests (every
// HTTP transfer is sent through a proxy on loopback that counts them), and frames kept as PNG files
// compared with ImageMagick's `compare`.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <png.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/GameData/GameData_Format.h"
#include "tools/gamedata/Writer.h"

namespace replay {

// ---- Error reports -------------------------------------------------------------------------------

// The first console line from `*from` on that reports an error (it names one, as "Error attempting to
// draw sprite" and "OpenAL error" do); `*from` moves past the whole lines read. Start-up's line about
// making the error dialog is no report.
inline std::string FirstErrorLine(const std::string& text, size_t* from) {
  while (*from < text.size()) {
    const size_t end = text.find('\n', *from);
    if (end == std::string::npos) break;
    std::string line = text.substr(*from, end - *from);
    *from = end + 1;
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("error") != std::string::npos && line != "Create Error Form") return line;
  }
  return "";
}

// ---- Web requests --------------------------------------------------------------------------------

// A proxy on loopback that every HTTP and HTTPS transfer of the process is sent to while it lives (the
// transfer library reads the proxy from the environment): it counts the connections, keeps the first
// request line and answers nothing.
class RequestWatch {
 public:
  RequestWatch() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    const std::string proxy = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
      setenv(name, proxy.c_str(), 1);
    }
    for (const char* name : {"no_proxy", "NO_PROXY"}) unsetenv(name);
    m_thread = std::thread([this] { Serve(); });
  }
  ~RequestWatch() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) unsetenv(name);
  }
  RequestWatch(const RequestWatch&) = delete;
  RequestWatch& operator=(const RequestWatch&) = delete;

  bool Listening() const { return m_thread.joinable(); }
  int Count() const { return m_count; }
  std::string First() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_first;
  }

 private:
  void Serve() {
    while (!m_stop) {
      pollfd p{m_listener, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int client = accept(m_listener, nullptr, nullptr);
      if (client < 0) continue;
      // The request line, as far as it comes within a moment.
      std::string line;
      char buffer[512];
      pollfd c{client, POLLIN, 0};
      if (poll(&c, 1, 500) > 0) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n > 0) line.assign(buffer, static_cast<size_t>(n));
      }
      line = line.substr(0, line.find('\r'));
      close(client);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_first.empty()) m_first = line.empty() ? "(a connection without a request line)" : line;
      }
      ++m_count;
    }
  }
  int m_listener = -1;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_count{0};
  std::mutex m_mutex;
  std::string m_first;
};

// ---- Frames --------------------------------------------------------------------------------------

// Writes B, G, R, A rows (top first) as an RGB PNG file; the frame's alpha is not part of the picture.
inline bool WritePng(const std::string& path, const std::vector<uint8_t>& bgra, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    bgr[i * 3] = bgra[i * 4];
    bgr[i * 3 + 1] = bgra[i * 4 + 1];
    bgr[i * 3 + 2] = bgra[i * 4 + 2];
  }
  return png_image_write_to_file(&image, path.c_str(), 0, bgr.data(), 0, nullptr) != 0;
}

// ImageMagick's count of the pixels that differ by more than `fuzzPercent` in some channel between
// two pictures of one size, the difference drawn into `diff`; -1 (and `error`) when compare failed.
inline long ComparePixels(const std::string& expected, const std::string& got, const std::string& diff,
                          double fuzzPercent, std::string* error) {
  char fuzz[32];
  std::snprintf(fuzz, sizeof fuzz, "%g%%", fuzzPercent);
  const std::string command =
      "compare -metric AE -fuzz " + std::string(fuzz) + " '" + expected + "' '" + got + "' '" + diff + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *error = "compare could not be started";
    return -1;
  }
  std::string out;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  // 0: alike, 1: different; anything else is compare's own failure (a missing file, sizes differ).
  char* end = nullptr;
  const double count = std::strtod(out.c_str(), &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || end == out.c_str()) {
    *error = "compare: " + out;
    return -1;
  }
  return static_cast<long>(count);
}

// ---- A damaged copy of the game --------------------------------------------------------------------

// Paints background `index`'s picture on its texture page one colour (R, G, B, A bytes) in a copy of a
// built data file. The page is decoded, painted and encoded again into the place of the old one, which
// the new one must fit (the rest is left as zero bytes after its end): the file's layout is unchanged.
inline bool RecolourBackground(std::vector<uint8_t>* file, int32_t index, const uint8_t rgba[4], std::string* error) {
  auto u32 = [&](uint64_t at) {
    uint32_t v = 0;
    if (at + 4 <= file->size()) std::memcpy(&v, file->data() + at, 4);
    return v;
  };
  uint32_t bgnd = 0, bgndLength = 0, txtr = 0, txtrLength = 0;
  if (!gamedata::FindChunk(*file, gamedata::kTagBGND, &bgnd, &bgndLength) ||
      !gamedata::FindChunk(*file, gamedata::kTagTXTR, &txtr, &txtrLength)) {
    *error = "no BGND or TXTR chunk";
    return false;
  }
  if (index < 0 || static_cast<uint32_t>(index) >= u32(bgnd)) {
    *error = "no background " + std::to_string(index);
    return false;
  }
  // The record: name, three flags, then its texture page entry (eleven 16-bit fields, the page last).
  const uint32_t entry = u32(u32(bgnd + 4ull + 4ull * index) + 16);
  int16_t e[11] = {};
  if (entry == 0 || entry + sizeof e > file->size()) {
    *error = "background " + std::to_string(index) + " has no entry";
    return false;
  }
  std::memcpy(e, file->data() + entry, sizeof e);
  const uint32_t pages = u32(txtr), page = static_cast<uint32_t>(e[10]);
  if (page >= pages) {
    *error = "no page " + std::to_string(page);
    return false;
  }
  // A page's image runs to the next page's, or to the chunk's end.
  const uint32_t start = u32(u32(txtr + 4ull + 4ull * page) + 4);
  uint32_t end = txtr + txtrLength;
  for (uint32_t i = 0; i < pages; ++i) {
    const uint32_t other = u32(u32(txtr + 4ull + 4ull * i) + 4);
    if (other > start && other < end) end = other;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file->data() + start, end - start)) {
    *error = "page " + std::to_string(page) + " is no PNG";
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    *error = "page " + std::to_string(page) + " does not decode";
    return false;
  }
  for (int y = e[1]; y < e[1] + e[3] && y < static_cast<int>(image.height); ++y) {
    for (int x = e[0]; x < e[0] + e[2] && x < static_cast<int>(image.width); ++x) {
      std::memcpy(&pixels[(static_cast<size_t>(y) * image.width + x) * 4], rgba, 4);
    }
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr) || size > end - start) {
    *error = "the painted page does not fit in the old one's place";
    return false;
  }
  std::fill(file->begin() + start, file->begin() + end, 0);
  if (!png_image_write_to_memory(&image, file->data() + start, &size, 0, pixels.data(), 0, nullptr)) {
    *error = "the painted page does not encode";
    return false;
  }
  return true;
}

}  // namespace replay
