#include "runner/File/File_Record.h"

#include <algorithm>
#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/File/File_IO.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// A script's file is held whole in memory: far beyond anything a game keeps in one.
constexpr size_t kRecordFileLimit = size_t{1} << 30;
// The piece an appended file's old bytes are copied in: large enough for the disk, small beside memory.
constexpr size_t kAppendCopyPiece = size_t{1} << 20;

bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool RecordIsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

double File_TextToReal(const char* text, size_t length, size_t* used) {
  if (used != nullptr) *used = 0;
  if (text == nullptr) return 0.0;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < length && IsSpace(p[i])) ++i;
  const size_t start = i;
  if (i < length && (p[i] == '+' || p[i] == '-')) ++i;
  size_t digits = 0;
  while (i < length && RecordIsDigit(p[i])) ++i, ++digits;
  if (i < length && p[i] == '.') {
    size_t j = i + 1;
    size_t fraction = 0;
    while (j < length && RecordIsDigit(p[j])) ++j, ++fraction;
    // A lone '.' after digits belongs to the number ("1." is 1); with no digits at all it does not.
    if (digits + fraction > 0) i = j;
    digits += fraction;
  }
  if (digits == 0) return 0.0;
  if (i < length && (p[i] == 'e' || p[i] == 'E')) {
    size_t j = i + 1;
    if (j < length && (p[j] == '+' || p[j] == '-')) ++j;
    if (j < length && RecordIsDigit(p[j])) {
      while (j < length && RecordIsDigit(p[j])) ++j;
      i = j;
    }
  }
  const std::string number(text + start, i - start);
  double value = 0.0;
  if (!Base_ParseReal(number.c_str(), &value)) return 0.0;
  if (used != nullptr) *used = i;
  return value;
}

std::unique_ptr<FileRecord> FileRecord::Open(const std::string& path, const char* mode) {
  const std::string flags = mode != nullptr ? mode : "";
  const bool text = flags.find('t') != std::string::npos;
  const bool append = flags.find('a') != std::string::npos;
  const bool read = append || flags.find('r') != std::string::npos;
  const bool write = append || flags.find('w') != std::string::npos || flags.find('+') != std::string::npos;

  std::unique_ptr<FileRecord> record;
  if (read) {
    record.reset(new FileRecord());
    if (File_ReadWholeInto(path.c_str(), kRecordFileLimit, &record->m_bytes)) {
      const FileBytes& bytes = record->m_bytes;
      if (text && bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) record->m_position = 3;
      if (append) record->m_position = record->Size();
    } else if (!write || !File_WhyUnread(path.c_str(), kRecordFileLimit).empty()) {
      return nullptr;
    }
  }
  if (write) {
    if (record == nullptr) record.reset(new FileRecord());
    record->m_path = path;
    record->m_write = true;
  }
  if (record != nullptr) record->m_text = text;
  return record;
}

std::unique_ptr<FileRecord> FileRecord::Append(const std::string& existing, const std::string& path, std::string* why) {
  if (!existing.empty() && File_OpenAt(existing.c_str(), platform::FileMode::Read) == nullptr) {
    *why = File_WhyUnread(existing.c_str(), SIZE_MAX);
    if (!why->empty()) return nullptr;
  }
  std::unique_ptr<FileRecord> record(new FileRecord());
  record->m_base = existing;
  record->m_path = path;
  record->m_write = true;
  return record;
}

std::unique_ptr<FileRecord> FileRecord::FromText(const char* text) {
  std::unique_ptr<FileRecord> record(new FileRecord());
  if (text != nullptr) record->m_bytes.assign(text, text + std::strlen(text));
  return record;
}

bool FileRecord::Close() {
  if (!m_write || m_path.empty()) return true;
  m_write = false;
  if (m_base.empty()) return File_WriteWholeAt(m_path.c_str(), m_bytes.data(), m_bytes.size());
  if (m_base == m_path) {
    // Adding to the file itself: the old bytes are never touched, so a long log costs only its new text.
    const std::unique_ptr<platform::IFile> out = File_OpenAt(m_path.c_str(), platform::FileMode::Append);
    return out != nullptr && out->Write(m_bytes.data(), m_bytes.size()) && out->Flush(true);
  }
  return File_WriteStreamedAt(m_path.c_str(), [this](platform::IFile* out) {
    if (const std::unique_ptr<platform::IFile> in = File_OpenAt(m_base.c_str(), platform::FileMode::Read)) {
      std::vector<uint8_t> piece(kAppendCopyPiece);
      for (int64_t n; (n = in->Read(piece.data(), piece.size())) != 0;) {
        if (n < 0 || !out->Write(piece.data(), static_cast<size_t>(n))) return false;
      }
    } else if (!File_WhyUnread(m_base.c_str(), SIZE_MAX).empty()) {
      return false;  // there but unreadable now: the old file stays as it is
    }
    return out->Write(m_bytes.data(), m_bytes.size());
  });
}

int64_t FileRecord::Seek(int64_t offset, int32_t origin) {
  switch (origin) {
    case 0: m_position = std::max<int64_t>(offset, 0); break;
    case 1: m_position = std::max<int64_t>(m_position + offset, 0); break;
    case 2: m_position = Size() - std::min(std::max<int64_t>(offset, 0), Size()); break;
    default: break;
  }
  return m_position;
}

size_t FileRecord::Read(void* out, size_t size) {
  if (Eof() || m_position < 0) return 0;
  const size_t at = static_cast<size_t>(m_position);
  const size_t count = std::min(size, m_bytes.size() - at);
  if (count > 0) std::memcpy(out, m_bytes.data() + at, count);
  m_position += static_cast<int64_t>(count);
  return count;
}

void FileRecord::Write(const void* data, size_t size) {
  if (size == 0) return;
  const size_t at = static_cast<size_t>(std::max<int64_t>(m_position, 0));
  if (at + size > m_bytes.size()) m_bytes.resize(at + size, 0);
  std::memcpy(m_bytes.data() + at, data, size);
  m_position = static_cast<int64_t>(at + size);
}

size_t FileRecord::WriteText(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
    out += *p;
  }
  Write(out.data(), out.size());
  return out.size();
}

void FileRecord::Truncate() {
  m_bytes.clear();
  m_position = 0;
}
