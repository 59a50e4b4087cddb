// Counted texts: what they hold, sharing and release in any order, appending in place or into a copy.
#include "runner/Code/Code_Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_UTF8.h"
#include "runner/Bytes/Bytes_Testing.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

class CodeText : public ::testing::Test {
 protected:
  void SetUp() override { m_blocks = MemoryManager_BlocksInUse(); }
  void TearDown() override { EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked"; }

 private:
  int64_t m_blocks = 0;
};

TEST_F(CodeText, MakersHoldTheBytesTheirLengthAndCharacters) {
  struct Case {
    std::string bytes;
    int32_t characters;
  };
  const Case cases[] = {{"", 0}, {"plain", 5}, {"\xc3\xa9t\xc3\xa9", 3}, {"a\xe2", 2}};
  for (const Case& c : cases) {
    char* made = Code_TextFrom(c.bytes.data(), c.bytes.size());
    char* dup = Code_TextDup(c.bytes.c_str());
    char* block = static_cast<char*>(MEM_ALLOC(c.bytes.size() + 1));
    std::memcpy(block, c.bytes.c_str(), c.bytes.size() + 1);
    char* adopted = Code_TextAdopt(block);
    char* roomy = static_cast<char*>(MEM_ALLOC(c.bytes.size() + 64));  // taken in place
    std::memcpy(roomy, c.bytes.c_str(), c.bytes.size() + 1);
    char* adoptedInPlace = Code_TextAdopt(roomy);
    for (char* text : {made, dup, adopted, adoptedInPlace}) {
      EXPECT_EQ(std::string(text), c.bytes);
      EXPECT_EQ(Code_TextLength(text), c.bytes.size());
      EXPECT_EQ(Code_TextCharacters(text), c.characters) << c.bytes;
      EXPECT_EQ(Code_TextHolders(text), 1);
      Code_TextRelease(text);
    }
  }
  EXPECT_EQ(Code_TextDup(nullptr), nullptr);
  EXPECT_EQ(Code_TextAdopt(nullptr), nullptr);
  EXPECT_EQ(Code_TextLength(nullptr), 0u);
  EXPECT_EQ(Code_TextCharacters(nullptr), 0);
  Code_TextRelease(nullptr);
  char* joined = Code_TextConcat("ab", nullptr);
  EXPECT_STREQ(joined, "ab");
  Code_TextRelease(joined);
}

// Three holders let go in each of the six orders: the block goes with the last, never before.

// A text's count and form, as the decoder gives them, whatever its length around the eight bytes looked at
// together and wherever a byte past ASCII or an embedded terminator lies.
TEST_F(CodeText, CountsAndFormsAreTheDecodersAtEveryLengthAndPlace) {
  for (size_t n = 0; n <= 19; ++n) {
    const std::string plain(n, 'a');
    std::vector<std::string> texts = {plain};
    for (size_t at = 0; at < n; ++at) {
      for (const std::string& odd :
           {std::string("\xc3\xa9"), std::string("\xc0\x81"), std::string("\xff"), std::string(1, '\0')}) {
        texts.push_back(std::string(plain).replace(at, 1, odd));
      }
    }
    for (const std::string& t : texts) {
      char* text = Code_TextFrom(t.data(), t.size());
      EXPECT_EQ(Code_TextCharacters(text), UTF8_Length(t.c_str())) << n << " " << t.size();
      EXPECT_EQ(Code_TextIsShortest(text), BaseUTF8_IsShortest(t.c_str())) << n << " " << t.size();
      Code_TextRelease(text);
    }
  }
}
TEST_F(CodeText, EveryOrderOfReleaseFreesOnceWithTheLastHolder) {
  std::vector<int> order{0, 1, 2};
  do {
    const int64_t before = MemoryManager_BlocksInUse();
    SValue holders[3] = {CodeValue_Undefined(), CodeValue_Undefined(), CodeValue_Undefined()};
    CodeValue_SetString(&holders[0], "shared by three");
    Value_CopyShared(&holders[1], &holders[0]);
    Value_Copy(&holders[2], &holders[1]);
    EXPECT_EQ(Code_TextHolders(holders[0].str), 3);
    for (int i = 0; i < 3; ++i) {
      for (int j = i; j < 3; ++j) EXPECT_STREQ(holders[order[j]].str, "shared by three");
      Value_Free(&holders[order[i]]);
    }
    EXPECT_EQ(MemoryManager_BlocksInUse(), before);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CodeText, AppendWritesInPlaceOnlyForASoleHolder) {
  char* text = Code_TextDup("ab");
  text = Code_TextAppend(text, "cd", 2);  // grows into a block with room to spare
  char* grown = text;
  text = Code_TextAppend(text, "ef", 2);
  EXPECT_EQ(text, grown);
  EXPECT_STREQ(text, "abcdef");
  EXPECT_EQ(Code_TextLength(text), 6u);

  char* other = Code_TextShare(text);
  text = Code_TextAppend(text, "!", 1);
  EXPECT_NE(text, other);
  EXPECT_STREQ(other, "abcdef");  // the other holder keeps what it had
  EXPECT_EQ(Code_TextHolders(other), 1);
  EXPECT_STREQ(text, "abcdef!");

  text = Code_TextAppend(text, text, Code_TextLength(text));  // a text after itself
  EXPECT_STREQ(text, "abcdef!abcdef!");
  Code_TextRelease(other);
  Code_TextRelease(text);

  // A sole holder's full block moves: its own characters as the tail are read before it is freed.
  char* full = Code_TextFrom("abcdefghijklmno", 15);
  full = Code_TextAppend(full, full, Code_TextLength(full));
  EXPECT_STREQ(full, "abcdefghijklmnoabcdefghijklmno");
  EXPECT_EQ(Code_TextCharacters(full), 30);
  Code_TextRelease(full);

  char* fresh = Code_TextAppend(nullptr, "new", 3);
  EXPECT_STREQ(fresh, "new");
  Code_TextRelease(fresh);
}

// Appends fill the block they have before moving, whether its room is under 64 KiB or past it, and
// for a block taken over from elsewhere; every byte lands and every block comes back.
TEST_F(CodeText, AppendsFillEachBlockBeforeMovingAtEverySize) {
  const int64_t bytes = MemoryManager_BytesInUse();
  std::string expected;
  char* text = Code_TextDup("");
  const std::string tail(1000, 'x');
  int moves = 0;
  for (int i = 0; i < 300; ++i) {
    char* before = text;
    text = Code_TextAppend(text, tail.data(), tail.size());
    moves += text != before;
    expected += tail;
    expected.back() = static_cast<char>('a' + i % 26);
    text[Code_TextLength(text) - 1] = expected.back();
  }
  EXPECT_EQ(std::string(text), expected);
  EXPECT_LT(moves, 20);  // growth by half again: a move per size step, not per append
  Code_TextRelease(text);

  char* roomy = static_cast<char*>(MEM_ALLOC(200));
  std::strcpy(roomy, "ab");
  char* adopted = Code_TextAdopt(roomy);
  char* same = Code_TextAppend(adopted, "cdefgh", 6);
  EXPECT_EQ(same, adopted);
  EXPECT_STREQ(same, "abcdefgh");
  Code_TextRelease(same);
  Code_TextReleaseSpares();
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
}

// A part is marked as in shortest form without a test only when every byte of it is ASCII: an overlong
// character at any place of a part of any length up to the short parts' limit keeps it from the mark.
TEST_F(CodeText, APartWithAnOverlongCharacterAnywhereIsNotShortest) {
  for (size_t length = 2; length <= 64; ++length) {
    for (size_t at = 0; at + 2 <= length; ++at) {
      std::string bytes(length, 'a');
      bytes[at] = '\xc0';  // '/' written in two bytes
      bytes[at + 1] = '\xaf';
      char* text = Code_TextFrom(bytes.data(), bytes.size());
      char* part = Code_TextPart(text, 0, UTF8_Length(text));
      ASSERT_EQ(std::string(part), bytes);
      EXPECT_FALSE(Code_TextIsShortest(part)) << length << " at " << at;
      Code_TextRelease(part);
      Code_TextRelease(text);
    }
  }
}

// Every part of a single-byte text, counted or not, and of a text with wide characters, holds what a
// walk from the start finds, up to the very end.
TEST_F(CodeText, PartsHoldTheCharactersAWalkFinds) {
  for (const char* source : {"abcdefghij",
                             "a\xc3\xa9"
                             "bc\xe2\x82\xac"
                             "de"}) {
    const int64_t characters = UTF8_Length(source);
    for (const bool counted : {true, false}) {
      char* text = Code_TextDup(source);
      if (counted) Code_TextCharacters(text);
      for (int64_t first = 0; first <= characters; ++first) {
        for (int64_t n = 0; first + n <= characters; ++n) {
          const char* from = BaseUTF8_Skip(source, first);
          const std::string expected(from, BaseUTF8_Skip(from, n));
          char* part = Code_TextPart(text, first, n);
          ASSERT_EQ(std::string(part), expected) << source << " " << first << " " << n << " " << counted;
          EXPECT_EQ(Code_TextCharacters(part), n);
          Code_TextRelease(part);
        }
      }
      Code_TextRelease(text);
    }
  }
}

// Every length of tail, short or long, in place or into a new block, lands whole after the text.
TEST_F(CodeText, AppendAndSumKeepEveryByteOfEveryLength) {
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
  for (const std::string start : {"", "ab", "a longer start that passes sixteen"}) {
    for (size_t n = 0; n <= 40; ++n) {
      const std::string tail = source.substr(0, n);
      char* appended = Code_TextAppend(Code_TextDup(start.c_str()), tail.data(), n);
      char* twice = Code_TextAppend(Code_TextDup(start.c_str()), tail.data(), n);
      twice = Code_TextAppend(twice, tail.data(), n);  // in place
      char* a = Code_TextDup(start.c_str());
      char* kept = Code_TextShare(a);
      char* sum = Code_TextSum(a, Code_TextDup(tail.c_str()));
      EXPECT_EQ(std::string(appended), start + tail);
      EXPECT_EQ(std::string(twice), start + tail + tail);
      EXPECT_EQ(std::string(sum), start + tail);
      EXPECT_EQ(Code_TextLength(sum), start.size() + n);
      for (char* t : {appended, twice, kept, sum}) Code_TextRelease(t);
    }
  }
}

// The character count follows appends: exact while both parts are single bytes, counted again otherwise.
TEST_F(CodeText, CharacterCountFollowsAppends) {
  struct Case {
    const char* start;
    const char* tail;
    int32_t characters;
  };
  // A cut sequence at the end takes the first byte of an ASCII tail with it.
  const Case cases[] = {{"abc", "de", 5},     {"abc", "\xc3\xa9", 4}, {"\xc3\xa9", "x", 2},
                        {"a\xc3", "\xa9", 2}, {"a\xc3", "A", 2},      {"a\xe2", "bc", 2}};
  for (const Case& c : cases) {
    char* text = Code_TextDup(c.start);
    Code_TextCharacters(text);
    text = Code_TextAppend(text, c.tail, std::strlen(c.tail));
    EXPECT_EQ(Code_TextCharacters(text), c.characters) << c.start << " + " << c.tail;
    Code_TextRelease(text);
  }
}

// A sum holds both sides' bytes and counts its characters as a walk does, whoever else holds either
// side (they keep what they had), and leaves nothing behind.
TEST_F(CodeText, SumHoldsBothSidesAndLeavesOtherHoldersAlone) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {{"ab", "cd"},   {"", "cd"},         {"ab", ""},        {"", ""},
                        {"a\xc3", "A"}, {"ab", "\xc3\xa9"}, {"\xc3\xa9", "z"}, {"a\xe2", "bc"}};
  for (const Case& c : cases) {
    const std::string expected = std::string(c.a) + c.b;
    for (const bool counted : {false, true}) {
      for (const bool alone : {false, true}) {
        char* a = Code_TextDup(c.a);
        char* b = Code_TextDup(c.b);
        if (counted) {
          Code_TextCharacters(a);
          Code_TextCharacters(b);
        }
        char* keptA = alone ? nullptr : Code_TextShare(a);
        char* keptB = Code_TextShare(b);
        char* sum = Code_TextSum(a, b);
        EXPECT_EQ(std::string(sum), expected);
        EXPECT_EQ(Code_TextLength(sum), expected.size());
        EXPECT_EQ(Code_TextCharacters(sum), UTF8_Length(expected.c_str())) << c.a << " + " << c.b;
        if (keptA != nullptr) EXPECT_STREQ(keptA, c.a);
        EXPECT_STREQ(keptB, c.b);
        for (char* t : {sum, keptA, keptB}) Code_TextRelease(t);
      }
    }
  }
  char* alone = Code_TextDup("x");
  char* sum = Code_TextSum(alone, nullptr);
  EXPECT_STREQ(sum, "x");
  Code_TextRelease(sum);
  sum = Code_TextSum(nullptr, nullptr);
  EXPECT_STREQ(sum, "");
  Code_TextRelease(sum);
}

// Blocks of short texts let go serve the next texts: each holds its own bytes, counts and walk state,
// none of what the block held before, and the kept blocks leave the memory manager's counts.
TEST_F(CodeText, ReusedBlocksHoldOnlyTheNewText) {
  const int64_t blocks = MemoryManager_BlocksInUse();
  for (int round = 0; round < 3; ++round) {
    std::vector<char*> texts;
    for (int length = 0; length < 120; ++length) {
      std::string bytes(static_cast<size_t>(length), 'a' + round);
      if (round == 1 && length > 2) bytes[1] = '\xc3', bytes[2] = '\xa9';
      char* text = Code_TextFrom(bytes.data(), bytes.size());
      ASSERT_EQ(std::string(text), bytes);
      ASSERT_EQ(Code_TextCharacters(text), UTF8_Length(bytes.c_str())) << round << " " << length;
      ASSERT_EQ(Code_TextSkip(text, 2), BaseUTF8_Skip(text, 2));
      ASSERT_EQ(Code_TextHolders(text), 1);
      texts.push_back(text);
    }
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks + 120);
    for (char* text : texts) Code_TextRelease(text);
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  }
  Code_TextReleaseSpares();
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
}

