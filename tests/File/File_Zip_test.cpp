// Zip archives made by Python's zipfile unpack to the same tree; hostile entries write nothing
// outside the folder and are not counted.
#include "runner/File/File_Zip.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/File/File_Folders.h"
#include "tests/File/FileTestSupport.h"

namespace {

class FileZip : public testing::Test {
 protected:
  FileZip() {
    File_ResetFolders();
    File_SetSaveArea(dir.File("save").c_str());
    File_SetBundle(dir.File("bundle").c_str());
  }
  ~FileZip() override { File_ResetFolders(); }
  std::string Python(const std::string& program) { return test::RunPython(dir.path(), program, {dir.path()}); }

  test::TempDir dir;
  test::ScopedConsoleCapture console;
};

// Every file below a folder with its size and CRC-32, as Python sees it.
const char* const kListTree = R"(
import os, sys, zlib
def tree(top):
    out = []
    for base, dirs, files in os.walk(top):
        for f in files:
            p = os.path.join(base, f)
            out.append("%s %d %08x" % (os.path.relpath(p, top), os.path.getsize(p), zlib.crc32(open(p, "rb").read())))
    return sorted(out)
)";

TEST_F(FileZip, AnArchiveFromZipfileUnpacksToTheSameTree) {
  ASSERT_EQ(Python(std::string(kListTree) + R"(
import zipfile
root = sys.argv[1]
src = os.path.join(root, "src")
os.makedirs(os.path.join(src, "levels/deep"))
os.makedirs(os.path.join(src, "empty"))
files = {"readme.txt": b"hello\n", "levels/one.lvl": bytes(range(256)) * 40, "levels/deep/two.lvl": b"",
         "big.bin": os.urandom(300000), "name with spaces.txt": b"x"}
for name, data in files.items():
    open(os.path.join(src, name), "wb").write(data)
os.makedirs(os.path.join(root, "bundle"))
with zipfile.ZipFile(os.path.join(root, "bundle/pack.zip"), "w") as z:
    for name in sorted(files):
        z.write(os.path.join(src, name), name, zipfile.ZIP_DEFLATED if name != "readme.txt" else zipfile.ZIP_STORED)
    z.write(os.path.join(src, "empty"), "empty/")
print("made")
)"),
            "made\n");
  EXPECT_EQ(File_Unzip("pack.zip", "out"), 5);
  EXPECT_EQ(Python(std::string(kListTree) + R"(
root = sys.argv[1]
print(tree(os.path.join(root, "src")) == tree(os.path.join(root, "save/out")), os.path.isdir(os.path.join(root, "save/out/empty")))
)"),
            "True True\n");
}

TEST_F(FileZip, HostileEntriesWriteNothingOutsideAndAreNotCounted) {
  ASSERT_EQ(Python(R"(
import os, stat, sys, zipfile
root = sys.argv[1]
os.makedirs(os.path.join(root, "save/out"))
os.makedirs(os.path.join(root, "outside"))
os.symlink(os.path.join(root, "outside"), os.path.join(root, "save/out/planted"))
with zipfile.ZipFile(os.path.join(root, "save/evil.zip"), "w") as z:
    z.writestr("good.txt", "fine")
    for name in ["../escape.txt", "a/../../escape2.txt", "/abs.txt", "..\\escape3.txt", "C:/drive.txt",
                 "planted/through-link.txt"]:
        z.writestr(name, "evil")
    link = zipfile.ZipInfo("link")
    link.create_system = 3
    link.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(link, os.path.join(root, "outside"))
    z.writestr("sub/ok.txt", "fine")
print("made")
)"),
            "made\n");
  EXPECT_EQ(File_Unzip("evil.zip", "out"), 2);
  EXPECT_EQ(Python(R"(
import os, sys
root = sys.argv[1]
found = []
for base, dirs, files in os.walk(root):
    for f in files:
        found.append(os.path.relpath(os.path.join(base, f), root))
print(sorted(found))
)"),
            "['oracle.py', 'save/evil.zip', 'save/out/good.txt', 'save/out/sub/ok.txt']\n");
}

TEST_F(FileZip, WhatIsNoArchiveGivesNothing) {
  const std::string junk = "PK\x03\x04 not really a zip";
  EXPECT_EQ(File_UnzipBytes(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), dir.File("save")), 0);
  EXPECT_EQ(File_Unzip("missing.zip", "out"), 0);
  EXPECT_NE(console.text.find("Unable to open"), std::string::npos);
  EXPECT_EQ(File_Unzip("../../etc/x.zip", "out"), 0);
}

}  // namespace
