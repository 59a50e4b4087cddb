#include "runner/File/File_Slots.h"

#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_State.h"

namespace {

constexpr size_t kSingleLineLimit = 1024;

void Report(const char* message) { Core_ReportError(message, false); }

bool InSlotRange(int32_t slot) { return slot >= 1 && slot < kFileSlotCount; }

// The first free slot 1..31, or 0 after the report.
template <typename Slots, typename IsFree>
int32_t FreeSlot(Slots& slots, IsFree isFree) {
  for (int32_t i = 1; i < kFileSlotCount; ++i) {
    if (isFree(slots[i])) return i;
  }
  Report("Cannot open another file (maximum exceeded).");
  return 0;
}

SFileBinarySlot* OpenBinary(int32_t slot) {
  if (!InSlotRange(slot)) return nullptr;
  SFileBinarySlot& s = File_State().binarySlots[slot];
  return s.open && s.record != nullptr ? &s : nullptr;
}

SFileBinarySlot* BinaryOrReport(int32_t slot) {
  SFileBinarySlot* s = OpenBinary(slot);
  if (s == nullptr) Report("File is not opened.");
  return s;
}

void CloseRecord(std::unique_ptr<FileRecord>& record) {
  if (record == nullptr) return;
  if (!record->Close()) DebugConsole.Output("ERROR!!! :: Failed to save file: %s\n", record->Path().c_str());
  record.reset();
}

FileRecord* TextReading(int32_t slot) {
  SFileTextSlot* s = InSlotRange(slot) ? &File_State().textSlots[slot] : nullptr;
  if (s == nullptr || s->state != 1 || s->record == nullptr) {
    Report("File is not opened for reading.");
    return nullptr;
  }
  return s->record.get();
}

FileRecord* TextWriting(int32_t slot) {
  SFileTextSlot* s = InSlotRange(slot) ? &File_State().textSlots[slot] : nullptr;
  if (s == nullptr || s->state != 2 || s->record == nullptr) {
    Report("File not opened for writing.");
    return nullptr;
  }
  return s->record.get();
}

// Reads to the line end, which stays unread.
std::string ReadToLineEnd(FileRecord* record) {
  std::string out;
  while (!record->AtLineEnd()) out += static_cast<char>(record->GetC());
  return out;
}

// Reads through the next '\n' (kept), at most `limit` bytes; `*atEnd` when the end stopped it.
std::string ReadThroughNewline(FileRecord* record, size_t limit, bool* atEnd) {
  std::string out;
  *atEnd = false;
  while (out.size() < limit) {
    if (record->Eof()) {
      *atEnd = true;
      break;
    }
    const char c = static_cast<char>(record->GetC());
    out += c;
    if (c == '\n') break;
  }
  return out;
}

SFileTextSlot& SlotsSingle() { return File_State().textSlots[0]; }

FileRecord* SingleIn(int32_t state, const char* message) {
  SFileTextSlot& s = SlotsSingle();
  if (s.state != state || s.record == nullptr) {
    Report(message);
    return nullptr;
  }
  return s.record.get();
}

// The single file is a C-library stream on the name as passed ("w+" empties or makes it at once, "a+"
// makes it when missing; neither makes folders): no save-area rule applies to it.
void SingleOpenForWriting(const char* name, const char* nullMessage, bool append) {
  if (name == nullptr) {
    Report(nullMessage);
    return;
  }
  File_SingleClose();
  std::unique_ptr<FileRecord> record;
  if (append && File_ExistsAt(name)) {
    record = FileRecord::Open(name, "rb");
    if (record == nullptr) return;  // there but unreadable: saving the appended text would replace it
    record->Seek(0, 2);
  } else {
    if (!File_WriteWholeAt(name, "", 0, false)) return;
    record = FileRecord::Open(name, "w");
  }
  record->SaveTo(name);
  SFileTextSlot& s = SlotsSingle();
  s.name = name;
  s.record = std::move(record);
  s.state = 2;
  File_State().singleFileAtEnd = false;
}

}  // namespace

