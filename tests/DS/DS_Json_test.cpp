// JSON text of maps and lists: the printed form, encoding read back by Python's json, decoding of texts
// Python's json wrote, the wrapping of texts that are not objects, and what a hostile text cannot do.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runner/Code/Code_Text.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsJson : public DsTest {
 protected:
  static std::string Encode(int32_t map) {
    char* text = DsJson_EncodeMapText(map);
    std::string out = text != nullptr ? text : "<none>";
    if (text != nullptr) MEM_FREE(text);
    return out;
  }
  static const SValue* Member(int32_t map, const char* key) {
    Held k(Str(key));
    const SDsMapEntry* e = DS_Maps().Get(map)->Find(&k);
    return e != nullptr ? &e->value : nullptr;
  }
};

TEST_F(DsJson, PrintsTheSpacedFormWithSixDecimals) {
  const int32_t m = DsMap_Create();
  DsMap_AddReal(m, "a", 1);
  EXPECT_EQ(Encode(m), "{ \"a\": 1.000000 }");
  const int32_t empty = DsMap_Create();
  EXPECT_EQ(Encode(empty), "{ }");
  const int32_t keys = DsMap_Create();
  Held k(Real(2.7));
  Held u(CodeValue_Undefined());
  DS_Maps().Get(keys)->Add(&k, &u);
  EXPECT_EQ(Encode(keys), "{ \"2\": { } }") << "a real key is truncated; undefined is an empty object";
  Held k2(Real(2.2)), five(Real(5));
  DS_Maps().Get(keys)->Add(&k2, &five);
  const bool fiveLast = DS_Maps().Get(keys)->FindLast()->value.kind == VALUE_REAL;
  EXPECT_EQ(Encode(keys), fiveLast ? "{ \"2\": 5.000000 }" : "{ \"2\": { } }")
      << "one member per key text, the later value";
  const int32_t list = DsList_Create();
  DsList_AddMap(list, empty);
  Held s(Str("a/b\n\x01"));
  DS_Lists().Get(list)->Add(&s);
  DsMap_AddList(m, "l", list);
  EXPECT_EQ(Encode(m), "{ \"a\": 1.000000, \"l\": [ { }, \"a\\/b\\n\\u0001\" ] }");
  EXPECT_EQ(Encode(99), "<none>");
}

TEST_F(DsJson, EncodedNestingReadsBackInPython) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  const int32_t root = DsMap_Create();
  const int32_t inner = DsMap_Create();
  DsMap_AddString(inner, "name", "zo\xc3\xab \"q\"");
  DsMap_AddReal(inner, "x", -0.25);
  const int32_t list = DsList_Create();
  DsList_AddMap(list, inner);
  Held three(Real(3));
  DS_Lists().Get(list)->Add(&three);
  DsMap_AddList(root, "items", list);
  DsMap_AddInt64(root, "big", 5);  // no JSON form: null
  int status = 0;
  const std::string out = RunPython(
      "import json, sys\n"
      "d = json.load(sys.stdin)\n"
      "assert d == {'items': [{'name': 'zo\\u00eb \"q\"', 'x': -0.25}, 3.0], 'big': None}, d\n"
      "print('ok')\n",
      Encode(root), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "ok\n");
}

// Structures that hold themselves, or one structure named many times over, as a hostile script builds
// them: a structure already on the way down is written as null, and the text is bounded.
TEST_F(DsJson, CyclesEndInNullAndSharedStructuresAreBounded) {
  auto nest = [](int32_t holder, bool holderIsMap, const char* key, int32_t held, uint32_t mark) {
    SValue v = Real(held);
    DS_Mark(&v, mark, 0);  // owned by nobody: the test's fixture destroys each
    if (holderIsMap) {
      Held k(Str(key));
      DS_Maps().Get(holder)->Add(&k, &v);
    } else {
      DS_Lists().Get(holder)->Add(&v);
    }
  };
  const int32_t m = DsMap_Create();
  nest(m, true, "a", m, kDsMarkMap);
  nest(m, true, "b", m, kDsMarkMap);
  const std::string self = Encode(m);
  EXPECT_TRUE(self == "{ \"a\": null, \"b\": null }" || self == "{ \"b\": null, \"a\": null }") << self;

  const int32_t holder = DsMap_Create();
  const int32_t l = DsList_Create();
  for (int i = 0; i < 3; ++i) nest(l, false, nullptr, l, kDsMarkList);
  nest(holder, true, "l", l, kDsMarkList);
  EXPECT_EQ(Encode(holder), "{ \"l\": [ null, null, null ] }");

  // No cycle: each level names the next twice, so the text doubles with every level.
  std::vector<int32_t> levels(30);
  for (int32_t& h : levels) h = DsMap_Create();
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    nest(levels[i], true, "x", levels[i + 1], kDsMarkMap);
    nest(levels[i], true, "y", levels[i + 1], kDsMarkMap);
  }
  // Three levels are written out in full: "{ }" at the bottom, and each level is 16 bytes and twice the one below.
  char* shallow = DsJson_EncodeMapText(levels[levels.size() - 4]);
  ASSERT_NE(shallow, nullptr);
  EXPECT_EQ(std::string(shallow).size(), 16u + 2 * (16 + 2 * (16 + 2 * 3)));
  MEM_FREE(shallow);
  EXPECT_EQ(DsJson_EncodeMapText(levels[0], 1 << 20), nullptr) << "2^29 copies of the deepest map pass the bound";
}

