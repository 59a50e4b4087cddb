// The achievement cache file against images Python's struct writes: read back and written byte for
// byte, cut-short entries, the entry limit, a damaged file kept aside and written again at once with the
// entries read, and shut-down's save of the whole list.
#include "runner/Achievement/Achievement_Cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Achievement/Achievement_Testing.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The bytes Python's struct packs for `script`, which sets `d` from a list `e` of (kind, name, value).
std::string PythonImage(const std::string& entries) {
  test::TempDir dir;
  const test::ShellRun run = test::RunShell(
      "python3 -c 'import struct,sys; e=" + entries +
          "; sys.stdout.buffer.write(b\"\".join(struct.pack(\"<i\",k)+n+b\"\\0\"+struct.pack(\"<I\",v) for k,n,v in e))'",
      dir);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

class AchievementCacheTest : public test::MemoryFileFixture {
 protected:
  AchievementCacheTest() {
    Achievement_ResetState();
    EXPECT_TRUE(File_ResolveSave("playerachievementcache.dat", &path));
  }
  ~AchievementCacheTest() override { Achievement_ResetState(); }
  std::string OnDisk(const std::string& suffix = "") const { return fs.Contents(path + suffix).value_or("<none>"); }
  std::string path;
};

const char* const kThree = "[(1,b\"ACH_WIN\",100),(-2,b\"\",0xFFFFFFFF),(7,b\"board \\xc3\\xa9\",0x80000000)]";

TEST_F(AchievementCacheTest, ThreeEntriesComeBackByteForByte) {
  const std::string image = PythonImage(kThree);
  ASSERT_EQ(image.size(), 3 * 9 + 7 + 0 + 8u);
  fs.AddFile(path, image);
  AchievementCache_Load();
  const auto& entries = Achievement_State().entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, 1);
  EXPECT_EQ(entries[0].name, "ACH_WIN");
  EXPECT_EQ(entries[0].value, 100u);
  EXPECT_EQ(entries[1].kind, -2);
  EXPECT_EQ(entries[1].name, "");
  EXPECT_EQ(entries[1].value, 0xFFFFFFFFu);
  EXPECT_EQ(entries[2].name, "board \xc3\xa9");
  fs.RemoveFile(path.c_str());
  AchievementCache_Save();
  EXPECT_EQ(OnDisk(), image);
}

TEST_F(AchievementCacheTest, ACutShortEntryEndsTheWalkAndLoadingWritesTheEntriesRead) {
  const std::string two = PythonImage("[(1,b\"a\",1),(2,b\"bb\",2)]");
  const std::string three = PythonImage("[(1,b\"a\",1),(2,b\"bb\",2),(3,b\"ccc\",3)]");
  for (size_t cut : {1u, 4u, 6u, 10u}) {  // inside the kind, the name, before its NUL, inside the value
    Achievement_ResetState();
    fs.RemoveFile((path + ".damaged").c_str());
    const std::string damaged = three.substr(0, three.size() - cut);
    fs.AddFile(path, damaged);
    AchievementCache_Load();
    EXPECT_EQ(Achievement_State().entries.size(), 2u) << cut;
    // At the end of loading the file holds exactly the entries read; the damaged bytes are aside.
    EXPECT_EQ(OnDisk(), two) << cut;
    EXPECT_EQ(OnDisk(".damaged"), damaged) << cut;
  }
}

// Shut-down writes the whole list, whatever lies in the file by then; a damaged file is copied aside once,
// when it is read.
TEST_F(AchievementCacheTest, ShutDownWritesTheListAndADamagedFileGoesAsideOnce) {
  const std::string two = PythonImage("[(1,b\"a\",1),(2,b\"bb\",2)]");
  fs.AddFile(path, two);
  AchievementCache_Load();
  EXPECT_EQ(OnDisk(), two);
  fs.AddFile(path, "swapped");
  AchievementCache_Save();
  EXPECT_EQ(OnDisk(), two);
  EXPECT_EQ(OnDisk(".damaged"), "<none>");
  // No file at the start: the save at the end writes an empty one.
  Achievement_ResetState();
  fs.RemoveFile(path.c_str());
  AchievementCache_Load();
  AchievementCache_Save();
  EXPECT_EQ(OnDisk(), "");

  for (const std::string& damaged : {two + "\x07", std::string("garbage without a NUL")}) {
    Achievement_ResetState();
    fs.RemoveFile((path + ".damaged").c_str());
    fs.AddFile(path, damaged);
    AchievementCache_Load();
    EXPECT_EQ(OnDisk(".damaged"), damaged);
    EXPECT_EQ(OnDisk(), damaged == two + "\x07" ? two : "");
    AchievementCache_Save();  // once aside, it stays there
    EXPECT_EQ(OnDisk(".damaged"), damaged);
    EXPECT_EQ(OnDisk(".damaged1"), "<none>");
  }
}

