// The platform built-ins' work: locale codes, digests and base64 against Python's hashlib and base64,
// address opening against a launcher that records argument vectors, and the one-frame pause event.
#include "runner/Shell/Shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "runner/File/File_Folders.h"
#include "runner/Shell/Shell_State.h"
#include "runner/Shell/Shell_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

bool HavePython() { return std::system("python3 -c 'import hashlib, base64' >/dev/null 2>&1") == 0; }

// Standard output of a Python program.
std::string RunPython(const std::string& program, const std::string& folder) {
  const std::string path = folder + "/oracle.py";
  std::ofstream(path) << program;
  FILE* pipe = popen(("python3 " + path).c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(ShellLocale, LanguageAndRegionOfLocaleNames) {
  const struct {
    const char* locale;
    const char* language;
    const char* region;
  } cases[] = {
      {"da_DK.UTF-8", "da", "DK"},
      {"en_GB", "en", "GB"},
      {"C", "--", ""},
      {"POSIX", "--", ""},
      {"C.UTF-8", "--", ""},
      {"", "--", ""},
      {"gsw_CH@euro", "gsw", "CH"},
      {"xx_YY.UTF-8", "--", "YY"},
      {"de.UTF-8_AT", "de", ""},
      // Languages that share one primary language, or that the table names by another code.
      {"nb_NO.UTF-8", "no", "NO"},
      {"nn_NO", "no", "NO"},
      {"sr_RS@latin", "hr", "RS"},
      {"bs_BA", "hr", "BA"},
      {"se_NO", "smn", "NO"},
      {"hsb_DE", "dsb", "DE"},
      {"km_KH", "kh", "KH"},
      {"ckb_IQ", "ku", "IQ"},
      {"fa_IR", "--", "IR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shell_LanguageOf(c.locale), c.language) << c.locale;
    EXPECT_EQ(Shell_RegionOf(c.locale), c.region) << c.locale;
  }
}

TEST(ShellLocale, MessagesFollowLcAllThenLcMessagesThenLang) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (had[i]) saved[i] = v;
  }
  setenv("LANG", "da_DK.UTF-8", 1);
  setenv("LC_MESSAGES", "", 1);
  unsetenv("LC_ALL");
  EXPECT_EQ(Shell_UserLocale(), "da_DK.UTF-8");
  setenv("LC_MESSAGES", "fr_FR", 1);
  EXPECT_EQ(Shell_UserLocale(), "fr_FR");
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(Shell_LanguageOf(Shell_UserLocale()), "--");
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(ShellDigest, StringsAndFilesMatchPython) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  const std::vector<std::string> texts = {"", "abc", "h\xC3\xA9llo \xE2\x82\xAC", std::string(3000, 'x') + "\xC3\xB8",
                                          "The quick brown fox jumps over the lazy dog"};
  std::string program = "import hashlib, base64\ntexts = [";
  for (const std::string& t : texts) {
    program += "bytes([";
    for (unsigned char c : t) program += std::to_string(c) + ",";
    program += "]).decode('utf-8'),";
  }
  program +=
      "]\nfor t in texts:\n"
      "  u, w = t.encode('utf-8'), t.encode('utf-16-le')\n"
      "  print(hashlib.md5(u).hexdigest(), hashlib.md5(w).hexdigest(), hashlib.sha1(u).hexdigest(),"
      " hashlib.sha1(w).hexdigest(), base64.b64encode(u).decode() or '-')\n";
  // A file of every byte value, twice, written through Python.
  program += "open('" + dir.File("bytes.bin") + "', 'wb').write(bytes(range(256)) * 2)\n";
  program += "d = open('" + dir.File("bytes.bin") + "', 'rb').read()\n";
  program += "print(hashlib.md5(d).hexdigest(), hashlib.sha1(d).hexdigest())\n";
  const std::string out = RunPython(program, dir.path());
  std::vector<std::string> words;
  for (size_t i = 0, j; i < out.size(); i = j + 1) {
    j = out.find_first_of(" \n", i);
    if (j == std::string::npos) j = out.size();
    if (j > i) words.push_back(out.substr(i, j - i));
  }
  ASSERT_EQ(words.size(), texts.size() * 5 + 2) << out;
  for (size_t k = 0; k < texts.size(); ++k) {
    const char* t = texts[k].c_str();
    EXPECT_EQ(Shell_DigestOfText(t, false, false), words[5 * k]) << k;
    EXPECT_EQ(Shell_DigestOfText(t, false, true), words[5 * k + 1]) << k;
    EXPECT_EQ(Shell_DigestOfText(t, true, false), words[5 * k + 2]) << k;
    EXPECT_EQ(Shell_DigestOfText(t, true, true), words[5 * k + 3]) << k;
    const std::string encoded = Shell_Base64Encode(t);
    EXPECT_EQ(encoded.empty() ? "-" : encoded, words[5 * k + 4]) << k;
    EXPECT_EQ(Shell_Base64Decode(encoded.c_str()), texts[k]) << k;
  }
  EXPECT_EQ(Shell_DigestOfFile("bytes.bin", false), words[texts.size() * 5]);
  EXPECT_EQ(Shell_DigestOfFile("bytes.bin", true), words[texts.size() * 5 + 1]);
  EXPECT_EQ(Shell_DigestOfFile("missing.bin", false), "");
}

TEST(ShellDigest, PublishedVectorsAndDecodingStopsAtNul) {
  EXPECT_EQ(Shell_DigestOfText("abc", false, false), "900150983cd24fb0d6963f7d28e17f72");         // RFC 1321
  EXPECT_EQ(Shell_DigestOfText("abc", true, false), "a9993e364706816aba3e25717850c26c9cd0d89d");  // FIPS 180
  const struct {
    const char* plain;
    const char* encoded;
  } vectors[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};  // RFC 4648
  for (const auto& v : vectors) {
    EXPECT_EQ(Shell_Base64Encode(v.plain), v.encoded);
    EXPECT_EQ(Shell_Base64Decode(v.encoded), v.plain);
  }
  EXPECT_EQ(Shell_Base64Decode("YWIAY2Q="), "ab");  // "ab\0cd"
}

class RecordingLauncher final : public platform::IProcessLauncher {
 public:
  RecordingLauncher() : m_previous(platform::ProcessLauncher_Set(this)) {}
  ~RecordingLauncher() override { platform::ProcessLauncher_Set(m_previous); }
  int64_t Start(const std::vector<std::string>& argv, const std::string& folder) override {
    starts.push_back(argv);
    folders.push_back(folder);
    return 1;
  }
  bool Running(int64_t) override { return false; }
  std::vector<std::vector<std::string>> starts;
  std::vector<std::string> folders;

 private:
  platform::IProcessLauncher* m_previous;
};

TEST(ShellUrl, OpensOnlyWebAndMailAddressesAndFoundFilesWithoutAShell) {
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  std::ofstream(dir.File("my notes#1.txt")) << "x";
  RecordingLauncher launcher;
  const struct {
    const char* text;
    const char* opened;  // null: refused
  } cases[] = {
      {"http://example.com/a?b=c d", "http://example.com/a?b=c d"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"javascript:alert(1)", nullptr},
      {"ftp://example.com", nullptr},
      {"--help", nullptr},
      {"-http://x", nullptr},
      {"FILE:///etc/passwd", nullptr},
      {"file:/etc/passwd", nullptr},
      {"nothing-here.txt", nullptr},
  };
  for (const auto& c : cases) {
    launcher.starts.clear();
    EXPECT_EQ(Shell_OpenUrl(c.text), c.opened != nullptr) << c.text;
    if (c.opened == nullptr) {
      EXPECT_TRUE(launcher.starts.empty()) << c.text;
    } else {
      ASSERT_EQ(launcher.starts.size(), 1u) << c.text;
      EXPECT_EQ(launcher.starts[0], (std::vector<std::string>{"xdg-open", c.opened}));
    }
  }
  launcher.starts.clear();
  ASSERT_TRUE(Shell_OpenUrl("my notes#1.txt"));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0][1], Shell_FileUrl(dir.File("my notes#1.txt")));
  EXPECT_EQ(launcher.starts[0][1].find(' '), std::string::npos);
  EXPECT_NE(launcher.starts[0][1].find("my%20notes%231.txt"), std::string::npos);

  // "--help" and "nothing-here.txt" name no file; the two "file:" texts are refused.
  ASSERT_EQ(host.errorBoxes.size(), 4u);
  EXPECT_NE(host.errorBoxes[0].find("Protocol missing from URL."), std::string::npos);
  EXPECT_NE(host.errorBoxes[1].find("file URI protocol not support."), std::string::npos);
  EXPECT_NE(host.errorBoxes[2].find("file URI protocol not support."), std::string::npos);
  EXPECT_NE(host.errorBoxes[3].find("Protocol missing from URL."), std::string::npos);
  EXPECT_NE(console.text.find("url_open: refused \"javascript:alert(1)\""), std::string::npos);
  EXPECT_FALSE(Shell_OpenUrl("ftp://a\x1b[2J\r\nb"));
  EXPECT_NE(console.text.find("url_open: refused \"ftp://a\\x1b[2J\\r\\nb\""), std::string::npos) << console.text;
  EXPECT_EQ(console.text.find('\x1b'), std::string::npos);
}

TEST(ShellUrl, FileUrlsAreAbsoluteAndPercentEncoded) {
  EXPECT_EQ(Shell_FileUrl("/home/a b/%x\xC3\xA9.txt"), "file:///home/a%20b/%25x%C3%A9.txt");
  EXPECT_EQ(Shell_FileUrl("/tmp/a-b_c.d~"), "file:///tmp/a-b_c.d~");
}

TEST(ShellPause, APauseRequestMarksExactlyOneFrame) {
  Shell_ResetState();
  test::ScopedConsoleCapture console;
  const struct {
    bool request;
    bool paused;
  } frames[] = {{false, false}, {true, true}, {false, false}, {false, false}, {true, true}, {true, true}};
  for (const auto& f : frames) {
    if (f.request) Shell_RequestPause();
    Shell_ProcessFrame();
    EXPECT_EQ(Shell_IsPaused(), f.paused);
  }
  EXPECT_EQ(console.text,
            "Pause event has been registered for this frame\nPause event has been unregistered\n"
            "Pause event has been registered for this frame\nPause event has been registered for this frame\n");
  Shell_ResetState();
}

}  // namespace