TEST_F(DsJson, DecodesWhatPythonWrites) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  int status = 0;
  const std::string text = RunPython(
      "import json\n"
      "print(json.dumps({'o': {'k': 'v'}, 'a': [1, None, True, 2.5, [], {}], 'n': None, 'f': False,"
      " 'u': 'caf\\u00e9 \\u2603', 'i': 7, 'big': 1e300}))\n",
      "", &status);
  ASSERT_EQ(status, 0);
  const int32_t m = DsJson_Decode(text.c_str());
  ASSERT_GE(m, 0);
  EXPECT_EQ(DS_Maps().Get(m)->Size(), 6) << "the null member is left out";
  EXPECT_EQ(Member(m, "n"), nullptr);
  EXPECT_EQ(Show(Member(m, "f")), "0");
  EXPECT_EQ(Show(Member(m, "i")), "7");
  EXPECT_EQ(Show(Member(m, "big")), "1.0000000000000001e+300");
  EXPECT_EQ(Show(Member(m, "u")), "\"caf\xc3\xa9 \xe2\x98\x83\"");
  const SValue* o = Member(m, "o");
  ASSERT_EQ(DS_MarkOf(o), kDsMarkMap);
  EXPECT_EQ(Show(Member(static_cast<int32_t>(o->val), "k")), "\"v\"");
  const SValue* a = Member(m, "a");
  ASSERT_EQ(DS_MarkOf(a), kDsMarkList);
  const CDS_List* list = DS_Lists().Get(static_cast<int32_t>(a->val));
  ASSERT_EQ(list->count, 6);
  EXPECT_EQ(
      Show(&list->items[0]) + " " + Show(&list->items[1]) + " " + Show(&list->items[2]) + " " + Show(&list->items[3]),
      "1 0 1 2.5");
  EXPECT_EQ(DS_MarkOf(&list->items[4]), kDsMarkList);
  EXPECT_EQ(DS_MarkOf(&list->items[5]), kDsMarkMap);
  // Destroying the map takes everything it decoded with it.
  DS_Destroy(DS_KIND_MAP, m);
  int32_t live = 0;
  for (int32_t i = 0; i < DS_Lists().count; ++i) live += DS_Lists().items[i] != nullptr;
  for (int32_t i = 0; i < DS_Maps().count; ++i) live += DS_Maps().items[i] != nullptr;
  EXPECT_EQ(live, 0);
}

