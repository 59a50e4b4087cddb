// Feeds arbitrary text as a response's header block. Every pair must come from one line of it: its
// name and value free of CR and LF, joined by ": " as they stood; no name twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "runner/Network/Network_Http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::set<std::string> names;
  for (const auto& [name, value] : Http_ParseResponseHeaders(text.data(), text.size())) {
    if (name.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      std::abort();
    }
    if (!names.insert(name).second) std::abort();
    if (text.find(name + ": " + value) == std::string::npos) std::abort();
  }
  return 0;
}
