// Zip archives made by Python's zipfile unpack to the same tree; hostile entries write nothing
// outside the folder and are not counted; archives built by hand to unpack far more than they hold are
// refused.
#include "runner/File/File_Zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/File/File_ZipLayout.h"
#include "tests/File/File_TestSupport.h"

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
  EXPECT_EQ(File_Unzip("pack.zip", "out"), 6);  // five files and the folder entry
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

// Archives written record by record: local(...) and central(...) give the two headers of an entry,
// archive(body, records) closes a body with its directory.
const char* const kZipBuilder = R"(
import os, struct, sys, zlib
def local(name, method, crc, csize, usize):
    n = name.encode()
    return struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, method, 0, 0x21, crc, csize, usize, len(n), 0) + n
def central(name, method, crc, csize, usize, offset):
    n = name.encode()
    return struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, method, 0, 0x21, crc, csize, usize,
                       len(n), 0, 0, 0, 0, 0, offset) + n
def archive(body, records):
    directory = b"".join(records)
    return body + directory + struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, len(records), len(records),
                                          len(directory), len(body), 0)
def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()
def plain(entries):
    body, records = b"", []
    for name, method, usize, crc, data in entries:
        records.append(central(name, method, crc, len(data), usize, len(body)))
        body += local(name, method, crc, len(data), usize) + data
    return archive(body, records)
def archive64(entries):
    body, directory = b"", b""
    for name, data in entries:
        n = name.encode()
        directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 45, 45, 0, 0, 0, 0x21, zlib.crc32(data),
                                 0xffffffff, 0xffffffff, len(n), 28, 0, 0, 0, 0, 0xffffffff) + n
        directory += struct.pack("<HHQQQ", 1, 24, len(data), len(data), len(body))
        body += local(name, 0, zlib.crc32(data), len(data), len(data)) + data
    end64 = len(body) + len(directory)
    return (body + directory + struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, len(entries), len(entries),
                                           len(directory), len(body))
            + struct.pack("<IIQI", 0x07064b50, 0, end64, 1)
            + struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xffff, 0xffff, 0xffffffff, 0xffffffff, 0))
def save(name, data):
    os.makedirs(os.path.join(sys.argv[1], "save"), exist_ok=True)
    open(os.path.join(sys.argv[1], "save", name), "wb").write(data)
)";

// Twenty entries that each begin with a stored block quoting the next one's local header and end in one
// shared compressed run: every entry is consistent, yet each unpacks the whole run again.
const char* const kQuotedOverlap = R"(
run = b"\0" * 65536
data, unpacked = deflate(run), run
headers = []
for i in reversed(range(20)):
    if headers:
        h = headers[0]
        data = b"\0" + struct.pack("<HH", len(h), len(h) ^ 0xffff) + h + data
        unpacked = h + unpacked
    headers.insert(0, local("f%02d" % i, 8, zlib.crc32(unpacked), len(data), len(unpacked)))
    if i == 0: first = data
records, at = [], 0
for i, h in enumerate(headers):
    fields = struct.unpack("<IHHHHHIIIHH", h[:30])
    records.append(central("f%02d" % i, 8, fields[6], fields[7], fields[8], at))
    at += len(h) + 5
save("a.zip", archive(headers[0] + first, records))
)";

TEST_F(FileZip, ArchivesThatUnpackMoreThanTheyHoldAreRefusedWhole) {
  struct Case {
    const char* what;
    std::string build;  // Python, after the builder: saves save/a.zip
    const char* line;   // the console's reason
  };
  const Case cases[] = {
      {"entries quoting each other over one shared run", kQuotedOverlap, "entries share bytes"},
      {"one entry listed twice in the directory", R"(
h = local("twice.txt", 0, zlib.crc32(b"x" * 100), 100, 100) + b"x" * 100
r = central("twice.txt", 0, zlib.crc32(b"x" * 100), 100, 100, 0)
save("a.zip", archive(h, [r, r]))
)",
       "entries share bytes"},
      {"one entry past the byte bound", R"(
# A fully flushed run starts afresh, so one megabyte of zeros repeats by copying its bytes.
c, zeros = zlib.compressobj(9, zlib.DEFLATED, -15), b"\0" * (1 << 20)
run = c.compress(zeros) + c.flush(zlib.Z_FULL_FLUSH)
data, crc = run * 256 + c.compress(b"\0") + c.flush(), 0
for _ in range(256):
    crc = zlib.crc32(zeros, crc)
save("a.zip", plain([("big.bin", 8, (256 << 20) + 1, zlib.crc32(b"\0", crc), data)]))
)",
       "too many bytes"},
      {"one empty entry past the entry bound", R"(
save("a.zip", plain([("e%04d" % i, 0, 0, 0, b"") for i in range(2049)]))
)",
       "too many entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.File("save"));
    console.text.clear();
    ASSERT_EQ(Python(std::string(kZipBuilder) + c.build + "print('made')\n"), "made\n");
    EXPECT_EQ(File_Unzip("a.zip", "out"), 0);
    EXPECT_NE(console.text.find(std::string("UNZIP: archive refused: ") + c.line), std::string::npos) << console.text;
    EXPECT_FALSE(std::filesystem::exists(dir.File("save/out")));
  }
}