TEST_F(DsJson, TextsThatAreNotObjectsGoUnderDefault) {
  struct Case {
    const char* text;
    const char* expected;  // the "default" member, shown; "list" for a list
  };
  const Case cases[] = {
      {"[1, 2]", "list"},
      {"  hello  ", "\"  hello  \""},
      {"", "\"\""},
      {"{not json}", "\"{not json}\""},
      {"abc\", \"x\":\"1", "\"abc\", \"x\":\"1\""},          // quotes in the text add no members
      {"[1], \"x\": [2]", "list"},                           // the array alone: what follows it adds nothing
      {"line one\nline two\t", "\"line one\nline two\t\""},  // raw control bytes may stand in a string
      {"a\\nb \\u00e9", "\"a\\nb \\u00e9\""},                // escapes are kept as they are written
      {"{'a': 1}", "\"{'a': 1}\""},
      {"[1, 2", "\"[1, 2\""},
  };
  for (const Case& c : cases) {
    const int32_t m = DsJson_Decode(c.text);
    ASSERT_GE(m, 0) << c.text;
    EXPECT_EQ(DS_Maps().Get(m)->Size(), 1) << c.text;
    const SValue* d = Member(m, "default");
    ASSERT_NE(d, nullptr) << c.text;
    if (std::string(c.expected) == "list") {
      EXPECT_EQ(DS_MarkOf(d), kDsMarkList) << c.text;
    } else {
      EXPECT_EQ(Show(d), c.expected) << c.text;
    }
  }
  const int32_t r = DsJson_DecodeReal(3);
  EXPECT_EQ(Show(Member(r, "default")), "\"3.00\"");
  // A key met twice in one text keeps its first value, whatever either value is.
  const int32_t twice = DsJson_Decode("{\"k\": 1, \"k\": 2, \"n\": [1], \"n\": {\"m\": [3]}}");
  EXPECT_EQ(DS_Maps().Get(twice)->Size(), 2);
  EXPECT_EQ(Show(Member(twice, "k")), "1");
  EXPECT_EQ(DS_MarkOf(Member(twice, "n")), kDsMarkList);
  EXPECT_EQ(Json_DecodeToMap("[1]", -1), -1);
  EXPECT_EQ(Json_DecodeToMap("{\"a\":", -1), -1);
  const int32_t target = DsMap_Create();
  DsMap_AddString(target, "keep", "old");
  EXPECT_EQ(Json_DecodeToMap("{\"a\": \"b\", \"keep\": \"new\"}", target), -1);
  EXPECT_EQ(Show(Member(target, "a")), "\"b\"");
  EXPECT_EQ(Show(Member(target, "keep")), "\"old\"") << "a key already there keeps its first value";
}

// A text that is not JSON and would not read as a string either (the quote that would end the string
// early is followed by no members, or an escape JSON does not have) answers -1, so callers can tell
// bad JSON; no map is left behind.
TEST_F(DsJson, BadTextsAnswerMinusOne) {
  const std::string deep = "{\"a\": " + std::string(40, '[') + std::string(40, ']') + "}";
  const char* cases[] = {
      "{\"a\":}",
      "{\"a\":\"}",
      "{\"a\": 1, \"b\"}",
      "\"quoted\"",
      "hello \"world\"",
      "bad \\q escape",
      "ends in a backslash \\",
      "short \\u12",
      "[\"a\" \"b\"]",
      "{\"a\": 1,, \"b\": 2}",
      deep.c_str(),
  };
  for (const char* text : cases) {
    EXPECT_EQ(DsJson_Decode(text), -1) << text;
    int32_t live = 0;
    for (int32_t i = 0; i < DS_Lists().count; ++i) live += DS_Lists().items[i] != nullptr;
    for (int32_t i = 0; i < DS_Maps().count; ++i) live += DS_Maps().items[i] != nullptr;
    EXPECT_EQ(live, 0) << text;
  }
  // Nesting far past the bound is refused without running out of stack, and reads as a plain string.
  const std::string brackets = std::string(200000, '[') + std::string(200000, ']');
  const int32_t m = DsJson_Decode(brackets.c_str());
  ASSERT_GE(m, 0);
  EXPECT_EQ(Member(m, "default")->kind, static_cast<uint32_t>(VALUE_STRING));
}

// JSON has no NaN or infinity: they are written as null. Reals of any size keep all their digits.
TEST_F(DsJson, NonFiniteRealsAreNullAndHugeOnesWhole) {
  const int32_t m = DsMap_Create();
  const int32_t list = DsList_Create();
  for (double d : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1.7976931348623157e308, 0.5}) {
    Held v(Real(d));
    DS_Lists().Get(list)->Add(&v);
  }
  DsMap_AddList(m, "r", list);
  const std::string text = Encode(m);
  EXPECT_EQ(text.substr(0, 27), "{ \"r\": [ null, null, null, ");
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  int status = 0;
  const std::string out = RunPython(
      "import json, sys\n"
      "def no(c): raise ValueError(c)\n"
      "d = json.loads(sys.stdin.read(), parse_constant=no)\n"
      "assert d == {'r': [None, None, None, 1e300, -1.7976931348623157e308, 0.5]}, d\n"
      "print('ok')\n",
      text, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "ok\n");
}