bool File_FindExisting(const char* name, std::string* path, size_t limit) {
  if (File_ResolveSave(name, path, limit) && File_ExistsAt(path->c_str())) return true;
  if (File_ResolveBundle(name, path, limit) && File_ExistsAt(path->c_str())) return true;
  path->clear();
  return false;
}

// ---- Binary files ----------------------------------------------------------------------------------

int32_t File_BinOpen(const char* name, int32_t mode) {
  SFileState& f = File_State();
  const int32_t slot = FreeSlot(f.binarySlots, [](const SFileBinarySlot& s) { return !s.open; });
  if (slot == 0) return -1;
  SFileBinarySlot& s = f.binarySlots[slot];
  CloseRecord(s.record);
  s.name.clear();

  std::string existing;
  const bool found = File_FindExisting(name, &existing, kFileShortPathLimit);
  std::unique_ptr<FileRecord> record;
  std::string path;
  if (mode == 0) {
    path = existing;
    if (found) record = FileRecord::Open(existing, "rb");
  } else if (File_ResolveSave(name, &path, kFileShortPathLimit) && File_EnsureFolders(path)) {
    // A file read from the bundle is written back to the save area only.
    record = mode == 1 || !found ? FileRecord::Open(path, "wb") : FileRecord::Open(existing, "rb");
    if (record != nullptr) record->SaveTo(path);
  }
  if (record == nullptr) {
    DebugConsole.Output("Error opening binary file %s\n", name != nullptr ? name : "");
    return -1;
  }
  s.open = true;
  s.mode = mode;
  s.name = path;
  s.record = std::move(record);
  return slot;
}

void File_BinRewrite(int32_t slot) {
  SFileBinarySlot* s = OpenBinary(slot);
  if (s == nullptr) {
    Report("Trying to rewrite unopened file.");
    return;
  }
  // A file opened only for reading was never meant to be saved as it stands.
  CloseRecord(s->record);
  // A file read from the bundle is rewritten in the save area.
  std::string path;
  if (File_ResolveSave(s->name.c_str(), &path, kFileShortPathLimit) && File_EnsureFolders(path)) {
    s->record = FileRecord::Open(path, "wb+");
    s->name = path;
  } else {
    s->record = FileRecord::FromText("");
  }
  s->mode = 1;
}

void File_BinClose(int32_t slot) {
  SFileBinarySlot* s = OpenBinary(slot);
  if (s == nullptr) {
    Report("Trying to close unopened file.");
    return;
  }
  CloseRecord(s->record);
  s->name.clear();
  s->open = false;
}

int64_t File_BinPosition(int32_t slot) {
  const SFileBinarySlot* s = BinaryOrReport(slot);
  return s != nullptr ? s->record->Tell() : 0;
}

int64_t File_BinSize(int32_t slot) {
  const SFileBinarySlot* s = BinaryOrReport(slot);
  return s != nullptr ? s->record->Size() : 0;
}

void File_BinSeek(int32_t slot, int64_t position) {
  if (SFileBinarySlot* s = BinaryOrReport(slot)) s->record->Seek(position, 0);
}

int32_t File_BinReadByte(int32_t slot) {
  SFileBinarySlot* s = BinaryOrReport(slot);
  if (s == nullptr) return 0;
  if (s->mode == 0 || s->mode == 2) {
    uint8_t byte = 0;
    if (s->record->Read(&byte, 1) == 1) return byte;
    Report("Error reading byte.");
  } else if (s->mode == 1) {
    Report("Error reading byte.");
  }
  return 0;
}

void File_BinWriteByte(int32_t slot, int32_t value) {
  SFileBinarySlot* s = BinaryOrReport(slot);
  if (s == nullptr || (s->mode != 1 && s->mode != 2)) return;
  const uint8_t byte = static_cast<uint8_t>(value);
  s->record->Write(&byte, 1);
}

