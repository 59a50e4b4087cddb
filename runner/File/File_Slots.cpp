#include "runner/File/File_Slots.h"

#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Strings.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/File/File_State.h"

namespace {

// The older single file reads a line as its C-library reads always cut one.
constexpr size_t kSingleLineLimit = 1024;
// A line of a text file is a text for the scripts: one read gives at most the longest text the string
// built-ins make, and a longer line comes in parts.
constexpr size_t kTextLineLimit = kStringsMaxBuilt;

// A file's name as a console line shows it.
std::string Shown(const std::string& name) { return BaseUTF8_Shown(name); }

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
  if (!record->Close()) DebugConsole.Output("ERROR!!! :: Failed to save file: %s\n", Shown(record->Path()).c_str());
  record.reset();
}

FileTextReader* TextReading(int32_t slot) {
  SFileTextSlot* s = InSlotRange(slot) ? &File_State().textSlots[slot] : nullptr;
  if (s == nullptr || s->state != 1 || s->reader == nullptr) {
    Report("File is not opened for reading.");
    return nullptr;
  }
  return s->reader.get();
}

FileRecord* TextWriting(int32_t slot) {
  SFileTextSlot* s = InSlotRange(slot) ? &File_State().textSlots[slot] : nullptr;
  if (s == nullptr || s->state != 2 || s->record == nullptr) {
    Report("File not opened for writing.");
    return nullptr;
  }
  return s->record.get();
}

// Reads through the next '\n' (kept), at most `limit` bytes; `*atEnd` when the end stopped it, `*cut`
// when the limit did.
std::string_view ReadThroughNewline(FileTextReader* reader, size_t limit, bool* atEnd, bool* cut) {
  const std::string_view line = reader->TakeLine(limit, cut);
  *atEnd = line.size() < limit && (line.empty() || line.back() != '\n');
  return line;
}

// A line cut at kTextLineLimit says so: the rest comes with the next read.
std::string_view TextLinePart(const char* function, std::string_view part, bool cut) {
  if (cut) {
    DebugConsole.Output("%s: the line is longer than %zu MiB: this read gives its first %zu MiB, the next the rest\n",
                        function, kTextLineLimit >> 20, kTextLineLimit >> 20);
  }
  return part;
}

SFileTextSlot& SlotsSingle() { return File_State().textSlots[0]; }

FileTextReader* SingleReading(const char* message) {
  SFileTextSlot& s = SlotsSingle();
  if (s.state != 1 || s.reader == nullptr) {
    Report(message);
    return nullptr;
  }
  return s.reader.get();
}

FileRecord* SingleWriting() {
  SFileTextSlot& s = SlotsSingle();
  if (s.state != 2 || s.record == nullptr) {
    Report("File not opened for writing.");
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
    std::string why;
    record = FileRecord::Append(name, name, &why);
    // Written back, what could not be read would be lost: the file stays closed.
    if (record == nullptr) {
      DebugConsole.Output("file_open_append: \"%s\" is not opened: %s (the file is left as it is)\n",
                          Shown(name).c_str(), why.c_str());
      return;
    }
  } else {
    if (!File_WriteWholeAt(name, "", 0, false)) return;
    record = FileRecord::Open(name, "w");
    record->SaveTo(name);
  }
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
    DebugConsole.Output("Error opening binary file %s\n", Shown(name != nullptr ? name : "").c_str());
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

int32_t TakeText(int32_t slot, std::string name, std::unique_ptr<FileRecord> record) {
  SFileTextSlot& s = File_State().textSlots[slot];
  s.name = std::move(name);
  s.record = std::move(record);
  s.state = 2;
  return slot;
}

int32_t TakeText(int32_t slot, std::string name, std::unique_ptr<FileTextReader> reader) {
  SFileTextSlot& s = File_State().textSlots[slot];
  s.name = std::move(name);
  s.reader = std::move(reader);
  s.state = 1;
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
  return TakeText(slot, "FileFromString", FileTextReader::FromText(text));
}

int32_t File_TextOpenRead(const char* name) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(name)) return -1;
  std::string path;
  if (!File_FindExisting(name, &path, kFileShortPathLimit)) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", Shown(name).c_str());
    return -1;
  }
  std::unique_ptr<FileTextReader> reader = FileTextReader::Open(path, false);
  if (reader == nullptr) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", Shown(path).c_str());
    return -1;
  }
  return TakeText(slot, path, std::move(reader));
}

int32_t File_TextOpenWrite(const char* name) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(name)) return -1;
  std::string path;
  // A refused name opens nothing: writing into a file that can never be saved would lose the text
  // without a word.
  if (!File_ResolveSave(name, &path, kFileShortPathLimit) || !File_EnsureFolders(path)) return -1;
  DebugConsole.Output("Output file is %s\n", Shown(path).c_str());
  return TakeText(slot, path, FileRecord::Open(path, "w"));
}

