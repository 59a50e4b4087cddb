#include "runner/File/File_TextReader.h"

#include <algorithm>
#include <cstring>

#include "runner/File/File_IO.h"
#include "runner/File/File_Record.h"

namespace {

// The most a long line's read asks for beyond what it needs: the window passes a read's limit by no more.
constexpr size_t kGrowthPiece = size_t{16} << 20;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool MayBeInNumber(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

}  // namespace

std::unique_ptr<FileTextReader> FileTextReader::Open(const std::string& path, bool foldLineEnds,
                                                     bool keepByteOrderMark) {
  std::unique_ptr<platform::IFile> file = File_OpenAt(path.c_str(), platform::FileMode::Read);
  if (file == nullptr) return nullptr;
  std::unique_ptr<FileTextReader> reader(new FileTextReader());
  reader->m_file = std::move(file);
  reader->m_fold = foldLineEnds;
  if (!keepByteOrderMark && reader->Have(3) && std::memcmp(reader->m_window.data(), "\xEF\xBB\xBF", 3) == 0)
    reader->m_at = 3;
  return reader;
}

std::unique_ptr<FileTextReader> FileTextReader::FromText(const char* text) {
  std::unique_ptr<FileTextReader> reader(new FileTextReader());
  if (text != nullptr) reader->m_window = text;
  return reader;
}

bool FileTextReader::Have(size_t count) {
  while (Unread() < count && m_file != nullptr) {
    // What was read goes before the window grows: it holds the unread bytes alone.
    if (m_at > 0) {
      m_window.erase(0, m_at);
      m_at = 0;
    }
    const size_t start = m_window.size();
    if (m_heldReturn) m_window += '\r';
    m_heldReturn = false;
    const size_t old = m_window.size();
    // A long line doubles what is asked each time (up to kGrowthPiece): few reads, and room grown once
    // per doubling. The room stays for the next long line until the file is closed.
    const size_t piece = std::max({kFileTextReadPiece, count - std::min(count, old), std::min(old, kGrowthPiece)});
    m_window.resize(old + piece);
    const int64_t got = m_file->Read(m_window.data() + old, piece);
    m_window.resize(old + static_cast<size_t>(std::max<int64_t>(got, 0)));
    if (got <= 0) {
      m_file.reset();
      break;
    }
    if (!m_fold) continue;
    size_t kept = start;
    for (size_t i = start; i < m_window.size(); ++i) {
      if (m_window[i] == '\r' && i + 1 < m_window.size() && m_window[i + 1] == '\n') continue;
      m_window[kept++] = m_window[i];
    }
    m_window.resize(kept);
    if (kept > start && m_window.back() == '\r') {
      m_window.pop_back();
      m_heldReturn = true;
    }
  }
  if (m_file == nullptr && m_heldReturn) {
    m_window += '\r';
    m_heldReturn = false;
  }
  return Unread() >= count;
}

bool FileTextReader::AtLineEnd() { return !Have(1) || At(0) == '\r' || At(0) == '\n'; }

int32_t FileTextReader::GetC() { return Have(1) ? static_cast<uint8_t>(m_window[m_at++]) : -1; }

size_t FileTextReader::ReadReal(double* out, size_t limit) {
  *out = 0.0;
  size_t n = 0;
  const auto more = [&] { return n < limit && (n < Unread() || Have(n + 1)); };
  while (more() && IsSpace(At(n))) ++n;
  while (more() && MayBeInNumber(At(n))) ++n;
  if (n >= limit) return 0;
  size_t used = 0;
  *out = File_TextToReal(m_window.data() + m_at, n, &used);
  m_at += used;
  return used;
}

std::string_view FileTextReader::TakeToLineEnd(size_t limit, bool* cut) {
  size_t n = 0;
  for (;;) {
    const size_t span = std::min(Unread(), limit);
    while (n < span && At(n) != '\r' && At(n) != '\n') ++n;
    if (n < span || n >= limit || !Have(n + 1)) break;
  }
  // Asked before the view is made: reading on may move the window.
  *cut = n >= limit && Have(n + 1) && At(n) != '\r' && At(n) != '\n';
  const std::string_view part(m_window.data() + m_at, n);
  m_at += n;
  return part;
}

std::string_view FileTextReader::TakeLine(size_t limit, bool* cut) {
  size_t n = 0;
  for (;;) {
    const size_t span = std::min(Unread(), limit);
    const void* newline = span > n ? std::memchr(m_window.data() + m_at + n, '\n', span - n) : nullptr;
    if (newline != nullptr) {
      n = static_cast<size_t>(static_cast<const char*>(newline) - (m_window.data() + m_at)) + 1;
      break;
    }
    n = span;
    if (n >= limit || !Have(n + 1)) break;
  }
  // Asked before the view is made: reading on may move the window.
  *cut = n >= limit && m_window[m_at + n - 1] != '\n' && Have(n + 1);
  const std::string_view part(m_window.data() + m_at, n);
  m_at += n;
  return part;
}
