// Feeds arbitrary bytes from a peer to the packet assembler, as one read burst and split in two at a
// point the input picks. A framed stream must give the same messages however the bytes were split;
// the messages never hold more bytes than arrived; a datagram's message lies inside the datagram.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/Network/Network_Packet.h"
#include "runner/Network/Network_Testing.h"

namespace {

std::vector<std::string> Run(bool framed, int64_t cap, const uint8_t* data, size_t size, size_t split, bool* refused) {
  NetPacketAssembler a;
  a.SetFramed(framed);
  a.SetCap(cap);
  std::vector<std::string> out;
  auto deliver = [&](const uint8_t* b, size_t n) { out.emplace_back(reinterpret_cast<const char*>(b), n); };
  *refused = !a.Feed(data, split, deliver) || !a.Feed(data + split, size - split, deliver);
  return out;
}

// True when the bytes are whole packets, the last perhaps cut short: only such a stream is the same
// however it is split (anything else is passed on as it came, one read at a time).
bool OnlyPackets(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (size - at >= 12) {
    if (!Network_IsPacketHeader(data + at, size - at)) return false;
    const uint64_t length = uint64_t{data[at + 8]} | uint64_t{data[at + 9]} << 8 | uint64_t{data[at + 10]} << 16 |
                            uint64_t{data[at + 11]} << 24;
    if (length + 12 > size - at) return true;
    at += 12 + length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool framed = (data[0] & 1) != 0;
  const int64_t cap = 12 + (data[0] >> 1) * 16;
  const size_t split = size > 2 ? data[1] % (size - 1) : 0;
  data += 2;
  size -= 2;
  bool refusedWhole = false;
  bool refusedSplit = false;
  const std::vector<std::string> whole = Run(framed, cap, data, size, 0, &refusedWhole);
  const std::vector<std::string> parts = Run(framed, cap, data, size, std::min(split, size), &refusedSplit);
  size_t total = 0;
  for (const std::string& m : parts) total += m.size();
  if (total > size) std::abort();
  if (framed && OnlyPackets(data, size) && refusedWhole != refusedSplit) std::abort();
  if (framed && OnlyPackets(data, size) && !refusedWhole && whole != parts) std::abort();

  const uint8_t* message = nullptr;
  size_t length = 0;
  Network_DatagramMessage(data, size, &message, &length);
  if (message < data || message + length > data + size) std::abort();
  return 0;
}
