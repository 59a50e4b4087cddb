// The desktop file chooser through stand-in dialog programs on PATH: what each is handed (one argument
// per item, no shell), how its answer and its exit status are read, and the fall-back from zenity to
// kdialog to none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/FileChooser.h"
#include "tests/support/TestSupport.h"

namespace {

class FileChooserPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    m_oldPath = path != nullptr ? path : "";
    // Only the stand-ins' folder: no real chooser can come up.
    setenv("PATH", m_dir.path().c_str(), 1);
  }
  void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }
  // A program that writes its arguments, one per line, to <name>.args, prints `answer` and exits `status`.
  void StandIn(const std::string& name, const std::string& answer, int status) {
    const std::string file = m_dir.File(name);
    std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << m_dir.File(name)
                        << ".args'\nprintf '%s\\n' '" << answer << "'\nexit " << status << "\n";
    chmod(file.c_str(), 0755);
  }
  std::string Args(const std::string& name) { return test::ReadFile(m_dir.File(name) + ".args"); }

  test::TempDir m_dir;
  std::string m_oldPath;
};

platform::FileChooserRequest Request(bool save) {
  platform::FileChooserRequest r;
  r.save = save;
  r.filters = {{"Saves", "*.sav;*.bak"}, {"All files", "*.*"}};
  r.defaultName = "slot 1.sav";
  r.folder = "/tmp/games";
  r.title = "Pick $(id)";
  return r;
}

TEST_F(FileChooserPrograms, ZenityGetsOneArgumentPerItemAndItsAnswerIsThePath) {
  StandIn("zenity", "/home/p/a file.sav", 0);
  std::string path;
  ASSERT_EQ(platform::FileChooser().Choose(Request(true), &path), platform::FileChooserAnswer::Chosen);
  EXPECT_EQ(path, "/home/p/a file.sav");
  EXPECT_EQ(Args("zenity"),
            "--file-selection\n--save\n--confirm-overwrite\n--title=Pick $(id)\n--filename=/tmp/games/slot 1.sav\n"
            "--file-filter=Saves | *.sav *.bak\n--file-filter=All files | *.*\n");
  ASSERT_EQ(platform::FileChooser().Choose(Request(false), &path), platform::FileChooserAnswer::Chosen);
  EXPECT_EQ(Args("zenity").find("--save"), std::string::npos);
}

TEST_F(FileChooserPrograms, AnotherExitStatusIsACancel) {
  StandIn("zenity", "/ignored", 1);
  StandIn("kdialog", "/never/asked", 0);
  std::string path = "kept";
  EXPECT_EQ(platform::FileChooser().Choose(Request(false), &path), platform::FileChooserAnswer::Cancelled);
  EXPECT_EQ(path, "kept");
  EXPECT_FALSE(std::ifstream(m_dir.File("kdialog.args")).good()) << "a cancel is not asked again";
}

TEST_F(FileChooserPrograms, KdialogWhenThereIsNoZenityAndNoneWhenNeither) {
  StandIn("kdialog", "/home/p/b.sav", 0);
  std::string path;
  ASSERT_EQ(platform::FileChooser().Choose(Request(false), &path), platform::FileChooserAnswer::Chosen);
  EXPECT_EQ(path, "/home/p/b.sav");
  EXPECT_EQ(Args("kdialog"),
            "--getopenfilename\n/tmp/games/slot 1.sav\n*.sav *.bak|Saves\n*.*|All files\n--title\nPick $(id)\n");
  std::remove(m_dir.File("kdialog").c_str());
  EXPECT_EQ(platform::FileChooser().Choose(Request(false), &path), platform::FileChooserAnswer::Unavailable);
}

}  // namespace