// Numbers read exactly as the C library's conversion rounds them, on either side of every shortcut:
// few and many digits, small and large powers of ten, signs, zeros and texts past a double's range.
// Integers read as their 32-bit value, clamped.
TEST_F(DsJson, NumbersReadAsTheCLibraryRoundsThem) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "-0.0",
                                    "0e-999",
                                    "12.25",
                                    "-3.5e2",
                                    "9007199254740993",
                                    "9007199254740993.0",
                                    "9007199254740992e22",
                                    "1e22",
                                    "1e23",
                                    "1.7976931348623157e308",
                                    "1.8e308",
                                    "-1.8e308",
                                    "4.9e-324",
                                    "2.4703282292062327e-324",
                                    "1e-400",
                                    "0.1",
                                    "0.30000000000000004",
                                    "123456789012345678901234567890",
                                    "2147483647",
                                    "2147483648",
                                    "-2147483649",
                                    "99999999999999999999",
                                    "1E+2",
                                    "1e0000000000000000000000002"};
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string t = random() % 4 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 21);
    for (int d = 0; d < digits; ++d) t += static_cast<char>('0' + (d == 0 ? 1 + random() % 9 : random() % 10));
    if (random() % 2 == 0) {
      const size_t point = 1 + random() % t.size();
      if (point < t.size() && t[point - 1] != '-') t.insert(point, ".");
    }
    if (random() % 2 == 0) t += "e" + std::to_string(static_cast<int>(random() % 71) - 35);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    const int32_t m = DsJson_Decode(("{\"n\": " + t + "}").c_str());
    ASSERT_GE(m, 0) << t;
    const SValue* n = Member(m, "n");
    ASSERT_NE(n, nullptr) << t;
    double expected = std::strtod(t.c_str(), nullptr);
    if (t.find_first_of(".eE") == std::string::npos) {
      const long long v = std::strtoll(t.c_str(), nullptr, 10);
      expected = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
    }
    EXPECT_EQ(std::memcmp(&n->val, &expected, sizeof expected), 0) << t << " read as " << n->val;
    DS_Destroy(DS_KIND_MAP, m);
  }
}

// Every member is found by its key afterwards, in records that repeat keys, with keys alike in length
// and ends, an empty key and keys longer than any shortcut keeps.
TEST_F(DsJson, EveryDecodedKeyFindsItsValue) {
  // Each key as the text writes it and as it reads.
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"abc", "abc"},
      {"axc", "axc"},
      {"ayc", "ayc"},
      {"", ""},
      {"a", "a"},
      {"b", "b"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123456789"},
      {"abcdefghijklmnopqrstuvwxyz0123456788", "abcdefghijklmnopqrstuvwxyz0123456788"},
      {"caf\u00e9", "caf\xc3\xa9"},
      {"k\\\"q", "k\"q"}};
  std::string text = "{\"records\": [";
  for (int r = 0; r < 3; ++r) {
    text += r > 0 ? ", {" : "{";
    for (size_t i = 0; i < keys.size(); ++i)
      text += (i > 0 ? ", \"" : "\"") + keys[i].first + "\": " + std::to_string(r * 100 + i);
    text += "}";
  }
  text += "]}";
  const int32_t m = DsJson_Decode(text.c_str());
  ASSERT_GE(m, 0);
  const CDS_List* records = DS_Lists().Get(static_cast<int32_t>(Member(m, "records")->val));
  ASSERT_EQ(records->count, 3);
  for (int r = 0; r < 3; ++r) {
    const int32_t record = static_cast<int32_t>(records->items[r].val);
    EXPECT_EQ(DS_Maps().Get(record)->Size(), static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string& key = keys[i].second;
      const SValue* v = Member(record, key.c_str());
      ASSERT_NE(v, nullptr) << key;
      EXPECT_EQ(v->val, r * 100 + static_cast<double>(i)) << key;
    }
  }
}

TEST_F(DsJson, RepeatedShortTextsAreSharedAndEachHolderReleasesItsOwn) {
  // A \u0000 ends a text where it stands, so "red\u0000x" reads as "red" too.
  const int32_t m = DsJson_Decode(R"({"a": ["red", "red\u0000x", "blue", "red"], "red": "red", "b": "blue\u0000"})");
  ASSERT_GE(m, 0);
  const CDS_List* a = DS_Lists().Get(static_cast<int32_t>(Member(m, "a")->val));
  ASSERT_EQ(a->count, 4);
  const char* expected[] = {"red", "red", "blue", "red"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(a->items[i].str, expected[i]) << i;
  EXPECT_STREQ(Member(m, "red")->str, "red");
  EXPECT_STREQ(Member(m, "b")->str, "blue");
  EXPECT_EQ(Code_TextLength(Member(m, "b")->str), 4u);
  // Copies outlive the structures; the fixture fails the test if any block is left behind.
  Held red(CodeValue_Undefined()), blue(CodeValue_Undefined());
  Value_Copy(&red.v, &a->items[3]);
  Value_Copy(&blue.v, Member(m, "b"));
  DS_Destroy(DS_KIND_MAP, m);
  EXPECT_STREQ(red.v.str, "red");
  EXPECT_STREQ(blue.v.str, "blue");
}

}  // namespace