// Skipping characters gives what a walk from the start gives, in any order of places: forward (where
// the last place found is walked on from), backward, past the end, on single-byte texts and on texts
// with cut or malformed sequences.
TEST_F(CodeText, SkipFindsWhatAWalkFromTheStartFinds) {
  const std::string texts[] = {"plain ascii",
                               "\xc3\xa9t\xc3\xa9 \xe2\x82\xac!\xc3\xa9\xc3\xa9\xc3\xa9",
                               "a\xc3z\xe2\x82",
                               "\xc3",
                               "\x80\xc3\xa9\xbf\xbf\xe2\x82\xacz",
                               ""};
  const int64_t places[] = {0, 1, 2, 3, 3, 5, 4, 1, 7, 100, 6, -2, 2, 8, 9, 10, 11, 12, 0, 12, 11, 9, 7, 6, 10, 8, 5};
  for (const std::string& bytes : texts) {
    char* text = Code_TextDup(bytes.c_str());
    for (int64_t n : places) EXPECT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << bytes << " after " << n;
    // An append past the last place found leaves the walk right.
    text = Code_TextAppend(text, "\xc3\xa9x", 3);
    for (int64_t n : places) EXPECT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << bytes << " + after " << n;
    Code_TextRelease(text);
  }
  EXPECT_EQ(Code_TextSkip(nullptr, 3), nullptr);
}

