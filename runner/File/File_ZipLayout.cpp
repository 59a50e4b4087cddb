#include "runner/File/File_ZipLayout.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kLocator64Signature = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kLocator64Size = 20;
constexpr size_t kEnd64Size = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kZip64ExtraId = 0x0001;

// Little-endian fields at an offset of a bounded byte range; every read is checked by the caller's
// `Has` first.
class Bytes {
 public:
  Bytes(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}
  bool Has(uint64_t at, uint64_t length) const { return at <= m_size && length <= m_size - at; }
  uint64_t Word(uint64_t at, int bytes) const {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | m_data[at + static_cast<uint64_t>(i)];
    return v;
  }
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(Word(at, 2)); }
  uint32_t U32(uint64_t at) const { return static_cast<uint32_t>(Word(at, 4)); }
  uint64_t U64(uint64_t at) const { return Word(at, 8); }
  const uint8_t* At(uint64_t at) const { return m_data + at; }
  uint64_t size() const { return m_size; }

 private:
  const uint8_t* m_data;
  uint64_t m_size;
};

struct Directory {
  uint64_t entries = 0, offset = 0, size = 0;
  uint64_t limit = 0;  // where the directory must end: the first end-of-directory record
};

// The last end-of-directory record: the one whose comment reaches the end of the bytes.
bool FindDirectory(const Bytes& b, Directory* out) {
  if (b.size() < kEndSize) return false;
  const uint64_t lowest = b.size() - kEndSize > 0xffff ? b.size() - kEndSize - 0xffff : 0;
  for (uint64_t at = b.size() - kEndSize;; --at) {
    if (b.U32(at) == kEndSignature && at + kEndSize + b.U16(at + 20) == b.size()) {
      out->entries = b.U16(at + 10);
      out->size = b.U32(at + 12);
      out->offset = b.U32(at + 16);
      out->limit = at;
      if (at >= kLocator64Size && b.U32(at - kLocator64Size) == kLocator64Signature) {
        const uint64_t end64 = b.U64(at - kLocator64Size + 8);
        if (end64 > at - kLocator64Size || at - kLocator64Size - end64 < kEnd64Size ||
            b.U32(end64) != kEnd64Signature) {
          return false;
        }
        out->entries = b.U64(end64 + 32);
        out->size = b.U64(end64 + 40);
        out->offset = b.U64(end64 + 48);
        out->limit = end64;
      }
      return out->offset <= out->limit && out->size <= out->limit - out->offset;
    }
    if (at == lowest) return false;
  }
}

// The 64-bit values that stand in for fields saturated at 0xffffffff, in their fixed order.
bool ReadZip64Extra(const Bytes& b, uint64_t extra, uint64_t length, uint64_t* size, uint64_t* compressed,
                    uint64_t* offset) {
  uint64_t* const wanted[3] = {size, compressed, offset};
  for (uint64_t at = extra; at + 4 <= extra + length;) {
    const uint16_t id = b.U16(at);
    const uint64_t fieldLength = b.U16(at + 2);
    const uint64_t field = at + 4;
    if (field + fieldLength > extra + length) return false;
    if (id == kZip64ExtraId) {
      uint64_t next = field;
      for (uint64_t* value : wanted) {
        if (*value != 0xffffffff) continue;
        if (next + 8 > field + fieldLength) return false;
        *value = b.U64(next);
        next += 8;
      }
      return true;
    }
    at = field + fieldLength;
  }
  return *size != 0xffffffff && *compressed != 0xffffffff && *offset != 0xffffffff;
}

}  // namespace

EZipLayout File_ZipReadLayout(const uint8_t* data, size_t size, uint64_t maxEntries,
                              std::vector<SZipEntryLayout>* out) {
  out->clear();
  const Bytes b(data, size);
  Directory dir;
  if (data == nullptr || !FindDirectory(b, &dir)) return EZipLayout::NotWalkable;
  if (dir.entries > maxEntries) return EZipLayout::TooManyEntries;
  // Every directory record takes at least its fixed part: a count beyond that is a lie.
  if (dir.entries > dir.size / kCentralSize) return EZipLayout::NotWalkable;
  out->reserve(static_cast<size_t>(dir.entries));
  const uint64_t dirEnd = dir.offset + dir.size;
  uint64_t at = dir.offset;
  for (uint64_t i = 0; i < dir.entries; ++i) {
    if (at + kCentralSize > dirEnd || b.U32(at) != kCentralSignature) return EZipLayout::NotWalkable;
    SZipEntryLayout e;
    e.compressedSize = b.U32(at + 20);
    e.size = b.U32(at + 24);
    e.start = b.U32(at + 42);
    const uint64_t nameLength = b.U16(at + 28), extraLength = b.U16(at + 30), commentLength = b.U16(at + 32);
    const uint64_t next = at + kCentralSize + nameLength + extraLength + commentLength;
    if (next > dirEnd) return EZipLayout::NotWalkable;
    e.name.assign(reinterpret_cast<const char*>(b.At(at + kCentralSize)), nameLength);
    if (!ReadZip64Extra(b, at + kCentralSize + nameLength, extraLength, &e.size, &e.compressedSize, &e.start)) {
      return EZipLayout::NotWalkable;
    }
    // The data follows the local header, whose own name and extra lengths say where.
    if (!b.Has(e.start, kLocalSize) || b.U32(e.start) != kLocalSignature) return EZipLayout::NotWalkable;
    const uint64_t dataAt = e.start + kLocalSize + b.U16(e.start + 26) + b.U16(e.start + 28);
    if (!b.Has(dataAt, e.compressedSize)) return EZipLayout::NotWalkable;
    e.end = dataAt + e.compressedSize;
    out->push_back(std::move(e));
    at = next;
  }
  // The directory counts as one more span: no entry may reach into it either.
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  spans.reserve(out->size() + 1);
  for (const SZipEntryLayout& e : *out) spans.emplace_back(e.start, e.end);
  spans.emplace_back(dir.offset, dirEnd);
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return EZipLayout::Overlapping;
  }
  return EZipLayout::Ok;
}
