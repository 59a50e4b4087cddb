// The scripts' open files: records held whole, line and number reading, the slot tables with their
// reports, where names land, and what reaches the disk when.
#include "runner/File/File_Slots.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Record.h"
#include "tests/File/File_TestSupport.h"

namespace {

using test::kBundle;
using test::kSave;

class FileSlots : public test::MemoryFileFixture {
 protected:
  FileSlots() {
    File_ResetSlots();
    m_hooks = test::ReportErrorsTo([](const char* m, bool) { Reports().push_back(m); });
    Reports().clear();
  }
  ~FileSlots() override {
    File_ResetSlots();
    Core_SetHooks(m_hooks);
  }
  Core_Hooks m_hooks;  // the runner's, put back for the tests after
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
};

TEST(FileRecordTest, NumbersReadAsTheCLibraryWouldWithoutItsExtras) {
  const struct {
    const char* text;
    double value;
    size_t used;
  } cases[] = {
      {"1.5 rest", 1.5, 3}, {"  \n-2e3x", -2000.0, 7}, {"+.5", 0.5, 3}, {"7.", 7.0, 2},
      {"3e", 3.0, 1},       {"1e+", 1.0, 1},           {"abc", 0.0, 0}, {".", 0.0, 0},
      {"-", 0.0, 0},        {"0x1A", 0.0, 1},          {"inf", 0.0, 0}, {"nan", 0.0, 0},
  };
  for (const auto& c : cases) {
    size_t used = 99;
    EXPECT_EQ(File_TextToReal(c.text, std::char_traits<char>::length(c.text), &used), c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
}

TEST_F(FileSlots, TextLinesReadByTheirRules) {
  // A byte-order mark is skipped on a file, kept on a string.
  fs.AddFile(kSave + "t.txt",
             "\xEF\xBB\xBF"
             "a\nb");
  const int32_t slot = File_TextOpenRead("t.txt");
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(File_TextReadString(slot), "a");
  EXPECT_TRUE(File_TextEoln(slot));
  EXPECT_EQ(File_TextReadLn(slot), "\n");
  EXPECT_FALSE(File_TextEof(slot));
  EXPECT_EQ(File_TextReadString(slot), "b");
  EXPECT_TRUE(File_TextEof(slot));
  EXPECT_TRUE(File_TextEoln(slot));
  EXPECT_EQ(File_TextReadString(slot), "");
  EXPECT_EQ(File_TextReadLn(slot), "");
  File_TextClose(slot);

  const int32_t text = File_TextOpenFromString(
      "\xEF\xBB\xBF"
      "12.5 x\r\nnext");
  EXPECT_EQ(File_TextReadLn(text),
            "\xEF\xBB\xBF"
            "12.5 x\r\n");
  EXPECT_EQ(File_TextReadReal(text), 0.0) << "a word is no number";
  EXPECT_EQ(File_TextReadString(text), "next");
  File_TextClose(text);

  const int32_t numbers = File_TextOpenFromString("  3.25 rest\r\n-4\n");
  EXPECT_EQ(File_TextReadReal(numbers), 3.25);
  EXPECT_EQ(File_TextReadString(numbers), " rest");
  EXPECT_EQ(File_TextReadReal(numbers), -4.0) << "line ends are white space";
  File_TextClose(numbers);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FileSlots, TextWritesUseCarriageReturnLineEndsAndReachTheSaveAreaOnClose) {
  fs.AddFile(kBundle + "log.txt", "from bundle\r\n");
  const int32_t out = File_TextOpenWrite("sub/out.txt");
  ASSERT_GT(out, 0);
  File_TextWriteString(out, "a\nb\r\nc");
  File_TextWriteReal(out, 1.5);
  File_TextWriteLn(out);
  EXPECT_EQ(fs.Contents(kSave + "sub/out.txt"), std::nullopt) << "nothing before the close";
  File_TextClose(out);
  EXPECT_EQ(fs.Contents(kSave + "sub/out.txt"), "a\r\nb\r\nc1.5 \r\n");
  EXPECT_NE(console.text.find("Output file is " + kSave + "sub/out.txt\n"), std::string::npos);

  // Appending to a file of the bundle continues it in the save area; the bundle keeps its own.
  const int32_t log = File_TextOpenAppend("log.txt");
  File_TextWriteString(log, "more\n");
  File_TextClose(log);
  EXPECT_EQ(fs.Contents(kSave + "log.txt"), "from bundle\r\nmore\r\n");
  EXPECT_EQ(fs.Contents(kBundle + "log.txt"), "from bundle\r\n");
}

// Appending never reads the old bytes into memory, so no file is too large to add to; one that cannot
// be read at all is not opened. Before, such a file was replaced by the added text alone.
TEST_F(FileSlots, AppendingKeepsWhatIsThereAndNeverReplacesWhatCannotBeRead) {
  fs.AddFile(kSave + "log.txt", "old\r\n");
  const int64_t readBefore = fs.bytesRead;
  const int32_t log = File_TextOpenAppend("log.txt");
  ASSERT_GT(log, 0);
  EXPECT_EQ(fs.bytesRead, readBefore) << "the open reads nothing";
  File_TextWriteString(log, "new\n");
  File_TextClose(log);
  EXPECT_EQ(fs.bytesRead, readBefore) << "nor does the close: the new text goes on the end";
  EXPECT_EQ(fs.Contents(kSave + "log.txt"), "old\r\nnew\r\n");

  fs.unreadable = {kSave + "log.txt"};
  EXPECT_EQ(File_TextOpenAppend("log.txt"), -1);
  EXPECT_NE(console.text.find("file_text_open_append: it cannot be read, so nothing is added to it"),
            std::string::npos);
  File_SingleOpenAppend((kSave + "log.txt").c_str());  // the single file takes the name as passed
  File_SingleWriteString("lost?");
  File_SingleClose();
  EXPECT_EQ(Reports(), std::vector<std::string>{"File not opened for writing."});
  File_CloseAll();
  EXPECT_EQ(fs.Contents(kSave + "log.txt"), "old\r\nnew\r\n");

  // Gone by the close: the added text is all there is to save.
  fs.unreadable.clear();
  const int32_t again = File_TextOpenAppend("log.txt");
  fs.RemoveFile((kSave + "log.txt").c_str());
  File_TextWriteString(again, "only");
  File_TextClose(again);
  EXPECT_EQ(fs.Contents(kSave + "log.txt"), "only");
}

// A name from a script reaches the console with its control characters escaped: it cannot retitle or
// clear the terminal, nor start a line of its own.
TEST_F(FileSlots, ConsoleLinesShowControlCharactersOfNamesEscaped) {
  const int32_t out = File_TextOpenWrite("a\x1b]0;owned\x07\x1b[2J\rb\nc.txt");
  ASSERT_GT(out, 0);
  File_TextClose(out);
  EXPECT_NE(console.text.find("Output file is " + kSave + "a\\x1b]0;owned\\x07\\x1b[2J\\rb\\nc.txt\n"),
            std::string::npos)
      << console.text;
  EXPECT_EQ(console.text.find('\x1b'), std::string::npos);
  EXPECT_EQ(File_TextOpenRead("no\x1b[2Jfile"), -1);
  EXPECT_NE(console.text.find("Failed to open file: no\\x1b[2Jfile\n"), std::string::npos);
}

TEST_F(FileSlots, RefusedAndMissingNamesOpenNothing) {
  const std::vector<std::string> before = fs.Paths();
  EXPECT_EQ(File_TextOpenWrite("/etc/passwd"), -1);
  EXPECT_EQ(File_TextOpenAppend("../outside.txt"), -1);
  EXPECT_EQ(File_TextOpenRead("missing.txt"), -1);
  EXPECT_NE(console.text.find("ERROR!!! :: Failed to open file: missing.txt\n"), std::string::npos);
  EXPECT_EQ(File_TextOpenRead(nullptr), -1);
  EXPECT_NE(console.text.find("ERROR!!! :: wrong type for filename\n"), std::string::npos);
  EXPECT_EQ(File_BinOpen("missing.bin", 0), -1);
  EXPECT_NE(console.text.find("Error opening binary file missing.bin\n"), std::string::npos);
  EXPECT_EQ(File_BinOpen("/etc/shadow", 1), -1);
  File_CloseAll();
  EXPECT_EQ(fs.Paths(), before) << "no file was made anywhere";
}

TEST_F(FileSlots, MisuseIsReportedWithItsOwnText) {
  const int32_t reading = File_TextOpenFromString("x");
  File_TextWriteString(reading, "y");
  File_TextReadString(5);
  File_TextClose(0);
  File_TextClose(32);
  File_TextClose(7);  // closed already: nothing
  File_BinClose(3);
  File_BinRewrite(3);
  File_BinPosition(40);
  EXPECT_EQ(File_BinReadByte(1), 0);
  const std::vector<std::string> expected = {
      "File not opened for writing.",
      "File is not opened for reading.",
      "Trying to close text file that has not been opened.",
      "Trying to close text file that has not been opened.",
      "Trying to close unopened file.",
      "Trying to rewrite unopened file.",
      "File is not opened.",
      "File is not opened.",
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(FileSlots, ThirtyOneSlotsOfEachKind) {
  for (int32_t i = 1; i <= 31; ++i) {
    ASSERT_EQ(File_TextOpenFromString("x"), i);
    ASSERT_EQ(File_BinOpen(("b" + std::to_string(i)).c_str(), 1), i);
  }
  EXPECT_EQ(File_TextOpenFromString("x"), -1);
  EXPECT_EQ(File_BinOpen("one-more", 1), -1);
  EXPECT_EQ(Reports(), std::vector<std::string>(2, "Cannot open another file (maximum exceeded)."));
  File_TextClose(17);
  EXPECT_EQ(File_TextOpenFromString("x"), 17) << "the first free slot";
}

TEST_F(FileSlots, BinaryFilesByMode) {
  fs.AddFile(kBundle + "data.bin", std::string("\x01\x02\xff", 3));
  const int32_t in = File_BinOpen("data.bin", 0);
  EXPECT_EQ(File_BinSize(in), 3);
  File_BinSeek(in, 2);
  EXPECT_EQ(File_BinReadByte(in), 255);
  EXPECT_EQ(File_BinPosition(in), 3);
  EXPECT_EQ(File_BinReadByte(in), 0);
  EXPECT_EQ(Reports(), std::vector<std::string>{"Error reading byte."});
  // Rewriting a file read from the bundle empties it and saves it, empty, in the save area.
  File_BinRewrite(in);
  File_BinWriteByte(in, 0x141);
  File_BinClose(in);
  EXPECT_EQ(fs.Contents(kSave + "data.bin"), "\x41");
  EXPECT_EQ(fs.Contents(kBundle + "data.bin"), std::string("\x01\x02\xff", 3));

  // Mode 2 on a missing file starts empty and makes the file on close; writes past the end fill zeros.
  const int32_t both = File_BinOpen("new/both.bin", 2);
  File_BinSeek(both, 2);
  File_BinWriteByte(both, 7);
  EXPECT_EQ(File_BinSize(both), 3);
  File_BinSeek(both, 0);
  EXPECT_EQ(File_BinReadByte(both), 0);
  File_BinClose(both);
  EXPECT_EQ(fs.Contents(kSave + "new/both.bin"), std::string("\0\0\x07", 3));

  // A file only read is never written back.
  const int32_t reader = File_BinOpen("new/both.bin", 0);
  File_BinWriteByte(reader, 1);
  File_BinClose(reader);
  EXPECT_EQ(fs.Contents(kSave + "new/both.bin"), std::string("\0\0\x07", 3));
}

TEST_F(FileSlots, FilesLeftOpenAreSavedAtShutDown) {
  const int32_t text = File_TextOpenWrite("left.txt");
  File_TextWriteString(text, "kept\n");
  const int32_t bin = File_BinOpen("left.bin", 1);
  File_BinWriteByte(bin, 'b');
  File_SingleOpenWrite("single.txt");
  File_SingleWriteString("s");
  File_CloseAll();
  EXPECT_EQ(fs.Contents(kSave + "left.txt"), "kept\r\n");
  EXPECT_EQ(fs.Contents(kSave + "left.bin"), "b");
  EXPECT_EQ(fs.Contents("/home/user/single.txt"), "s");
  EXPECT_EQ(File_TextOpenFromString("x"), 1) << "every slot is free again";
}

// The single file is a stream on the name as passed: relative to the current folder, or any path, and
// never a save-area path; "w+" empties the file at once and, like "a+", makes no folder.
TEST_F(FileSlots, TheSingleFileIsTheNameAsPassed) {
  fs.AddFile("/home/user/kept.txt", "old\r\n");
  const struct {
    const char* name;
    bool append;
    std::string file;      // where the text lands; "" when nothing opens
    std::string contents;  // after "x\n" was written and the file closed
  } cases[] = {
      {"single.txt", false, "/home/user/single.txt", "x\r\n"},
      {"../up.txt", false, "/home/up.txt", "x\r\n"},
      {"/opt/game/abs.txt", false, "/opt/game/abs.txt", "x\r\n"},
      {"kept.txt", true, "/home/user/kept.txt", "old\r\nx\r\n"},
      {"fresh.txt", true, "/home/user/fresh.txt", "x\r\n"},
      {"no/such/folder.txt", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reports().clear();
    c.append ? File_SingleOpenAppend(c.name) : File_SingleOpenWrite(c.name);
    if (!c.file.empty() && !c.append) EXPECT_EQ(fs.Contents(c.file), "") << "emptied when opened";
    File_SingleWriteString("x\n");
    File_SingleClose();
    if (c.file.empty()) {
      EXPECT_EQ(Reports(), std::vector<std::string>{"File not opened for writing."});
      EXPECT_FALSE(fs.Contents(kSave + c.name).has_value());
      continue;
    }
    EXPECT_EQ(fs.Contents(c.file), c.contents);
    EXPECT_FALSE(fs.Contents(kSave + c.name).has_value());
  }

  // Read as a text-mode stream: "\r\n" reads as "\n", and the end flag rises once a read meets the end.
  // A byte-order mark is an ordinary character; a file only in the save area is not found by its name.
  fs.AddFile("/home/user/lines.txt", "\xEF\xBB\xBFone\r\n2.5\r\nlast");
  fs.AddFile(kSave + "saved.txt", "s");
  File_SingleOpenRead("saved.txt");
  Reports().clear();
  EXPECT_EQ(File_SingleReadString(), "");
  EXPECT_EQ(Reports(), std::vector<std::string>{"File not opened for reading."});
  File_SingleOpenRead("lines.txt");
  EXPECT_EQ(File_SingleReadString(), "\xEF\xBB\xBFone");
  EXPECT_EQ(File_SingleReadReal(), 2.5);
  EXPECT_EQ(File_SingleReadLn(), "\n");
  EXPECT_FALSE(File_SingleEof());
  EXPECT_EQ(File_SingleReadString(), "last");
  EXPECT_TRUE(File_SingleEof());
  File_SingleClose();

  File_SingleOpenWrite("out.txt");
  File_SingleWriteReal(3.14159);
  File_SingleWriteLn();
  File_SingleClose();
  EXPECT_EQ(fs.Contents("/home/user/out.txt"), "    3.1416\r\n");
}

TEST_F(FileSlots, LongLinesOfTheSingleFileComeInPieces) {
  fs.AddFile("/home/user/long.txt", std::string(1500, 'x') + "\nend");
  File_SingleOpenRead("long.txt");
  EXPECT_EQ(File_SingleReadString().size(), 1024u);
  EXPECT_EQ(File_SingleReadString().size(), 476u);
  EXPECT_EQ(File_SingleReadString(), "end");
  File_SingleClose();
}

}  // namespace