// Skipping to scattered places on a long text of two-byte and three-byte characters (where the index of
// its characters comes in) finds what the walk from the start finds, and so after an append in place.
TEST_F(CodeText, SkipToScatteredPlacesOnALongTextFindsTheWalksPlace) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += i % 3 == 0 ? "\xe2\x82\xac" : i % 3 == 1 ? "\xc3\xa9" : "z";
  char* text = Code_TextDup(bytes.c_str());
  const int64_t characters = Code_TextCharacters(text);
  ASSERT_EQ(characters, 3000);
  uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1103515245u + 12345u;
    const int64_t n = static_cast<int64_t>(state >> 8) % (characters + 40) - 20;
    ASSERT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << n;
  }
  for (int64_t n = characters; n >= 0; n -= 7) ASSERT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << n;
  text = Code_TextAppend(text, "\xc3\xa9", 2);
  for (int64_t n : {0, 1, 2999, 3000, 3001, 1500, 31, 32, 33}) {
    EXPECT_EQ(Code_TextSkip(text, n), BaseUTF8_Skip(text, n)) << n;
  }
  char* part = Code_TextPart(text, 2998, 3);
  EXPECT_STREQ(part, "\xc3\xa9z\xc3\xa9");
  EXPECT_EQ(Code_TextCharacters(part), 3);
  Code_TextRelease(part);
  Code_TextRelease(text);
}

