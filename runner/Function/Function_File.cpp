// The binary, text and single older file built-ins, and the file registrar.
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Slots.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_File.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// Copied once into the result, and ended at a zero byte as every text is.
void SetFileText(SValue* result, std::string_view text) {
  const void* zero = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
  const size_t length =
      zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text.data()) : text.size();
  CodeValue_TakeText(result, Code_TextFrom(text.data(), length));
}

int32_t FileSlot(const BuiltinArgs& a) { return a.Checked(0).Round(); }

BUILTIN(F_FileBinOpen) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, File_BinOpen(a.CheckedText(0), a.Checked(1).Round()));
}
BUILTIN(F_FileBinRewrite) { File_BinRewrite(FileSlot(BuiltinArgs(argc, args))); }
BUILTIN(F_FileBinClose) { File_BinClose(FileSlot(BuiltinArgs(argc, args))); }
BUILTIN(F_FileBinPosition) {
  CodeValue_SetReal(result, static_cast<double>(File_BinPosition(FileSlot(BuiltinArgs(argc, args)))));
}
BUILTIN(F_FileBinSize) {
  CodeValue_SetReal(result, static_cast<double>(File_BinSize(FileSlot(BuiltinArgs(argc, args)))));
}
BUILTIN(F_FileBinSeek) {
  const BuiltinArgs a(argc, args);
  File_BinSeek(FileSlot(a), a.Checked(1).Round64());
}
BUILTIN(F_FileBinReadByte) { CodeValue_SetReal(result, File_BinReadByte(FileSlot(BuiltinArgs(argc, args)))); }
BUILTIN(F_FileBinWriteByte) {
  const BuiltinArgs a(argc, args);
  File_BinWriteByte(FileSlot(a), a.Checked(1).Round());
}

BUILTIN(F_FileTextOpenFromString) {
  CodeValue_SetReal(result, File_TextOpenFromString(BuiltinArgs(argc, args).TextOrNull(0)));
}
BUILTIN(F_FileTextOpenRead) { CodeValue_SetReal(result, File_TextOpenRead(BuiltinArgs(argc, args).TextOrNull(0))); }
BUILTIN(F_FileTextOpenWrite) { CodeValue_SetReal(result, File_TextOpenWrite(BuiltinArgs(argc, args).TextOrNull(0))); }
BUILTIN(F_FileTextOpenAppend) { CodeValue_SetReal(result, File_TextOpenAppend(BuiltinArgs(argc, args).TextOrNull(0))); }
BUILTIN(F_FileTextClose) { File_TextClose(FileSlot(BuiltinArgs(argc, args))); }
BUILTIN(F_FileTextReadString) { SetFileText(result, File_TextReadString(FileSlot(BuiltinArgs(argc, args)))); }
BUILTIN(F_FileTextReadReal) { CodeValue_SetReal(result, File_TextReadReal(FileSlot(BuiltinArgs(argc, args)))); }
BUILTIN(F_FileTextReadLn) { SetFileText(result, File_TextReadLn(FileSlot(BuiltinArgs(argc, args)))); }
BUILTIN(F_FileTextEof) { CodeValue_SetReal(result, File_TextEof(FileSlot(BuiltinArgs(argc, args))) ? 1.0 : 0.0); }
BUILTIN(F_FileTextEoln) { CodeValue_SetReal(result, File_TextEoln(FileSlot(BuiltinArgs(argc, args))) ? 1.0 : 0.0); }
BUILTIN(F_FileTextWriteString) {
  const BuiltinArgs a(argc, args);
  File_TextWriteString(FileSlot(a), a.AnyAsText(1).get());
}
BUILTIN(F_FileTextWriteReal) {
  const BuiltinArgs a(argc, args);
  File_TextWriteReal(FileSlot(a), a.Checked(1).Real());
}
BUILTIN(F_FileTextWriteLn) { File_TextWriteLn(FileSlot(BuiltinArgs(argc, args))); }

BUILTIN(F_FileOpenRead) { File_SingleOpenRead(BuiltinArgs(argc, args).CheckedText(0)); }
BUILTIN(F_FileOpenWrite) { File_SingleOpenWrite(BuiltinArgs(argc, args).CheckedText(0)); }
BUILTIN(F_FileOpenAppend) { File_SingleOpenAppend(BuiltinArgs(argc, args).CheckedText(0)); }
BUILTIN(F_FileClose) { File_SingleClose(); }
BUILTIN(F_FileReadString) { SetFileText(result, File_SingleReadString()); }
BUILTIN(F_FileReadReal) { CodeValue_SetReal(result, File_SingleReadReal()); }
BUILTIN(F_FileReadLn) { SetFileText(result, File_SingleReadLn()); }
BUILTIN(F_FileEof) { CodeValue_SetReal(result, File_SingleEof() ? 1.0 : 0.0); }
BUILTIN(F_FileWriteString) { File_SingleWriteString(BuiltinArgs(argc, args).AnyAsText(0).get()); }
BUILTIN(F_FileWriteReal) { File_SingleWriteReal(BuiltinArgs(argc, args).Checked(0).Real()); }
BUILTIN(F_FileWriteLn) { File_SingleWriteLn(); }

constexpr SBuiltinEntry kFileSlotBuiltins[] = {
    {"file_bin_open", F_FileBinOpen, 2},
    {"file_bin_rewrite", F_FileBinRewrite, 1},
    {"file_bin_close", F_FileBinClose, 1},
    {"file_bin_position", F_FileBinPosition, 1},
    {"file_bin_size", F_FileBinSize, 1},
    {"file_bin_seek", F_FileBinSeek, 2},
    {"file_bin_read_byte", F_FileBinReadByte, 1},
    {"file_bin_write_byte", F_FileBinWriteByte, 2},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1},
    {"file_text_open_read", F_FileTextOpenRead, 1},
    {"file_text_open_write", F_FileTextOpenWrite, 1},
    {"file_text_open_append", F_FileTextOpenAppend, 1},
    {"file_text_close", F_FileTextClose, 1},
    {"file_text_read_string", F_FileTextReadString, 1},
    {"file_text_read_real", F_FileTextReadReal, 1},
    {"file_text_readln", F_FileTextReadLn, 1},
    {"file_text_eof", F_FileTextEof, 1},
    {"file_text_eoln", F_FileTextEoln, 1},
    {"file_text_write_string", F_FileTextWriteString, 2},
    {"file_text_write_real", F_FileTextWriteReal, 2},
    {"file_text_writeln", F_FileTextWriteLn, 1},
    {"file_open_read", F_FileOpenRead, 1},
    {"file_open_write", F_FileOpenWrite, 1},
    {"file_open_append", F_FileOpenAppend, 1},
    {"file_close", F_FileClose, 0},
    {"file_read_string", F_FileReadString, 0},
    {"file_read_real", F_FileReadReal, 0},
    {"file_readln", F_FileReadLn, 0},
    {"file_eof", F_FileEof, 0},
    {"file_write_string", F_FileWriteString, 1},
    {"file_write_real", F_FileWriteReal, 1},
    {"file_writeln", F_FileWriteLn, 0},
};
static_assert(std::size(kFileSlotBuiltins) == 32);

}  // namespace

void Function_RegisterFileSlot() { Function_AddTable(kFileSlotBuiltins); }

void File_RegisterFunctions() {
  File_ResetSlots();
  Function_RegisterFileSlot();
  Function_RegisterFileSystem();
  Function_RegisterProcess();
  Function_RegisterIni();
  Function_RegisterHttp();
  Function_RegisterJson();
  Function_RegisterZip();
}
