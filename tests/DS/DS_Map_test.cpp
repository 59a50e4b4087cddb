// The map: keys by value (reals by their bits, strings by text), in-place replacement, bucket order,
// and keys whose CRC-32 collide staying apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsMap : public DsTest {};

std::string Keys(const CDS_Map& map) {
  std::string out;
  SDsMapIterator it;
  for (const SDsMapEntry* e = map.Begin(&it); e != nullptr; e = map.Next(&it)) {
    out += (out.empty() ? "" : " ") + Show(&e->key) + "=" + Show(&e->value);
  }
  return out;
}

TEST_F(DsMap, KeysAreTheirKindAndBits) {
  CDS_Map map;
  Held zero(Real(0.0)), minusZero(Real(-0.0)), seven(Real(7)), sevenText(Str("7")), a(Str("a")), b(Str("b"));
  EXPECT_TRUE(map.Add(&zero, &a));
  EXPECT_TRUE(map.Add(&minusZero, &b));
  EXPECT_TRUE(map.Add(&seven, &a));
  EXPECT_TRUE(map.Add(&sevenText, &b));
  EXPECT_EQ(map.Size(), 4);
  EXPECT_EQ(Show(&map.Find(&minusZero)->value), "\"b\"");
  EXPECT_EQ(Show(&map.Find(&sevenText)->value), "\"b\"");
  EXPECT_FALSE(map.Add(&seven, &b));  // present: the old value stays
  EXPECT_EQ(Show(&map.Find(&seven)->value), "\"a\"");
  EXPECT_TRUE(map.Replace(&seven, &b));
  EXPECT_FALSE(map.Replace(&a, &b));  // absent: added
  EXPECT_EQ(map.Size(), 5);
  // A 32-bit integer key is filed by its value, whatever the unused half of its payload holds.
  SValue i32 = Int32(5);
  SValue dirty = i32;
  dirty.v64 |= int64_t{0x7777} << 32;
  EXPECT_EQ(DS_HashKey(&i32), DS_HashKey(&dirty));
}

TEST_F(DsMap, SetReplacesInPlaceAndReportsTheOldValue) {
  CDS_Map map(1);  // one bucket: the order is insertion order
  Held k1(Str("one")), k2(Str("two")), k3(Str("three")), v1(Real(1)), v2(Real(2)), v9(Real(9));
  map.Set(&k1, &v1);
  map.Set(&k2, &v2);
  map.Set(&k3, &v1);
  SValue previous = CodeValue_Undefined();
  map.Set(&k1, &v9, &previous);
  EXPECT_EQ(Show(&previous), "1");
  EXPECT_EQ(Keys(map), "\"one\"=9 \"two\"=2 \"three\"=1");
  Held k4(Str("four"));
  map.Set(&k4, &v2, &previous);
  EXPECT_EQ(Show(&previous), "2");  // absent: the new value
  EXPECT_TRUE(map.Delete(&k2));
  EXPECT_FALSE(map.Delete(&k2));
  EXPECT_EQ(Keys(map), "\"one\"=9 \"three\"=1 \"four\"=2");
  Value_Free(&previous);
}

TEST_F(DsMap, KeysOfEqualCrcStayTwoEntriesThroughSetAndDelete) {
  // A well-known CRC-32 collision, in a map walked as a list and in one large enough for its index.
  Held plumless(Str("plumless")), buckeroo(Str("buckeroo"));
  ASSERT_EQ(DS_HashKey(&plumless), DS_HashKey(&buckeroo));
  for (const int filler : {0, 40}) {
    CDS_Map map;
    Held zero(Real(0)), one(Real(1)), two(Real(2)), three(Real(3));
    for (int i = 0; i < filler; ++i) {
      Held key(Str(("filler key " + std::to_string(i)).c_str()));
      map.Set(&key, &zero);
    }
    map.Set(&plumless, &one);
    map.Set(&buckeroo, &two);
    EXPECT_EQ(map.Size(), filler + 2);
    map.Set(&buckeroo, &three);
    EXPECT_EQ(Show(&map.Find(&plumless)->value), "1") << filler;
    EXPECT_EQ(Show(&map.Find(&buckeroo)->value), "3") << filler;
    EXPECT_TRUE(map.Delete(&buckeroo));
    EXPECT_EQ(Show(&map.Find(&plumless)->value), "1") << filler;
    EXPECT_EQ(map.Find(&buckeroo), nullptr) << filler;
    EXPECT_FALSE(map.Delete(&buckeroo));
  }
}

