#include "runner/IO/IO_Record.h"

#include <cstring>
#include <memory>
#include <string>

#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/IO/IO_State.h"

namespace {

using Mode = SIORecordState::Mode;

// Offsets of the record's fields.
constexpr int32_t kString = 2, kLastKey = 2052, kCurrentKey = 2056, kKeyDown = 2060, kKeyReleased = 2316;
constexpr int32_t kKeyPressed = 2572, kLastButtonCode = 2828, kCurrentButton = 2868, kButtonDown = 2908;
constexpr int32_t kButtonReleased = 2938, kButtonPressed = 2968, kWheelUp = 2998, kWheelDown = 3008;
constexpr int32_t kCursor = 3018, kMouseX = 3026, kMouseY = 3030;
static_assert(kMouseY + 4 == IO_RECORD_SIZE);

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int32_t i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get16(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }
int32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int32_t i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int32_t>(v);
}

void CloseFile() { IO_State().record.file.reset(); }

}  // namespace

void IO_EncodeRecord(uint8_t* out) {
  const SIOStep& s = IO_State().step;
  Put16(out, s.lastChar);
  for (int32_t i = 0; i <= IO_STRING_MAX; ++i) Put16(out + kString + 2 * i, s.keyboardString[i]);
  Put32(out + kLastKey, s.lastKey);
  Put32(out + kCurrentKey, s.currentKey);
  std::memcpy(out + kKeyDown, s.keyDown, IO_KEYS);
  std::memcpy(out + kKeyReleased, s.keyReleased, IO_KEYS);
  std::memcpy(out + kKeyPressed, s.keyPressed, IO_KEYS);
  for (int32_t d = 0; d < IO_DEVICES; ++d) {
    Put32(out + kLastButtonCode + 4 * d, s.lastButton[d]);
    Put32(out + kCurrentButton + 4 * d, s.currentButton[d]);
  }
  std::memcpy(out + kButtonDown, s.buttonDown, IO_DEVICES * IO_BUTTONS);
  std::memcpy(out + kButtonReleased, s.buttonReleased, IO_DEVICES * IO_BUTTONS);
  std::memcpy(out + kButtonPressed, s.buttonPressed, IO_DEVICES * IO_BUTTONS);
  std::memcpy(out + kWheelUp, s.wheelUp, IO_DEVICES);
  std::memcpy(out + kWheelDown, s.wheelDown, IO_DEVICES);
  Put32(out + kCursor, s.cursorX);
  Put32(out + kCursor + 4, s.cursorY);
  Put32(out + kMouseX, s.mouseX);
  Put32(out + kMouseY, s.mouseY);
}

bool IO_DecodeRecord(const uint8_t* in) {
  // The string is read up to its terminator; one that has none would be read past its end, so its last
  // unit becomes the terminator (the string holds at most IO_STRING_MAX characters).
  int32_t length = -1;
  for (int32_t i = 0; i <= IO_STRING_MAX && length < 0; ++i) {
    if (Get16(in + kString + 2 * i) == 0) length = i;
  }
  const bool terminated = length >= 0;
  if (!terminated) length = IO_STRING_MAX;
  SIOStep& s = IO_State().step;
  s.lastChar = static_cast<char16_t>(Get16(in));
  for (int32_t i = 0; i < IO_STRING_MAX; ++i) {
    s.keyboardString[i] = static_cast<char16_t>(Get16(in + kString + 2 * i));
  }
  s.keyboardString[IO_STRING_MAX] = 0;
  s.keyboardStringLength = length;
  s.lastKey = Get32(in + kLastKey);
  s.currentKey = Get32(in + kCurrentKey);
  std::memcpy(s.keyDown, in + kKeyDown, IO_KEYS);
  std::memcpy(s.keyReleased, in + kKeyReleased, IO_KEYS);
  std::memcpy(s.keyPressed, in + kKeyPressed, IO_KEYS);
  for (int32_t d = 0; d < IO_DEVICES; ++d) {
    s.lastButton[d] = Get32(in + kLastButtonCode + 4 * d);
    s.currentButton[d] = Get32(in + kCurrentButton + 4 * d);
  }
  std::memcpy(s.buttonDown, in + kButtonDown, IO_DEVICES * IO_BUTTONS);
  std::memcpy(s.buttonReleased, in + kButtonReleased, IO_DEVICES * IO_BUTTONS);
  std::memcpy(s.buttonPressed, in + kButtonPressed, IO_DEVICES * IO_BUTTONS);
  std::memcpy(s.wheelUp, in + kWheelUp, IO_DEVICES);
  std::memcpy(s.wheelDown, in + kWheelDown, IO_DEVICES);
  s.cursorX = Get32(in + kCursor);
  s.cursorY = Get32(in + kCursor + 4);
  s.mouseX = Get32(in + kMouseX);
  s.mouseY = Get32(in + kMouseY);
  // The window's own copy follows too, so positions worked out from it match the recording.
  IO_State().raw.mouseX = s.mouseX;
  IO_State().raw.mouseY = s.mouseY;
  return terminated;
}

bool IO_Record_Open(const char* fileName) {
  SIORecordState& r = IO_State().record;
  IO_RecordPlayback_Close();
  if (fileName == nullptr || *fileName == '\0') return false;
  r.fileName = fileName;
  // The name came from the command line: the user's own path, not a script's.
  r.file = File_OpenAt(r.fileName.c_str(), platform::FileMode::WriteTruncate);
  if (r.file == nullptr) return false;  // the run goes on unrecorded, silently
  r.mode = Mode::kRecord;
  return true;
}

bool IO_Playback_Open(const char* fileName) {
  SIORecordState& r = IO_State().record;
  IO_RecordPlayback_Close();
  if (fileName == nullptr || *fileName == '\0') return false;
  r.file = File_OpenAt(fileName, platform::FileMode::Read);
  if (r.file == nullptr) return false;  // the run goes on with live input, silently
  r.mode = Mode::kPlayback;
  return true;
}

void IO_RecordPlayback_Close() {
  SIORecordState& r = IO_State().record;
  CloseFile();
  r.mode = Mode::kNone;
}

bool IO_IsRecording() { return IO_State().record.mode == Mode::kRecord; }
bool IO_IsPlayingBack() { return IO_State().record.mode == Mode::kPlayback; }

void IO_Record_WriteStep() {
  SIORecordState& r = IO_State().record;
  if (r.mode != Mode::kRecord || r.file == nullptr) return;
  uint8_t record[IO_RECORD_SIZE];
  IO_EncodeRecord(record);
  // Each record is handed to the system at once, so a crash loses at most the step being written.
  if (!r.file->Write(record, sizeof record) || !r.file->Flush(/*durable=*/false)) {
    // The file may end inside a record; playback reads such a last record as far as it goes.
    DebugConsole.Output("Writing the input recording %s failed; recording stopped\n",
                        BaseUTF8_Shown(r.fileName).c_str());
    CloseFile();
  }
}

bool IO_Playback_ReadStep() {
  SIORecordState& r = IO_State().record;
  if (r.mode != Mode::kPlayback || r.file == nullptr) return false;
  // A recording whose run crashed ends inside its last record: that record still plays, and the fields
  // it does not reach keep the values they have.
  uint8_t record[IO_RECORD_SIZE];
  IO_EncodeRecord(record);
  const int64_t got = r.file->Read(record, sizeof record);
  if (got <= 0) {
    CloseFile();  // the end: the state keeps what the last record left
    return false;
  }
  IO_DecodeRecord(record);
  if (got < static_cast<int64_t>(sizeof record)) CloseFile();  // nothing can follow a cut record
  return true;
}