// ---- Text files ------------------------------------------------------------------------------------

namespace {

// The first free text slot, its stale name dropped; 0 after the report.
int32_t FreeTextSlot() {
  SFileState& f = File_State();
  const int32_t slot = FreeSlot(f.textSlots, [](const SFileTextSlot& s) { return s.state == 0; });
  if (slot != 0) f.textSlots[slot].name.clear();
  return slot;
}

int32_t TakeText(int32_t slot, std::string name, std::unique_ptr<FileRecord> record, int32_t state) {
  SFileTextSlot& s = File_State().textSlots[slot];
  s.name = std::move(name);
  s.record = std::move(record);
  s.state = state;
  return slot;
}

bool WrongKind(const char* name) {
  if (name != nullptr) return false;
  DebugConsole.Output("ERROR!!! :: wrong type for filename\n");
  return true;
}

}  // namespace

int32_t File_TextOpenFromString(const char* text) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(text)) return -1;
  return TakeText(slot, "FileFromString", FileRecord::FromText(text), 1);
}

int32_t File_TextOpenRead(const char* name) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(name)) return -1;
  std::string path;
  if (!File_FindExisting(name, &path, kFileShortPathLimit)) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", name);
    return -1;
  }
  std::unique_ptr<FileRecord> record = FileRecord::Open(path, "rt");
  if (record == nullptr) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return -1;
  }
  return TakeText(slot, path, std::move(record), 1);
}

int32_t File_TextOpenWrite(const char* name) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(name)) return -1;
  std::string path;
  // A refused name opens nothing: writing into a file that can never be saved would lose the text
  // without a word.
  if (!File_ResolveSave(name, &path, kFileShortPathLimit) || !File_EnsureFolders(path)) return -1;
  DebugConsole.Output("Output file is %s\n", path.c_str());
  return TakeText(slot, path, FileRecord::Open(path, "w"), 2);
}

int32_t File_TextOpenAppend(const char* name) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(name)) return -1;
  std::string path;
  if (!File_ResolveSave(name, &path, kFileShortPathLimit) || !File_EnsureFolders(path)) return -1;
  std::string existing;
  std::unique_ptr<FileRecord> record;
  // A file only in the bundle is continued in the save area.
  if (File_FindExisting(name, &existing, kFileShortPathLimit)) record = FileRecord::Open(existing, "rb");
  if (record == nullptr) record = FileRecord::Open(path, "w");
  record->SaveTo(path);
  record->Seek(0, 2);
  return TakeText(slot, path, std::move(record), 2);
}

void File_TextClose(int32_t slot) {
  if (!InSlotRange(slot)) {
    Report("Trying to close text file that has not been opened.");
    return;
  }
  SFileTextSlot& s = File_State().textSlots[slot];
  if (s.state == 0) return;
  s.name.clear();
  CloseRecord(s.record);
  s.state = 0;
}

std::string File_TextReadString(int32_t slot) {
  FileRecord* record = TextReading(slot);
  return record != nullptr ? ReadToLineEnd(record) : std::string();
}

double File_TextReadReal(int32_t slot) {
  FileRecord* record = TextReading(slot);
  double value = 0.0;
  if (record != nullptr) record->ReadReal(&value);
  return value;
}

std::string File_TextReadLn(int32_t slot) {
  FileRecord* record = TextReading(slot);
  bool atEnd = false;
  return record != nullptr ? ReadThroughNewline(record, SIZE_MAX, &atEnd) : std::string();
}

bool File_TextEof(int32_t slot) {
  const FileRecord* record = TextReading(slot);
  return record != nullptr && record->Eof();
}

bool File_TextEoln(int32_t slot) {
  const FileRecord* record = TextReading(slot);
  return record != nullptr && record->AtLineEnd();
}

void File_TextWriteString(int32_t slot, const char* text) {
  if (FileRecord* record = TextWriting(slot)) record->WriteText(text);
}

