// A text file of the scripts read from the front, as the text built-ins read it: the file is read in
// pieces as the reads reach them, so only the part being read is ever in memory and a file of any size
// opens at once. Paths given here are already resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

// What one read of the file asks for: small beside memory, large beside a line.
inline constexpr size_t kFileTextReadPiece = size_t{64} << 10;

class FileTextReader {
 public:
  // The regular file at `path`, from after a UTF-8 byte-order mark unless `keepByteOrderMark` (as a
  // C-library stream reads it); with `foldLineEnds` "\r\n" reads as "\n", as a stream opened in text
  // mode does. Null when it cannot be opened for reading.
  static std::unique_ptr<FileTextReader> Open(const std::string& path, bool foldLineEnds,
                                              bool keepByteOrderMark = false);
  // A copy of `text`'s bytes as they are (a byte-order mark stays); null reads as empty.
  static std::unique_ptr<FileTextReader> FromText(const char* text);

  // True once every byte has been read (a read error ends the text there too).
  bool Eof() { return !Have(1); }
  // At the end, or at a '\r' or '\n'; consumes nothing.
  bool AtLineEnd();
  // The next byte (0..255); -1 at the end.
  int32_t GetC();
  // Skips white space, then reads the longest decimal number there (as File_TextToReal does); the count
  // of bytes used, 0 (nothing consumed, `*out` 0) when no number stands there. White space and a number
  // together longer than `limit` bytes count as no number.
  size_t ReadReal(double* out, size_t limit);
  // The bytes up to the first '\r' or '\n' (left unread) or the end, at most `limit` of them, which are
  // then read; `*cut` when the limit stopped them short of the line's end. The view lasts until the
  // next call.
  std::string_view TakeToLineEnd(size_t limit, bool* cut);
  // The bytes through the first '\n' (read with them) or to the end, at most `limit` of them, which are
  // then read; `*cut` when the limit stopped them short of the line's end. The view lasts until the next
  // call.
  std::string_view TakeLine(size_t limit, bool* cut);

 private:
  FileTextReader() = default;
  // At least `count` unread bytes in the window, unless the text ends first; false when there are fewer.
  bool Have(size_t count);
  size_t Unread() const { return m_window.size() - m_at; }
  char At(size_t offset) const { return m_window[m_at + offset]; }

  std::unique_ptr<platform::IFile> m_file;  // null once read to its end, and for a text
  std::string m_window;                     // bytes read from the file; the unread ones from m_at
  size_t m_at = 0;
  bool m_fold = false;
  bool m_heldReturn = false;  // a '\r' that ended a piece, held until the next shows whether '\n' follows
};