// An entry that unpacks to more than its header says is cut off one byte past it and not written, and
// the archive is not trusted past it; the entries before it stand.
TEST_F(FileZip, AnEntryLargerThanItsStatedSizeEndsTheUnpacking) {
  ASSERT_EQ(Python(std::string(kZipBuilder) + R"(
zeros = b"\0" * (4 << 20)
save("a.zip", plain([("before.txt", 0, 5, zlib.crc32(b"first"), b"first"),
                     ("liar.bin", 8, 1000, zlib.crc32(zeros[:1000]), deflate(zeros)),
                     ("after.txt", 0, 5, zlib.crc32(b"later"), b"later")]))
print("made")
)"),
            "made\n");
  EXPECT_EQ(File_Unzip("a.zip", "out"), 1);
  EXPECT_NE(console.text.find("UNZIP: archive refused: an entry is not the size it states"), std::string::npos)
      << console.text;
  EXPECT_EQ(test::ReadFile(dir.File("save/out/before.txt")), "first");
  EXPECT_FALSE(std::filesystem::exists(dir.File("save/out/liar.bin")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("save/out/after.txt")));
}

// An entry that unpacks to fewer bytes than its header says is damaged: said on the console and not
// written; the entries around it stand.
TEST_F(FileZip, AnEntryShorterThanItsStatedSizeIsNotWritten) {
  ASSERT_EQ(Python(std::string(kZipBuilder) + R"(
half = b"\0" * 500
save("a.zip", plain([("before.txt", 0, 5, zlib.crc32(b"first"), b"first"),
                     ("short.bin", 8, 1000, zlib.crc32(half), deflate(half)),
                     ("after.txt", 0, 5, zlib.crc32(b"later"), b"later")]))
print("made")
)"),
            "made\n");
  EXPECT_EQ(File_Unzip("a.zip", "out"), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("save/out/short.bin")));
  EXPECT_EQ(test::ReadFile(dir.File("save/out/before.txt")), "first");
  EXPECT_EQ(test::ReadFile(dir.File("save/out/after.txt")), "later");
  EXPECT_NE(console.text.find("read underflow detected\nUNZIP: Failed to write compressed file entry :o\n"),
            std::string::npos)
      << console.text;
}

// The directory walk against zipfile's own archives (stored, deflated, a folder, a comment holding the
// end record's signature) and a hand-made one in the 64-bit form libzip also unpacks; the same bytes
// cut short cannot be walked.
TEST_F(FileZip, TheLayoutOfSoundArchivesIsDisjointAndCutOnesAreNotWalkable) {
  ASSERT_EQ(Python(std::string(kZipBuilder) + R"(
import zipfile
root = sys.argv[1]
for name, comment in [("plain", b""), ("commented", b"PK\x05\x06 in the comment")]:
    with zipfile.ZipFile(os.path.join(root, name + ".zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.comment = comment
        z.writestr("a.txt", "alpha" * 100)
        z.writestr(zipfile.ZipInfo("dir/"), b"")
        z.writestr("b.bin", os.urandom(3000))
open(os.path.join(root, "z64.zip"), "wb").write(archive64([("a.txt", b"alpha" * 100), ("dir/", b""),
                                                          ("b.bin", os.urandom(3000))]))
print("made")
)"),
            "made\n");
  for (const char* name : {"plain", "commented", "z64"}) {
    SCOPED_TRACE(name);
    const std::string bytes = test::ReadFile(dir.File(std::string(name) + ".zip"));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<SZipEntryLayout> layout;
    ASSERT_EQ(File_ZipReadLayout(data, bytes.size(), 10, &layout), EZipLayout::Ok);
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].name, "a.txt");
    EXPECT_EQ(layout[0].size, 500u);
    EXPECT_EQ(layout[1].name, "dir/");
    EXPECT_EQ(layout[2].size, 3000u);
    EXPECT_EQ(File_ZipReadLayout(data, bytes.size(), 2, &layout), EZipLayout::TooManyEntries);
    for (size_t cut : {size_t{1}, size_t{30}, bytes.size() / 2}) {
      EXPECT_EQ(File_ZipReadLayout(data, bytes.size() - cut, 10, &layout), EZipLayout::NotWalkable) << cut;
    }
    EXPECT_EQ(File_UnzipBytes(data, bytes.size(), dir.File(std::string("save/") + name)), 3);  // two files, a folder
  }
}

TEST_F(FileZip, WhatIsNoArchiveGivesNothing) {
  const std::string junk = "PK\x03\x04 not really a zip";
  EXPECT_EQ(File_UnzipBytes(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), dir.File("save")), 0);
  EXPECT_EQ(File_Unzip("missing.zip", "out"), 0);
  EXPECT_NE(console.text.find("Unable to open"), std::string::npos);
  EXPECT_EQ(File_Unzip("../../etc/x.zip", "out"), 0);
}

}  // namespace