TEST_F(DsMap, StepsMatchKeysExactlyAndWalkInBucketOrder) {
  CDS_Map map(4);
  std::vector<SValue> keys;
  for (double d : {1.0, 2.0, 3.0, 4.0, 5.0}) keys.push_back(Real(d));
  Held v(Real(0));
  for (const SValue& k : keys) map.Add(&k, &v);
  std::vector<double> order;
  SDsMapIterator it;
  for (const SDsMapEntry* e = map.Begin(&it); e != nullptr; e = map.Next(&it)) order.push_back(e->key.val);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(map.FindFirst()->key.val, order.front());
  EXPECT_EQ(map.FindLast()->key.val, order.back());
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    Held k(Real(order[i]));
    EXPECT_EQ(map.FindNext(&k)->key.val, order[i + 1]);
    Held n(Real(order[i + 1]));
    EXPECT_EQ(map.FindPrevious(&n)->key.val, order[i]);
  }
  Held last(Real(order.back())), first(Real(order.front())), absent(Real(6)), close(Real(order[0] + 1e-12));
  EXPECT_EQ(map.FindNext(&last), nullptr);
  EXPECT_EQ(map.FindPrevious(&first), nullptr);
  EXPECT_EQ(map.FindNext(&absent), nullptr);
  EXPECT_EQ(map.FindNext(&close), nullptr);  // no epsilon in the steps
}

TEST_F(DsMap, CopyTakesTheSourceOrderAndOddBucketCountsFallBack) {
  CDS_Map source;
  Held a(Str("a")), b(Str("b")), x(Real(1));
  source.Add(&a, &x);
  source.Add(&b, &a);
  CDS_Map copy(3);  // not a power of two
  EXPECT_EQ(copy.mask, 4095);
  EXPECT_EQ(CDS_Map(-8).mask, 4095);
  EXPECT_EQ(CDS_Map(1 << 30).mask, 4095);
  EXPECT_EQ(CDS_Map(64).mask, 63);
  Held stale(Str("stale"));
  copy.Add(&stale, &x);
  copy.Copy(&source);
  EXPECT_EQ(Keys(copy), Keys(source));
  copy.Copy(&copy);
  EXPECT_EQ(copy.Size(), 2);
  EXPECT_TRUE(copy.AddPair("n", 2.5, nullptr));
  EXPECT_TRUE(copy.AddPair("t", 0, ""));
  EXPECT_FALSE(copy.AddPair("n", 7, "x"));
  Held n(Str("n")), t(Str("t"));
  EXPECT_EQ(Show(&copy.Find(&n)->value), "2.5");
  EXPECT_EQ(Show(&copy.Find(&t)->value), "\"\"");
}

}  // namespace

namespace {

// Keys spread over many absent and present bucket pages walk in bucket order both ways, and a map of a
// few keys costs a few pages, not all 4096 buckets (a JSON text of many small objects made one each).
TEST_F(DsMap, SparseBucketsWalkInOrderAndCostLittle) {
  const int64_t before = MemoryManager_BytesInUse();
  {
    CDS_Map small;
    Held a(Str("a")), b(Str("b")), c(Str("c"));
    small.Add(&a, &a);
    small.Add(&b, &b);
    small.Add(&c, &c);
    EXPECT_LT(MemoryManager_BytesInUse() - before, 8 * 1024);
  }
  CDS_Map map;
  std::vector<std::pair<uint32_t, std::string>> expected;  // (bucket, key) in insertion order
  for (int i = 0; i < 200; ++i) {
    const std::string key = "k" + std::to_string(i * 7919);
    Held k(Str(key.c_str()));
    map.Add(&k, &k);
    expected.emplace_back(DS_HashKey(&k) & 4095u, key);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> walked;
  SDsMapIterator it;
  for (const SDsMapEntry* e = map.Begin(&it); e != nullptr; e = map.Next(&it)) walked.push_back(e->key.str);
  ASSERT_EQ(walked.size(), expected.size());
  for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i], expected[i].second) << i;
  EXPECT_EQ(std::string(map.FindLast()->key.str), expected.back().second);
  for (size_t i = 1; i < expected.size(); i += 37) {
    Held k(Str(expected[i].second.c_str()));
    EXPECT_EQ(std::string(map.FindPrevious(&k)->key.str), expected[i - 1].second);
  }
  map.Clear();
  EXPECT_EQ(map.FindFirst(), nullptr);
  EXPECT_EQ(map.FindLast(), nullptr);
}

}  // namespace

