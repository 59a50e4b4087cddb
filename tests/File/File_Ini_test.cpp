// Ini files written and changed by the scripts: the order of a round trip, the forced flush, the
// quoting that lets every value read back whole (by our reader and by Python's configparser), where
// the file is read from and written to, and the reports of the ini built-ins' work.
#include "runner/File/File_Ini.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IniFile.h"
#include "tests/File/File_TestSupport.h"

namespace {

using test::kBundle;
using test::kSave;

IniFile FromText(const char* text) {
  IniFile ini;
  ini.OpenFromString(text);
  return ini;
}

TEST(IniWrite, ARoundTripReversesSectionsAndPairsButNotLookups) {
  IniFile ini = FromText("[a]\n1=x\n2=y\n[b]\nk = v  \n");
  EXPECT_EQ(ini.Flush(), "[b]\r\nk=\"v\"\r\n[a]\r\n2=\"y\"\r\n1=\"x\"\r\n");
  EXPECT_TRUE(ini.WriteString("a", "3", "z"));
  EXPECT_TRUE(ini.WriteString("new", "n", nullptr));
  EXPECT_TRUE(ini.WriteString("a", "1", "changed"));
  EXPECT_TRUE(ini.DeleteKey("a", "2"));
  EXPECT_FALSE(ini.DeleteKey("a", "2"));
  EXPECT_TRUE(ini.DeleteSection("b"));
  EXPECT_FALSE(ini.DeleteSection("b"));
  EXPECT_EQ(ini.Flush(), "[new]\r\nn=\"\"\r\n[a]\r\n3=\"z\"\r\n1=\"changed\"\r\n");
}

TEST(IniWrite, TextsThatCouldNotReadBackAreRefused) {
  IniFile ini;
  const struct {
    const char* section;
    const char* key;
    const char* value;
    bool written;
  } cases[] = {
      {"s", "k", "say \"hi\"", true},    {"s", "k2", "it's", true},      {"s", "k3", "both ' and \"", false},
      {"s", "k4", "line\nbreak", false}, {"s", "k5", "cr\rhere", false}, {"s\n[x]", "k", "v", false},
      {"s]", "k", "v", false},           {"s", "k=1", "v", false},       {"s", "[k", "v", false},
      {nullptr, "k", "v", false},        {"s", nullptr, "v", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.WriteString(c.section, c.key, c.value), c.written) << c.value;
  const IniFile back = FromText(ini.Flush().c_str());
  EXPECT_STREQ(back.ReadString("s", "k", "-"), "say \"hi\"");
  EXPECT_STREQ(back.ReadString("s", "k2", "-"), "it's");
  EXPECT_EQ(back.Sections().size(), 1u);
}

// Read bare, a value may hold both quotes; written bare too, it reads back whole.
TEST(IniWrite, ABareValueWithBothQuotesReadsBackWhole) {
  IniFile ini = FromText("[s]\nk = it's \"x\"  # note\nq = ' kept \"\n");
  const std::string text = ini.Flush();
  EXPECT_EQ(text, "[s]\r\nq=' kept \"'\r\nk=it's \"x\"\r\n");
  const IniFile back = FromText(text.c_str());
  EXPECT_STREQ(back.ReadString("s", "k", "-"), "it's \"x\"");
  EXPECT_STREQ(back.ReadString("s", "q", "-"), " kept \"");
}

class IniOnMemory : public test::MemoryFileFixture {
 protected:
  IniOnMemory() {
    m_hooks = test::ReportErrorsTo([](const char* m, bool) { Reports().push_back(m); });
    Reports().clear();
  }
  ~IniOnMemory() override {
    File_IniForget();
    Core_SetHooks(m_hooks);
  }
  Core_Hooks m_hooks;  // the runner's, put back for the tests after
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
};

TEST_F(IniOnMemory, ReadFromTheBundleWrittenToTheSaveAreaOnlyWhenChanged) {
  fs.AddFile(kBundle + "cfg.ini", "[s]\nk=1\n");
  File_IniOpen("cfg.ini");
  EXPECT_EQ(File_IniFind("s", "k"), "1");
  File_IniClose();
  EXPECT_EQ(fs.Contents(kSave + "cfg.ini"), std::nullopt) << "unchanged: not written";

  File_IniOpen("cfg.ini");
  File_IniWriteReal("s", "r", 1.0);
  EXPECT_TRUE(File_IniKeyExists("s", "r"));
  EXPECT_EQ(File_IniClose(), "[s]\r\nr=\"1.000000\"\r\nk=\"1\"\r\n");
  EXPECT_EQ(fs.Contents(kSave + "cfg.ini"), "[s]\r\nr=\"1.000000\"\r\nk=\"1\"\r\n");
  EXPECT_EQ(fs.Contents(kBundle + "cfg.ini"), "[s]\nk=1\n");

  // The save area's copy wins from now on; a forced flush writes without closing.
  File_IniOpen("cfg.ini");
  File_IniWriteString("s", "k", "2");
  File_IniWriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
  EXPECT_EQ(fs.Contents(kSave + "cfg.ini"), "[s]\r\nk=\"2\"\r\nr=\"1.000000\"\r\n") << "read back reversed";
  EXPECT_FALSE(File_IniSectionExists("SYSTEM_COMMAND"));

  // An ini from a text is never written anywhere.
  const std::vector<std::string> before = fs.Paths();
  File_IniOpenFromString("[t]\nx=1\n");
  File_IniWriteString("t", "y", "2");
  EXPECT_EQ(File_IniClose(), "[t]\r\ny=\"2\"\r\nx=\"1\"\r\n");
  EXPECT_EQ(fs.Paths(), before);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(IniOnMemory, WorkWithoutAnOpenIniIsReported) {
  EXPECT_EQ(File_IniClose(), "");
  EXPECT_EQ(File_IniFind("s", "k"), std::nullopt);
  File_IniWriteString("s", "k", "v");
  EXPECT_FALSE(File_IniSectionExists("s"));
  File_IniKeyDelete("s", "k");
  const std::vector<std::string> expected = {
      "Trying to read from undefined INI file", "Trying to read from undefined INI file",
      "Trying to read from undefined INI file", "Trying to change undefined INI file"};
  EXPECT_EQ(Reports(), expected);
}

// A file that is there but cannot be read is never opened, so no close can write a table over it:
// before, it opened empty and the first write and close left only the new key in the player's file.
TEST_F(IniOnMemory, AFileThatCannotBeReadIsRefusedAndKeptAsItIs) {
  const std::string large = "[s]\nkey5=\"kept\"\n" + std::string(16u << 20, ';');
  const struct {
    const char* what;
    std::string where;
    std::string bytes;
    bool unreadable;
    const char* why;
  } cases[] = {
      {"over the bound", kSave + "big.ini", large, false, "it is larger than 16 MiB"},
      {"over the bound in the bundle", kBundle + "big.ini", large, false, "it is larger than 16 MiB"},
      {"not readable", kSave + "big.ini", "[s]\nkey5=kept\n", true, "it cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs.RemoveFile((kSave + "big.ini").c_str());
    fs.RemoveFile((kBundle + "big.ini").c_str());
    fs.AddFile(c.where, c.bytes);
    fs.unreadable = c.unreadable ? std::vector<std::string>{c.where} : std::vector<std::string>{};
    Reports().clear();

    File_IniOpen("big.ini");
    EXPECT_EQ(File_IniFind("s", "key5"), std::nullopt);
    File_IniWriteString("s", "k", "v");
    EXPECT_EQ(File_IniClose(), "");
    EXPECT_EQ(fs.Contents(c.where), c.bytes);
    if (c.where != kSave + "big.ini") EXPECT_EQ(fs.Contents(kSave + "big.ini"), std::nullopt);
    ASSERT_EQ(Reports().size(), 3u);
    EXPECT_EQ(Reports()[0],
              std::string("ini_open: \"big.ini\" is not opened: ") + c.why + " (the file is left as it is)");
    EXPECT_EQ(Reports()[1], "Trying to read from undefined INI file");
  }
  fs.unreadable.clear();
}

// What we write, Python's configparser reads: the same sections and keys, each value between the
// quotes we chose.
TEST(IniWrite, PythonConfigParserReadsWhatWeWrite) {
  test::TempDir dir;
  File_ResetFolders();
  File_SetSaveArea(dir.File("save").c_str());
  File_IniOpenFromString("");
  File_IniClose();
  File_IniOpen("game.ini");
  File_IniWriteString("Player", "Name", "Ann \"the Bold\"");
  File_IniWriteString("Player", "Motto", "don't; stop # here");
  File_IniWriteReal("Player", "Score", 12.5);
  File_IniWriteString("Options", "Path", "C:\\Games\\x=1");
  File_IniClose();
  const std::string out = test::RunPython(dir.path(), R"(
import configparser, sys
p = configparser.RawConfigParser(strict=False)
p.optionxform = str
p.read(sys.argv[1], encoding="utf-8")
for s in p.sections():
    for k, v in p.items(s):
        print(s, k, v[1:-1] if v[:1] == v[-1:] and v[:1] in "\"'" else "UNQUOTED " + v, sep="|")
)",
                                          {dir.File("save/game.ini")});
  EXPECT_EQ(out,
            "Options|Path|C:\\Games\\x=1\n"
            "Player|Score|12.500000\n"
            "Player|Motto|don't; stop # here\n"
            "Player|Name|Ann \"the Bold\"\n");
  File_ResetFolders();
}

}  // namespace
