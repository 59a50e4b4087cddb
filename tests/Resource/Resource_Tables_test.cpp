#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Main.h"
#include "runner/Font/Font_Main.h"
#include "runner/Font/Font_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"
#include "runner/Path/Path_Main.h"
#include "runner/Path/Path_Testing.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Script/Script_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

// One table's interface, so every case runs over the four tables alike.
struct TableOps {
  const char* name;
  uint32_t tag;
  bool (*load)(const gamedata::View&, uint32_t, uint32_t);
  int32_t (*count)();
  bool (*exists)(int32_t);
  bool (*holds)(int32_t);  // get(i) != null
  const char* (*getName)(int32_t);
  int32_t (*find)(const char*);
  void (*freeAll)();
};

const TableOps kTables[] = {
    {"sprites", gamedata::kTagSPRT, Sprite_Load, Sprite_Count, Sprite_Exists,
     [](int32_t i) { return Sprite_Get(i) != nullptr; }, Sprite_GetName, Sprite_Find, Sprite_FreeAll},
    {"backgrounds", gamedata::kTagBGND, Background_Load, Background_Count, Background_Exists,
     [](int32_t i) { return Background_Get(i) != nullptr; }, Background_GetName, Background_Find, Background_FreeAll},
    {"paths", gamedata::kTagPATH, Path_Load, Path_Count, Path_Exists, [](int32_t i) { return Path_Get(i) != nullptr; },
     Path_GetName, Path_Find, Path_FreeAll},
    {"fonts", gamedata::kTagFONT, Font_Load, Font_Count, Font_Exists, [](int32_t i) { return Font_Get(i) != nullptr; },
     Font_GetName, Font_Find, Font_FreeAll},
};

void FreeTables() {
  for (const TableOps& t : kTables) t.freeAll();
  TimeLine_FreeAll();
  Script_FreeAll();
  Object_FreeAll();
}

class ResourceTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { m_blocks = MemoryManager_BlocksInUse(); }
  void TearDown() override {
    FreeTables();
    Code_Constant_Finalize();
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }

  // Every table gets: 0 "<p>_first", 1 empty, 2 "<p>_same", 3 "<p>_same", 4 "shared" (a name every
  // kind uses); objects also 5 "spr_first". Fonts get a character table of 1000 + n.
  void Build() {
    gamedata::Writer w;
    for (const char* prefix : {"spr", "bg", "path", "fnt", "tl", "scr", "obj"}) {
      const std::string p = prefix;
      const std::vector<std::string> names = {p + "_first", "", p + "_same", p + "_same", "shared"};
      for (const std::string& name : names) {
        if (name.empty()) {
          const uint32_t tag = p == "spr"    ? gamedata::kTagSPRT
                               : p == "bg"   ? gamedata::kTagBGND
                               : p == "path" ? gamedata::kTagPATH
                               : p == "fnt"  ? gamedata::kTagFONT
                               : p == "tl"   ? gamedata::kTagTMLN
                               : p == "scr"  ? gamedata::kTagSCPT
                                             : gamedata::kTagOBJT;
          w.AddEmptySlot(tag);
        } else if (p == "spr") {
          gamedata::SpriteDef s;
          s.name = name;
          w.AddSprite(s);
        } else if (p == "bg") {
          w.AddBackground({name});
        } else if (p == "path") {
          w.AddPath({name, 0, true, 4, {{1, 2, 100}}});
        } else if (p == "fnt") {
          gamedata::FontDef f;
          f.name = name;
          f.faceName = "Arial";
          w.AddFont(f);
        } else if (p == "tl") {
          w.AddTimeline({name, {}});
        } else if (p == "scr") {
          w.AddScript({name, 0});
        } else {
          gamedata::ObjectDef o;
          o.name = name;
          w.AddObject(o);
        }
      }
    }
    gamedata::ObjectDef alsoASpriteName;
    alsoASpriteName.name = "spr_first";
    w.AddObject(alsoASpriteName);
    std::array<uint16_t, 256> characters{};
    for (int n = 0; n < 256; ++n) characters[n] = static_cast<uint16_t>(1000 + n);
    w.SetFontCharacterTable(characters);
    m_file = w.Build();
  }

  gamedata::View View() const { return gamedata::View(m_file.data(), m_file.size()); }
  void Chunk(uint32_t tag, uint32_t* offset, uint32_t* length) const {
    ASSERT_TRUE(gamedata::FindChunk(m_file, tag, offset, length)) << gamedata::TagName(tag);
  }
  bool LoadChunk(bool (*load)(const gamedata::View&, uint32_t, uint32_t), uint32_t tag) {
    uint32_t offset = 0, length = 0;
    Chunk(tag, &offset, &length);
    return load(View(), offset, length);
  }
  void LoadAll() {
    for (const TableOps& t : kTables) ASSERT_TRUE(LoadChunk(t.load, t.tag)) << t.name;
    ASSERT_TRUE(LoadChunk(TimeLine_Load, gamedata::kTagTMLN));
    ASSERT_TRUE(LoadChunk(Script_Load, gamedata::kTagSCPT));
    uint32_t offset = 0, length = 0;
    Chunk(gamedata::kTagOBJT, &offset, &length);
    ASSERT_TRUE(Object_LoadVersion(View(), offset, length, gamedata::gen8::kCurrentVersion));
  }

  std::vector<uint8_t> m_file;
  int64_t m_blocks = 0;
};

