// One open binary file of the scripts, or a text file being written: the whole file held in memory,
// read and written there, and saved as the whole file when it is closed (only when it was opened for
// writing); a file appended to is the one exception, its old bytes never held. Text files being read
// are FileTextReader's. Paths given here are already resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/File/File_IO.h"

class FileRecord {
 public:
  // Opens `path` with a C-library-like mode text: 't' text, 'r' read, 'w' or '+' write, 'a' append
  // (write, read, position at the end). A read loads the whole file; a text read starts after a UTF-8
  // byte-order mark. Null when reading found no file and writing was not asked for, and whenever a
  // file is there that could not be read (one over 1 GiB, say): saved, an empty record would replace it.
  static std::unique_ptr<FileRecord> Open(const std::string& path, const char* mode);
  // A record for writing whose bytes are added after those of the file `existing` (empty, or a file no
  // longer there: none) and saved with them to `path` on close, the old bytes copied then in pieces
  // and never held whole. Size and position count the added bytes alone. Null, with the reason in
  // `*why`, when `existing` is there but cannot be opened for reading.
  static std::unique_ptr<FileRecord> Append(const std::string& existing, const std::string& path, std::string* why);
  // A record reading a copy of `text`'s bytes as they are; never saved.
  static std::unique_ptr<FileRecord> FromText(const char* text);

  // Saves the bytes as the whole file when the record was opened for writing; false when that fails.
  // Afterwards the record is spent: nothing more is saved.
  bool Close();

  int64_t Tell() const { return m_position; }
  int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
  // Origin 0 from the start (a negative offset counts as 0), 1 relative (stopping at 0), 2 back from
  // the end (the offset kept within 0..size); any other origin leaves the position. The position.
  int64_t Seek(int64_t offset, int32_t origin);
  bool Eof() const { return m_position >= Size(); }
  // Copies up to `size` bytes from the position and advances; the count copied.
  size_t Read(void* out, size_t size);
  // Writes the bytes at the position, growing the file (zero bytes fill a gap); advances.
  void Write(const void* data, size_t size);
  // Writes the text with each '\n' that does not follow a '\r' written as "\r\n"; the bytes written.
  size_t WriteText(const char* text);
  // Empties the file and moves to its start.
  void Truncate();
  // From now on the bytes are saved to `path` on close (a file read elsewhere, kept in the save area).
  void SaveTo(const std::string& path) {
    m_path = path;
    m_write = true;
  }

  bool Writes() const { return m_write; }
  const std::string& Path() const { return m_path; }

 private:
  FileBytes m_bytes;
  int64_t m_position = 0;
  bool m_text = false;
  bool m_write = false;
  std::string m_path;  // where the bytes are saved; only for records opened for writing
  std::string m_base;  // the file an appending record's bytes follow when saved; empty: none
};

// The C library's text-to-double of a text's start (atof), under the runner's number rules: the
// longest decimal prefix after white space, 0 when there is none. `*used` gets the bytes used.
double File_TextToReal(const char* text, size_t length, size_t* used = nullptr);