namespace {

// A step from a key finds it within its bucket, not by walking the whole map: every entry's neighbours
// must still be the walk's, with narrow buckets holding many keys, and 0 must find the first of 0 and -0,
// which match exactly but are filed apart.
TEST_F(DsMap, StepsFromEveryKeyOfALargeMapAreTheWalksNeighbours) {
  CDS_Map map(4);
  Held v(Real(0));
  for (int i = 0; i < 60; ++i) {
    Held r(Real(i * 1.5)), t(Str(("k" + std::to_string(i)).c_str()));
    map.Add(&r, &v);
    map.Add(&t, &v);
  }
  Held negativeZero(Real(-0.0));
  map.Add(&negativeZero, &v);
  std::vector<const SDsMapEntry*> order;
  SDsMapIterator it;
  for (const SDsMapEntry* e = map.Begin(&it); e != nullptr; e = map.Next(&it)) order.push_back(e);
  ASSERT_EQ(order.size(), 121u);
  size_t firstZero = order.size();
  for (size_t i = 0; i < order.size(); ++i) {
    const bool zero = order[i]->key.kind == VALUE_REAL && order[i]->key.val == 0.0;
    if (zero && firstZero == order.size()) firstZero = i;
    const size_t at = zero ? firstZero : i;
    EXPECT_EQ(map.FindNext(&order[i]->key), at + 1 < order.size() ? order[at + 1] : nullptr) << i;
    EXPECT_EQ(map.FindPrevious(&order[i]->key), at > 0 ? order[at - 1] : nullptr) << i;
  }
  Held absent(Str("absent"));
  EXPECT_EQ(map.FindNext(&absent), nullptr);
}

// A map beside the order it must walk in: bucket by bucket, each bucket in the order of its adds.
struct BucketOrderModel {
  struct Live {
    uint32_t bucket;
    int serial;
    std::string key;
  };
  CDS_Map& map;
  int32_t buckets;
  std::vector<Live> live;
  int serial = 0;