TEST_F(ResourceTablesTest, WalksFillEveryTableWithEmptySlotsAndDuplicateNames) {
  Build();
  LoadAll();
  for (const TableOps& t : kTables) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.count(), 5);
    EXPECT_TRUE(t.exists(0));
    EXPECT_FALSE(t.exists(1));
    EXPECT_FALSE(t.holds(1));
    for (int32_t i : {-1, 5, INT32_MIN, INT32_MAX}) {
      EXPECT_FALSE(t.exists(i)) << i;
      EXPECT_FALSE(t.holds(i)) << i;
      EXPECT_STREQ(t.getName(i), "<undefined>") << i;
    }
    EXPECT_STREQ(t.getName(1), "<undefined>");
    const std::string same = std::string(t.getName(2));
    EXPECT_EQ(same.substr(same.size() - 5), "_same");
    EXPECT_STREQ(t.getName(3), same.c_str());
    EXPECT_EQ(t.find(same.c_str()), 2);  // the lower of two alike
    EXPECT_EQ(t.find("shared"), 4);
    EXPECT_EQ(t.find("SHARED"), -1);
    EXPECT_EQ(t.find(""), -1);  // the empty slot has no name to match
    EXPECT_EQ(t.find(nullptr), -1);
  }
  EXPECT_STREQ(Background_GetName(0), "bg_first");

  // A sprite knows its slot and shares the table's name block.
  CSprite* sprite = Sprite_Get(3);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->index, 3);
  EXPECT_EQ(sprite->name, Sprite_GetName(3));
  // The records' own names agree with the table's.
  EXPECT_STREQ(Path_Get(0)->name, "path_first");
  EXPECT_STREQ(Font_Get(4)->name, "shared");

  // The FONT chunk's last 512 bytes are the character table.
  EXPECT_EQ(Font_GetCharacterCode(0), 1000);
  EXPECT_EQ(Font_GetCharacterCode(255), 1255);
  EXPECT_EQ(Font_GetCharacterCode(256), 0);
  EXPECT_EQ(Font_GetCharacterCode(-1), 0);

  // A second walk replaces the first (the leak check sees the old names go).
  Object_FreeAll();
  LoadAll();
  EXPECT_EQ(Sprite_Count(), 5);
}

TEST_F(ResourceTablesTest, ResourceNamesResolveThroughTheTablesInOrder) {
  Build();
  LoadAll();
  struct Case {
    int kind;
    const char* name;
    int32_t index;
  };
  const Case cases[] = {
      {RESOURCE_OBJECT, "obj_same", 2}, {RESOURCE_SPRITE, "spr_first", 0}, {RESOURCE_BACKGROUND, "bg_same", 2},
      {RESOURCE_PATH, "path_first", 0}, {RESOURCE_FONT, "fnt_same", 2},    {RESOURCE_TIMELINE, "tl_first", 0},
      {RESOURCE_SCRIPT, "scr_same", 2}, {RESOURCE_SPRITE, "bg_first", -1}, {RESOURCE_SOUND, "shared", -1},
      {RESOURCE_AUDIO, "shared", -1},   {RESOURCE_ROOM, "shared", -1},     {RESOURCE_KIND_COUNT, "shared", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Resource_FindByName(c.kind, c.name), c.index) << c.kind << c.name;

  // The constant resolver turns a bare resource name into its index; objects are tried first.
  struct Resolved {
    const char* name;
    double index;
  };
  const Resolved resolved[] = {{"spr_same", 2}, {"path_first", 0}, {"tl_same", 2}, {"scr_first", 0}, {"spr_first", 5}};
  for (const Resolved& r : resolved) {
    SValue value = CodeValue_Undefined();
    ASSERT_TRUE(Code_Constant_Resolve(r.name, &value)) << r.name;
    EXPECT_EQ(CodeValue_Kind(&value), static_cast<uint32_t>(VALUE_REAL)) << r.name;
    EXPECT_EQ(value.val, r.index) << r.name;
  }
  Object_Delete(5);
  SValue value = CodeValue_Undefined();
  ASSERT_TRUE(Code_Constant_Resolve("spr_first", &value));
  EXPECT_EQ(value.val, 0.0);  // now the sprite of that name
  EXPECT_FALSE(Code_Constant_Resolve("no_such_thing", &value));
}

TEST_F(ResourceTablesTest, MalformedChunksFailAndLeaveTheTableEmpty) {
  Build();
  test::ScopedConsoleCapture console;
  for (const TableOps& t : kTables) {
    SCOPED_TRACE(t.name);
    uint32_t offset = 0, length = 0;
    Chunk(t.tag, &offset, &length);
    uint32_t record = 0;
    std::memcpy(&record, m_file.data() + offset + 4, 4);
    struct Case {
      const char* what;
      uint32_t at;
      uint32_t value;
    };
    const Case cases[] = {
        {"count past the chunk", offset, 0x1000},
        {"record outside the file", offset + 4, static_cast<uint32_t>(m_file.size())},
        {"name outside the file", record, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
      ASSERT_TRUE(t.load(View(), offset, length));
      std::vector<uint8_t> file = m_file;
      std::memcpy(file.data() + c.at, &c.value, 4);
      EXPECT_FALSE(t.load(gamedata::View(file.data(), file.size()), offset, length)) << c.what;
      EXPECT_EQ(t.count(), 0) << c.what;
    }
    EXPECT_NE(console.text.find(gamedata::TagName(t.tag)), std::string::npos);
  }

  // A FONT chunk too short to hold the character table, and one whose list runs into it.
  uint32_t offset = 0, length = 0;
  Chunk(gamedata::kTagFONT, &offset, &length);
  EXPECT_FALSE(Font_Load(View(), offset, 511));
  EXPECT_EQ(Font_GetCharacterCode(0), 0);
  EXPECT_FALSE(Font_Load(View(), offset, 512 + 8));
  EXPECT_EQ(Font_Count(), 0);
}

}  // namespace