// A part of one ASCII character is a text every such part shares, and lets go as any other text.
TEST_F(CodeText, OneAsciiCharacterPartsShareOneText) {
  char* text = Code_TextDup(
      "a\xc3\xa9"
      "a");
  char* first = Code_TextPart(text, 0, 1);
  char* last = Code_TextPart(text, 2, 1);
  char* wide = Code_TextPart(text, 1, 1);
  EXPECT_EQ(first, last);
  EXPECT_STREQ(first, "a");
  EXPECT_EQ(Code_TextLength(first), 1u);
  EXPECT_EQ(Code_TextCharacters(first), 1);
  EXPECT_STREQ(wide, "\xc3\xa9");
  // A holder changing it takes its own copy; the shared one stays as it was.
  char* changed = Code_TextAppend(last, "b", 1);
  EXPECT_STREQ(changed, "ab");
  EXPECT_STREQ(first, "a");
  for (char* t : {text, first, wide, changed}) Code_TextRelease(t);
}

// An append keeps an exact count only past an ASCII tail: tails of every length through the
// word-sized copies, with one two-byte character at each place in turn or none, into a text held
// alone (in place) and one held twice (copied).
TEST_F(CodeText, AppendCountsCharactersPastTailsOfEveryLength) {
  for (size_t n = 1; n <= 20; ++n) {
    for (size_t at = 0; at <= n; ++at) {
      std::string tail(n, 't');
      if (at < n) tail.replace(at, 1, "\xc3\xa9");
      for (const bool shared : {false, true}) {
        char* text = Code_TextFrom("ab", 2);
        ASSERT_EQ(Code_TextCharacters(text), 2);
        char* other = shared ? Code_TextShare(text) : nullptr;
        char* sum = Code_TextAppend(text, tail.data(), tail.size());
        const std::string whole = "ab" + tail;
        EXPECT_EQ(std::string(sum), whole);
        EXPECT_EQ(Code_TextCharacters(sum), UTF8_Length(whole.c_str())) << n << " at " << at;
        Code_TextRelease(sum);
        Code_TextRelease(other);
      }
    }
  }
}