void File_TextWriteReal(int32_t slot, double value) {
  FileRecord* record = TextWriting(slot);
  if (record == nullptr) return;
  char text[1024];
  Base_Format(text, sizeof text, "%g ", value);
  record->WriteText(text);
}

void File_TextWriteLn(int32_t slot) {
  if (FileRecord* record = TextWriting(slot)) record->WriteText("\n");
}

// ---- The single older file -------------------------------------------------------------------------

void File_SingleOpenRead(const char* name) {
  File_SingleClose();
  if (name == nullptr || !File_ExistsAt(name)) return;
  std::unique_ptr<FileRecord> record = FileRecord::Open(name, "r");  // a stream keeps a byte-order mark
  if (record == nullptr) return;
  record->FoldLineEnds();
  SFileTextSlot& s = SlotsSingle();
  s.name = name;
  s.record = std::move(record);
  s.state = 1;
  File_State().singleFileAtEnd = false;
}

void File_SingleOpenWrite(const char* name) { SingleOpenForWriting(name, "Error opening file for writing.", false); }

void File_SingleOpenAppend(const char* name) { SingleOpenForWriting(name, "Error opening file for appending.", true); }

void File_SingleClose() {
  SFileTextSlot& s = SlotsSingle();
  if (s.state == 0) return;
  CloseRecord(s.record);
  s.name.clear();
  s.state = 0;
}

std::string File_SingleReadString() {
  FileRecord* record = SingleIn(1, "File not opened for reading.");
  if (record == nullptr) return std::string();
  std::string out;
  while (out.size() < kSingleLineLimit) {
    if (record->Eof()) {
      File_State().singleFileAtEnd = true;
      break;
    }
    const char c = static_cast<char>(record->GetC());
    if (c == '\n' || c == '\r') break;
    out += c;
  }
  return out;
}

double File_SingleReadReal() {
  FileRecord* record = SingleIn(1, "File not opened for reading.");
  double value = 0.0;
  if (record == nullptr) return value;
  record->ReadReal(&value);
  // The conversion looks one character past the number: at the end that sets the end flag.
  if (record->Eof()) File_State().singleFileAtEnd = true;
  return value;
}

std::string File_SingleReadLn() {
  FileRecord* record = SingleIn(1, "File not opened for reading.");
  if (record == nullptr) return std::string();
  bool atEnd = false;
  std::string line = ReadThroughNewline(record, kSingleLineLimit, &atEnd);
  if (atEnd) File_State().singleFileAtEnd = true;
  return line;
}

bool File_SingleEof() {
  if (SingleIn(1, "File is not opened for reading.") == nullptr) return false;
  return File_State().singleFileAtEnd;
}

void File_SingleWriteString(const char* text) {
  if (FileRecord* record = SingleIn(2, "File not opened for writing.")) record->WriteText(text);
}

void File_SingleWriteReal(double value) {
  FileRecord* record = SingleIn(2, "File not opened for writing.");
  if (record == nullptr) return;
  char text[512];
  Base_Format(text, sizeof text, "%10.4f", value);
  record->WriteText(text);
}

void File_SingleWriteLn() {
  if (FileRecord* record = SingleIn(2, "File not opened for writing.")) record->WriteText("\n");
}

// ---- Start-up and shut-down ------------------------------------------------------------------------

void File_ResetSlots() {
  SFileState& f = File_State();
  for (SFileBinarySlot& s : f.binarySlots) s = SFileBinarySlot{};
  for (SFileTextSlot& s : f.textSlots) s = SFileTextSlot{};
  f.singleFileAtEnd = false;
}

void File_CloseAll() {
  SFileState& f = File_State();
  for (SFileBinarySlot& s : f.binarySlots) {
    CloseRecord(s.record);
    s = SFileBinarySlot{};
  }
  // Text files left open for writing are saved too: their text would otherwise be lost.
  for (SFileTextSlot& s : f.textSlots) {
    CloseRecord(s.record);
    s = SFileTextSlot{};
  }
  f.singleFileAtEnd = false;
}