int32_t File_TextOpenAppend(const char* name) {
  const int32_t slot = FreeTextSlot();
  if (slot == 0 || WrongKind(name)) return -1;
  std::string path;
  if (!File_ResolveSave(name, &path, kFileShortPathLimit) || !File_EnsureFolders(path)) return -1;
  // A file only in the bundle is continued in the save area.
  std::string existing;
  File_FindExisting(name, &existing, kFileShortPathLimit);
  std::string why;
  std::unique_ptr<FileRecord> record = FileRecord::Append(existing, path, &why);
  // Written back, what could not be read would be lost: nothing is opened.
  if (record == nullptr) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", Shown(existing).c_str());
    DebugConsole.Output("file_text_open_append: %s, so nothing is added to it and it is left as it is\n", why.c_str());
    return -1;
  }
  return TakeText(slot, path, std::move(record));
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
  s.reader.reset();
  s.state = 0;
}

std::string_view File_TextReadString(int32_t slot) {
  FileTextReader* reader = TextReading(slot);
  if (reader == nullptr) return {};
  bool cut = false;
  const std::string_view part = reader->TakeToLineEnd(kTextLineLimit, &cut);
  return TextLinePart("file_text_read_string", part, cut);
}

double File_TextReadReal(int32_t slot) {
  FileTextReader* reader = TextReading(slot);
  double value = 0.0;
  if (reader != nullptr) reader->ReadReal(&value, kTextLineLimit);
  return value;
}

std::string_view File_TextReadLn(int32_t slot) {
  FileTextReader* reader = TextReading(slot);
  if (reader == nullptr) return {};
  bool atEnd = false, cut = false;
  const std::string_view part = ReadThroughNewline(reader, kTextLineLimit, &atEnd, &cut);
  return TextLinePart("file_text_readln", part, cut);
}

bool File_TextEof(int32_t slot) {
  FileTextReader* reader = TextReading(slot);
  return reader != nullptr && reader->Eof();
}

bool File_TextEoln(int32_t slot) {
  FileTextReader* reader = TextReading(slot);
  return reader != nullptr && reader->AtLineEnd();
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
  // A stream keeps a byte-order mark.
  std::unique_ptr<FileTextReader> reader = FileTextReader::Open(name, true, true);
  if (reader == nullptr) return;
  SFileTextSlot& s = SlotsSingle();
  s.name = name;
  s.reader = std::move(reader);
  s.state = 1;
  File_State().singleFileAtEnd = false;
}

void File_SingleOpenWrite(const char* name) { SingleOpenForWriting(name, "Error opening file for writing.", false); }

void File_SingleOpenAppend(const char* name) { SingleOpenForWriting(name, "Error opening file for appending.", true); }

void File_SingleClose() {
  SFileTextSlot& s = SlotsSingle();
  if (s.state == 0) return;
  CloseRecord(s.record);
  s.reader.reset();
  s.name.clear();
  s.state = 0;
}

std::string File_SingleReadString() {
  FileTextReader* reader = SingleReading("File not opened for reading.");
  if (reader == nullptr) return std::string();
  std::string out;
  while (out.size() < kSingleLineLimit) {
    if (reader->Eof()) {
      File_State().singleFileAtEnd = true;
      break;
    }
    const char c = static_cast<char>(reader->GetC());
    if (c == '\n' || c == '\r') break;
    out += c;
  }
  return out;
}

double File_SingleReadReal() {
  FileTextReader* reader = SingleReading("File not opened for reading.");
  double value = 0.0;
  if (reader == nullptr) return value;
  reader->ReadReal(&value, kTextLineLimit);
  // The conversion looks one character past the number: at the end that sets the end flag.
  if (reader->Eof()) File_State().singleFileAtEnd = true;
  return value;
}

std::string File_SingleReadLn() {
  FileTextReader* reader = SingleReading("File not opened for reading.");
  if (reader == nullptr) return std::string();
  bool atEnd = false, cut = false;
  const std::string_view line = ReadThroughNewline(reader, kSingleLineLimit, &atEnd, &cut);
  if (atEnd) File_State().singleFileAtEnd = true;
  return std::string(line);
}

bool File_SingleEof() {
  if (SingleReading("File is not opened for reading.") == nullptr) return false;
  return File_State().singleFileAtEnd;
}

void File_SingleWriteString(const char* text) {
  if (FileRecord* record = SingleWriting()) record->WriteText(text);
}

void File_SingleWriteReal(double value) {
  FileRecord* record = SingleWriting();
  if (record == nullptr) return;
  char text[512];
  Base_Format(text, sizeof text, "%10.4f", value);
  record->WriteText(text);
}

void File_SingleWriteLn() {
  if (FileRecord* record = SingleWriting()) record->WriteText("\n");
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