// A text held twice is copied before the append, and the copy of its bytes decides whether its count
// carries over: starts of every length through the word-sized copies, with one two-byte character at
// each place in turn or none, counted or not, past an ASCII tail and a tail with a two-byte character.
TEST_F(CodeText, AppendToASharedTextCountsPastStartsOfEveryLength) {
  for (size_t n = 0; n <= 20; ++n) {
    for (size_t at = 0; at <= n; ++at) {
      std::string start(n, 's');
      if (at < n) start.replace(at, 1, "\xc3\xa9");
      for (const char* tail : {"xy", "x\xc3\xa9"}) {
        for (const bool counted : {false, true}) {
          char* text = Code_TextFrom(start.data(), start.size());
          if (counted) Code_TextCharacters(text);
          char* other = Code_TextShare(text);
          char* sum = Code_TextAppend(text, tail, std::strlen(tail));
          const std::string whole = start + tail;
          EXPECT_EQ(std::string(sum), whole);
          EXPECT_EQ(Code_TextCharacters(sum), UTF8_Length(whole.c_str())) << n << " at " << at << " " << counted;
          EXPECT_EQ(std::string(other), start);
          Code_TextRelease(sum);
          Code_TextRelease(other);
        }
      }
    }
  }
}

// Every length up to past the word-sized compares, a byte changed at each place in turn: the short
// paths compare in overlapping words and must not miss any byte.
TEST_F(CodeText, SameSeesEveryByteAtEveryLength) {
  for (size_t n = 1; n <= 40; ++n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>('a' + i % 26);
    char* text = Code_TextFrom(bytes.data(), n);
    char* same = Code_TextFrom(bytes.data(), n);
    EXPECT_TRUE(Code_TextSame(text, same)) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string other = bytes;
      other[at] = static_cast<char>(other[at] ^ 0x80);
      char* changed = Code_TextFrom(other.data(), n);
      EXPECT_FALSE(Code_TextSame(text, changed)) << n << " at " << at;
      Code_TextRelease(changed);
    }
    Code_TextRelease(text);
    Code_TextRelease(same);
  }
}

TEST_F(CodeText, CompareAndSameAgreeWithStrcmp) {
  const char* const samples[] = {"", "a", "b", "ab", "abc", "abd", "ab\xc3\xa9", "\xff", "\x7f", "B"};
  std::vector<char*> texts;
  for (const char* bytes : samples) texts.push_back(Code_TextDup(bytes));
  for (size_t i = 0; i < texts.size(); ++i) {
    char* copy = Code_TextDup(samples[i]);  // the same bytes in another block
    for (char* a : {texts[i], copy}) {
      for (size_t j = 0; j < texts.size(); ++j) {
        const int expected = std::strcmp(samples[i], samples[j]);
        const int got = Code_TextCompare(a, texts[j]);
        EXPECT_EQ(got < 0, expected < 0) << samples[i] << " / " << samples[j];
        EXPECT_EQ(got > 0, expected > 0) << samples[i] << " / " << samples[j];
        EXPECT_EQ(Code_TextSame(a, texts[j]), expected == 0) << samples[i] << " / " << samples[j];
      }
    }
    Code_TextRelease(copy);
  }
  // Null reads as the empty text.
  EXPECT_TRUE(Code_TextSame(nullptr, texts[0]));
  EXPECT_TRUE(Code_TextSame(nullptr, nullptr));
  EXPECT_FALSE(Code_TextSame(nullptr, texts[1]));
  EXPECT_EQ(Code_TextCompare(nullptr, texts[0]), 0);
  EXPECT_LT(Code_TextCompare(nullptr, texts[1]), 0);
  EXPECT_GT(Code_TextCompare(texts[1], nullptr), 0);
  for (char* t : texts) Code_TextRelease(t);
}