  void Add(const std::string& key) {
    Held k(Str(key.c_str()));
    ASSERT_TRUE(map.Add(&k, &k)) << key;
    live.push_back({DS_HashKey(&k) & static_cast<uint32_t>(buckets - 1), serial++, key});
  }
  void Remove(const std::string& key) {
    Held k(Str(key.c_str()));
    ASSERT_TRUE(map.Delete(&k)) << key;
    live.erase(std::find_if(live.begin(), live.end(), [&](const Live& l) { return l.key == key; }));
  }
  // The keys in the order the map must walk them.
  std::vector<Live> Expected() const {
    std::vector<Live> order = live;
    std::stable_sort(order.begin(), order.end(), [](const Live& x, const Live& y) {
      return x.bucket != y.bucket ? x.bucket < y.bucket : x.serial < y.serial;
    });
    return order;
  }
  std::vector<std::string> Walked() const {
    std::vector<std::string> walked;
    SDsMapIterator it;
    for (const SDsMapEntry* e = map.Begin(&it); e != nullptr; e = map.Next(&it)) walked.push_back(e->key.str);
    return walked;
  }
};

// Past the few keys a lookup walks, the map keeps an index beside its order: the order must still be
// bucket by bucket in insertion order through deletes, re-adds, replacements and clears, and every key
// (CRC-32 twins included) must be found, for wide and narrow tables alike.
TEST_F(DsMap, LargeMapsKeepTheBucketOrderThroughChanges) {
  for (int32_t buckets : {4096, 4, 1 << 16}) {
    CDS_Map map(buckets);
    BucketOrderModel model{map, buckets};
    const auto add = [&](const std::string& key) { model.Add(key); };
    const auto remove = [&](const std::string& key) { model.Remove(key); };
    for (int i = 0; i < 3000; ++i) add("key" + std::to_string(i));
    add("plumless");
    add("buckeroo");
    for (int i = 0; i < 3000; i += 3) remove("key" + std::to_string(i));
    remove("plumless");
    for (int i = 0; i < 300; i += 3) add("key" + std::to_string(i));  // back, at their buckets' ends
    Held k5(Str("key5")), nine(Real(9));
    map.Set(&k5, &nine);  // in place
    const std::vector<BucketOrderModel::Live> expected = model.Expected();
    const std::vector<std::string> walked = model.Walked();
    ASSERT_EQ(walked.size(), expected.size()) << buckets;
    for (size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(walked[i], expected[i].key) << buckets << " at " << i;
    EXPECT_EQ(std::string(map.FindLast()->key.str), expected.back().key);
    for (const BucketOrderModel::Live& l : expected) {
      Held k(Str(l.key.c_str()));
      ASSERT_NE(map.Find(&k), nullptr) << l.key;
      EXPECT_EQ(Show(&map.Find(&k)->value), l.key == "key5" ? "9" : "\"" + l.key + "\"");
    }
    Held gone(Str("key303")), twin(Str("plumless"));
    EXPECT_EQ(map.Find(&gone), nullptr);
    EXPECT_EQ(map.Find(&twin), nullptr);
    map.Clear();
    EXPECT_EQ(map.Size(), 0);
    EXPECT_EQ(map.FindFirst(), nullptr);
    Held again(Str("again"));
    EXPECT_TRUE(map.Add(&again, &again));
    EXPECT_NE(map.Find(&again), nullptr);
  }
}

// Around the sizes where the index (past four entries) and the buckets' last entries (past sixteen) are
// made: deletes down through them and re-adds keep the bucket order, the index and the steps right.
TEST_F(DsMap, MapsAroundTheirIndexSizesKeepOrderThroughDeletesAndReAdds) {
  for (const int32_t buckets : {1, 4, 4096}) {
    for (const int size : {4, 5, 6, 16, 17, 20}) {
      CDS_Map map(buckets);
      BucketOrderModel model{map, buckets};
      const auto add = [&](const std::string& key) { model.Add(key); };
      const auto remove = [&](const std::string& key) { model.Remove(key); };
      add("plumless");  // a CRC-32 twin of buckeroo, added last
      for (int i = 0; i + 2 < size; ++i) add("item" + std::to_string(i));
      add("buckeroo");
      for (int i = 0; i + 2 < size; i += 2) remove("item" + std::to_string(i));
      remove("plumless");
      for (int i = 0; i + 2 < size; i += 4) add("item" + std::to_string(i));
      add("plumless");
      const std::vector<BucketOrderModel::Live> expected = model.Expected();
      const std::string where = std::to_string(buckets) + " buckets, " + std::to_string(size) + " keys";
      const std::vector<std::string> walked = model.Walked();
      ASSERT_EQ(walked.size(), expected.size()) << where;
      for (size_t i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(walked[i], expected[i].key) << where << " at " << i;
        Held k(Str(walked[i].c_str()));
        ASSERT_NE(map.Find(&k), nullptr) << where << " " << walked[i];
        EXPECT_EQ(map.FindText(&k), map.Find(&k)) << where << " " << walked[i];
        EXPECT_EQ(Show(&map.Find(&k)->value), "\"" + walked[i] + "\"") << where;
        const SDsMapEntry* next = map.FindNext(&k);
        EXPECT_EQ(next != nullptr ? std::string(next->key.str) : "", i + 1 < walked.size() ? walked[i + 1] : "")
            << where << " after " << walked[i];
        const SDsMapEntry* previous = map.FindPrevious(&k);
        EXPECT_EQ(previous != nullptr ? std::string(previous->key.str) : "", i > 0 ? walked[i - 1] : "")
            << where << " before " << walked[i];
      }
      Held gone(Str("item2")), never(Str("item99"));
      EXPECT_EQ(map.FindText(&gone), nullptr) << where;
      EXPECT_EQ(map.Find(&never), nullptr) << where;
    }
  }
}

// Entries live in blocks the map owns: a deleted entry's room is taken by the next key, a map emptied by
// deletes gives its blocks back, and room made ahead (Reserve) changes nothing a walk or a lookup sees.
TEST_F(DsMap, EntryRoomIsReusedGivenBackAndReservedUnseen) {
  Held v(Real(1));
  CDS_Map map(64);
  for (int i = 0; i < 1000; ++i) {
    Held k(Real(i));
    map.Add(&k, &v);
  }
  const int64_t full = MemoryManager_BytesInUse();
  for (int i = 0; i < 1000; i += 2) {
    Held k(Real(i));
    ASSERT_TRUE(map.Delete(&k));
  }
  for (int i = 0; i < 1000; i += 2) {
    Held k(Real(i + 0.5));
    map.Add(&k, &v);
  }
  EXPECT_EQ(MemoryManager_BytesInUse(), full);
  const int64_t blocks = MemoryManager_BytesInUse();
  for (int i = 0; i < 1000; ++i) {
    Held k(Real(i % 2 == 0 ? i + 0.5 : i));
    ASSERT_TRUE(map.Delete(&k)) << i;
  }
  EXPECT_LT(MemoryManager_BytesInUse(), blocks - 1000 * static_cast<int64_t>(sizeof(SDsMapNode)) + 4096);

  for (int entries : {3, 40, 700}) {
    CDS_Map plain, reserved;
    reserved.Reserve(entries / 2);
    for (int i = 0; i < entries; ++i) {
      Held k(Str(("k" + std::to_string(i * 7)).c_str())), n(Real(i));
      plain.Add(&k, &n);
      reserved.Add(&k, &n);
    }
    EXPECT_EQ(Keys(reserved), Keys(plain)) << entries;
    Held k(Str("k14")), absent(Str("k15"));
    ASSERT_NE(reserved.Find(&k), nullptr);
    EXPECT_EQ(Show(&reserved.Find(&k)->value), "2");
    EXPECT_EQ(reserved.Find(&absent), nullptr);
  }
}

}  // namespace

// FindText answers from the last text it found when asked with the same block again, so a block that was
// grown in place, or whose entry went, must be searched anew.
TEST_F(DsMap, FindTextAsksAgainWhenTheLastTextChanged) {
  CDS_Map map;
  for (int i = 0; i < 40; ++i) {
    Held k(Str(("w" + std::to_string(i)).c_str())), v(Real(i));
    ASSERT_TRUE(map.Add(&k, &v));
  }
  Held ab(Str("ab")), abc(Str("abc")), one(Real(1)), two(Real(2));
  map.Add(&ab, &one);
  map.Add(&abc, &two);
  // A block the caller alone holds, with room: the append below writes into it.
  SValue key = Str("a");
  key.str = Code_TextAppend(key.str, "b", 1);
  ASSERT_EQ(Show(&map.FindText(&key)->value), "1");
  EXPECT_EQ(Show(&map.FindText(&key)->value), "1");
  char* const block = key.str;
  key.str = Code_TextAppend(key.str, "c", 1);
  ASSERT_EQ(key.str, block);
  EXPECT_EQ(Show(&map.FindText(&key)->value), "2");
  EXPECT_EQ(map.FindText(&key), map.Find(&key));
  // The entry found last deleted, then its key added again with another value.
  EXPECT_TRUE(map.Delete(&abc));
  EXPECT_EQ(map.FindText(&key), nullptr);
  Held three(Real(3));
  EXPECT_TRUE(map.Add(&abc, &three));
  EXPECT_EQ(Show(&map.FindText(&key)->value), "3");
  map.Clear();
  EXPECT_EQ(map.FindText(&key), nullptr);
  Value_Free(&key);
}

// The very block an entry's key holds, as a script's variable shares it, answers from the last find; once
// the entry went, or the map was emptied, the same block is searched for again.
TEST_F(DsMap, FindTextWithTheKeysOwnBlockOnceItsEntryWent) {
  CDS_Map map;
  for (int i = 0; i < 40; ++i) {
    Held k(Str(("w" + std::to_string(i)).c_str())), v(Real(i));
    ASSERT_TRUE(map.Add(&k, &v));
  }
  Held kept(Str("kept")), one(Real(1)), two(Real(2));
  ASSERT_TRUE(map.Add(&kept, &one));
  SValue block = map.Find(&kept)->key;
  Code_TextShare(block.str);
  ASSERT_EQ(map.FindText(&block), map.Find(&kept));
  EXPECT_EQ(map.FindText(&block), map.Find(&kept));
  ASSERT_TRUE(map.Delete(&kept));
  EXPECT_EQ(map.FindText(&block), nullptr);
  ASSERT_TRUE(map.Add(&block, &two));
  EXPECT_EQ(Show(&map.FindText(&block)->value), "2");
  map.Clear();
  EXPECT_EQ(map.FindText(&block), nullptr);
  // Refilled past the size that makes the index: the old entry's room holds another key now.
  for (int i = 0; i < 8; ++i) {
    Held k(Str(("z" + std::to_string(i)).c_str())), v(Real(i));
    ASSERT_TRUE(map.Add(&k, &v));
  }
  EXPECT_EQ(map.FindText(&block), nullptr);
  Value_Free(&block);
}

// FindText's search takes only text keys of its hash (a real whose eight bytes are the text's has that very
// hash), and a key longer than its byte compare reaches is found by the key's own block, by Find otherwise.
TEST_F(DsMap, FindTextSkipsOtherKindsOfItsHashAndFindsLongKeysByTheirBlock) {
  CDS_Map map;
  for (int i = 0; i < 8; ++i) {
    Held k(Str(("f" + std::to_string(i)).c_str())), v(Real(i));
    ASSERT_TRUE(map.Add(&k, &v));
  }
  double bits;
  std::memcpy(&bits, "abcdefgh", sizeof bits);
  Held real(Real(bits)), text(Str("abcdefgh")), one(Real(1)), two(Real(2)), three(Real(3));
  ASSERT_EQ(DS_HashKey(&real), DS_HashKey(&text));
  ASSERT_TRUE(map.Add(&real, &one));
  EXPECT_EQ(map.FindText(&text), nullptr);
  ASSERT_TRUE(map.Add(&text, &two));
  EXPECT_EQ(Show(&map.FindText(&text)->value), "2");
  EXPECT_EQ(Show(&map.Find(&real)->value), "1");

  Held longKey(Str("a key past sixteen bytes")), copy(Str("a key past sixteen bytes")),
      other(Str("a key past sixteen bytez"));
  ASSERT_TRUE(map.Add(&longKey, &three));
  SValue block = map.Find(&longKey)->key;
  Code_TextShare(block.str);
  EXPECT_EQ(map.FindText(&block), map.Find(&longKey));
  EXPECT_EQ(map.FindText(&copy), map.Find(&longKey));
  EXPECT_EQ(map.FindText(&other), nullptr);
  Value_Free(&block);
}

// A map of few entries keeps no index: its text found by the general search is the last text too, which must
// stand only while that entry does, through a delete, a clear, a new value and the index made as it grows.
TEST_F(DsMap, ListedMapsLastTextStandsOnlyWhileItsEntryDoes) {
  CDS_Map map;
  Held a(Str("a")), kept(Str("kept")), one(Real(1)), two(Real(2)), three(Real(3));
  ASSERT_TRUE(map.Add(&a, &one));
  ASSERT_TRUE(map.Add(&kept, &one));
  SValue block = map.Find(&kept)->key;
  Code_TextShare(block.str);
  SDsMapEntry* const entry = map.Find(&kept);
  ASSERT_EQ(map.Find(&block), entry);
  ASSERT_EQ(map.RecentEntry(block.str), entry);
  map.Set(&block, &two);
  EXPECT_EQ(Show(&map.FindText(&block)->value), "2");
  ASSERT_TRUE(map.Delete(&kept));
  EXPECT_EQ(map.RecentEntry(block.str), nullptr);
  EXPECT_EQ(map.FindText(&block), nullptr);
  EXPECT_EQ(Show(&map.FindText(&a)->value), "1");
  ASSERT_TRUE(map.Add(&block, &three));
  EXPECT_EQ(Show(&map.FindText(&block)->value), "3");
  // Grown past the entries a list holds: the index made, the same block still found, and found no more once
  // the map was emptied.
  for (int i = 0; i < 6; ++i) {
    Held k(Str(("z" + std::to_string(i)).c_str())), v(Real(i));
    ASSERT_TRUE(map.Add(&k, &v));
  }
  EXPECT_EQ(Show(&map.FindText(&block)->value), "3");
  map.Clear();
  EXPECT_EQ(map.RecentEntry(block.str), nullptr);
  EXPECT_EQ(map.FindText(&block), nullptr);
  Value_Free(&block);
}