// Setting a damaged cache aside with the program dying before each change to the disk in turn: the next
// start finds every entry the damaged cache held, the damaged bytes are in the cache or in a copy aside
// (the cache is never replaced before the copy is made), an earlier copy is never written over, and the
// start's sweep leaves no temporary. A second instance that read the same damaged cache and ends later
// sets nothing more aside.
TEST_F(AchievementCacheTest, ADamagedCacheSurvivesACrashAtEveryStepOfItsRotation) {
  const std::string two = PythonImage("[(1,b\"a\",1),(2,b\"bb\",2)]");
  const std::string damaged = two + "\x07";
  bool finished = false;
  for (int64_t steps = 0; !finished && steps < 64; ++steps) {
    SCOPED_TRACE(steps);
    for (const std::string& file : fs.Paths()) {
      if (file.rfind(test::kSave, 0) == 0 && file.back() != '/') fs.RemoveFile(file.c_str());
    }
    fs.AddFile(path + ".damaged", "earlier");
    fs.AddFile(path, damaged);
    Achievement_ResetState();
    fs.changesLeft = steps;
    AchievementCache_Load();        // sets the damaged bytes aside and writes the entries read at once
    finished = fs.changesLeft > 0;  // the save ended with changes to spare
    fs.changesLeft = -1;

    File_RemoveCrashTemporaries(test::kSave);
    const std::string found = OnDisk();
    EXPECT_TRUE(found == damaged || found == two) << found;
    if (found == two) EXPECT_EQ(OnDisk(".damaged1"), damaged);
    if (finished) EXPECT_EQ(found, two);
    EXPECT_EQ(OnDisk(".damaged"), "earlier");
    for (const std::string& file : fs.Paths()) EXPECT_EQ(file.find(".~tmp"), std::string::npos) << file;
    Achievement_ResetState();
    AchievementCache_Load();
    std::vector<std::string> names;
    for (const SAchievementRequest& e : Achievement_State().entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "bb"}));
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(OnDisk(), two);

  // The second instance read the damaged cache too; the cache it now finds is sound.
  Achievement_State().damaged = Achievement_State().dirty = true;
  AchievementCache_Save();
  EXPECT_EQ(OnDisk(".damaged"), "earlier");
  EXPECT_EQ(OnDisk(".damaged1"), damaged);
  EXPECT_EQ(OnDisk(".damaged2"), "<none>");
}

// A cache that is there but cannot be read goes aside whole before the first save: before, the new
// entries alone were written over it.
TEST_F(AchievementCacheTest, ACacheThatCannotBeReadIsSetAsideNotWrittenOver) {
  const std::string kept = PythonImage(kThree);
  fs.AddFile(path, kept);
  fs.AddFile(path + ".damaged", "earlier");
  fs.unreadable = {path};
  AchievementCache_Load();
  EXPECT_TRUE(Achievement_State().entries.empty());
  EXPECT_NE(console.text.find("it cannot be read; it is kept aside at the next save"), std::string::npos);
  AchievementCache_Add(3, "first", 0x01020304);
  fs.unreadable.clear();
  EXPECT_EQ(OnDisk(".damaged1"), kept);
  EXPECT_EQ(OnDisk(".damaged"), "earlier");
  EXPECT_EQ(OnDisk(), PythonImage("[(3,b\"first\",0x01020304)]"));
}

TEST_F(AchievementCacheTest, AtMost2049Entries) {
  const std::string image = PythonImage("[(i,b\"n%d\" % i,i) for i in range(2050)]");
  fs.AddFile(path, image);
  AchievementCache_Load();
  ASSERT_EQ(Achievement_State().entries.size(), 2049u);
  EXPECT_EQ(Achievement_State().entries.back().name, "n2048");
  AchievementCache_Add(5, "late", 5);
  EXPECT_EQ(Achievement_State().entries.size(), 2049u);
  AchievementCache_Save();
  EXPECT_EQ(OnDisk(), PythonImage("[(i,b\"n%d\" % i,i) for i in range(2049)]"));
}

TEST_F(AchievementCacheTest, AddSavesAtOnceAndAMissingFileLeavesTheListEmpty) {
  AchievementCache_Load();
  EXPECT_TRUE(Achievement_State().entries.empty());
  EXPECT_EQ(OnDisk(), "<none>");
  AchievementCache_Add(3, "first", 0x01020304);
  EXPECT_EQ(OnDisk(), PythonImage("[(3,b\"first\",0x01020304)]"));
  EXPECT_FALSE(Achievement_State().dirty);
  // An existing list is not read over.
  fs.AddFile(path, PythonImage("[(9,b\"other\",9)]"));
  AchievementCache_Load();
  EXPECT_EQ(Achievement_State().entries.size(), 1u);
}

}  // namespace