// The CRC-32 kept with a text is the CRC of what it holds now, after an append in place too.
TEST_F(CodeText, Crc32FollowsTheText) {
  char* text = Code_TextDup("123456789");
  EXPECT_EQ(Code_TextCrc32(text), 0x340BC6D9u);  // the check value, complemented
  EXPECT_EQ(Code_TextCrc32(text), 0x340BC6D9u);
  text = Code_TextAppend(text, "0", 1);
  text = Code_TextAppend(text, "1", 1);
  EXPECT_EQ(Code_TextCrc32(text), CRC32_String("12345678901"));
  Code_TextRelease(text);
  EXPECT_EQ(Code_TextCrc32(nullptr), CRC32_String(nullptr));
  // Either side of the length where the text's hash stops taking the short run's step, by the call and in line.
  for (size_t n : {0, 1, 3, 4, 5, 16, 63, 64, 65, 200}) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>('a' + i * 7 % 26);
    const uint32_t crc = CRC32_Buffer(bytes.data(), static_cast<int64_t>(n));
    char* t = Code_TextFrom(bytes.data(), n);
    EXPECT_EQ(Code_TextCrc32(t), crc) << n;
    Code_TextRelease(t);
    t = Code_TextFrom(bytes.data(), n);
    Code_TextHashInLine(t);
    EXPECT_TRUE(Code_TextHeader(t)->hashed) << n;
    EXPECT_EQ(Code_TextCrc32(t), crc) << n;
    Code_TextRelease(t);
  }
}

// A block given back by a text nobody holds serves the next text of its size: that text starts with
// nothing of the old one's (count, form, CRC, index of places), and the bytes in use come back to
// where they were once both are gone.
TEST_F(CodeText, ABlockGivenBackServesTheNextTextAsNew) {
  const int64_t bytes = MemoryManager_BytesInUse();
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xc3\xa9x";
  const std::string plain(wide.size(), 'p');
  for (int round = 0; round < 3; ++round) {
    char* old = Code_TextFrom(wide.data(), wide.size());
    EXPECT_EQ(Code_TextCharacters(old), 80);
    EXPECT_TRUE(Code_TextIsShortest(old));
    Code_TextCrc32(old);
    for (int64_t at : {70, 5, 60, 10, 50, 20, 40, 30}) Code_TextSkip(old, at);  // far jumps: an index
    Code_TextRelease(old);
    char* fresh = Code_TextFrom(plain.data(), plain.size());
    EXPECT_EQ(std::string(fresh), plain);
    EXPECT_EQ(Code_TextCharacters(fresh), static_cast<int32_t>(plain.size()));
    EXPECT_EQ(Code_TextCrc32(fresh), CRC32_String(plain.c_str()));
    EXPECT_EQ(Code_TextSkip(fresh, 70), fresh + 70);
    char* cut = Code_TextNew(plain.size());  // the count unknown until the caller says
    std::memset(cut, 'q', plain.size());
    EXPECT_EQ(Code_TextCharacters(cut), static_cast<int32_t>(plain.size()));
    Code_TextRelease(fresh);
    Code_TextRelease(cut);
    EXPECT_EQ(MemoryManager_BytesInUse(), bytes) << round;
  }
  // A part of an ASCII stretch of a text that is not in shortest form is in shortest form itself.
  char* mixed = Code_TextDup("abcdefgh\xc0\xafijk");
  EXPECT_FALSE(Code_TextIsShortest(mixed));
  char* part = Code_TextPart(mixed, 1, 5);
  EXPECT_STREQ(part, "bcdef");
  EXPECT_TRUE(Code_TextIsShortest(part));
  char* withBad = Code_TextPart(mixed, 6, 4);
  EXPECT_FALSE(Code_TextIsShortest(withBad));
  for (char* t : {mixed, part, withBad}) Code_TextRelease(t);
}

}  // namespace
