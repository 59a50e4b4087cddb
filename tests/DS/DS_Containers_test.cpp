// Stacks, queues, lists and priority queues: their growth, leftovers, ordering and the edge cases where
// a slot could end up owned twice or read after release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_Testing.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_Value.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsContainers : public DsTest {};

std::string Items(const CDS_List& list) {
  std::string out;
  for (int32_t i = 0; i < list.count; ++i) out += (i ? " " : "") + Show(&list.items[i]);
  return out;
}

TEST_F(DsContainers, StackKeepsPoppedLeftoversUntilOverwrittenAndCopiesThem) {
  CDS_Stack stack;
  for (const char* t : {"a", "b", "c"}) {
    Held v(Str(t));
    stack.Push(&v);
  }
  EXPECT_EQ(Show(stack.Pop()), "\"c\"");
  EXPECT_EQ(Show(stack.Top()), "\"b\"");
  CDS_Stack copy;
  copy.Copy(&stack);
  EXPECT_EQ(copy.count, 2);
  EXPECT_EQ(Show(&copy.items[2]), "\"c\"");  // the popped leftover travels with the copy
  copy.Copy(&copy);                          // onto itself: nothing lost
  EXPECT_EQ(Show(copy.Top()), "\"b\"");
  stack.Clear();
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.capacity, 0);
  Held one(Real(1));
  stack.Push(&one);  // the kept block is reused
  EXPECT_EQ(stack.capacity, 16);
}

TEST_F(DsContainers, QueueCompactsOnceTheHeadPassesHalfAndKeepsTheDequeuedValue) {
  CDS_Queue queue;
  for (int i = 0; i < 33; ++i) {
    Held v(Str(std::to_string(i).c_str()));
    queue.Enqueue(&v);
  }
  SValue* last = nullptr;
  for (int i = 0; i < 17; ++i) last = queue.Dequeue();
  EXPECT_EQ(queue.head, 0);
  EXPECT_EQ(queue.end, 16);
  EXPECT_EQ(queue.Size(), 16);
  EXPECT_EQ(Show(last), "\"16\"");  // still valid after the move
  EXPECT_EQ(Show(queue.Head()), "\"17\"");
  EXPECT_EQ(Show(queue.Tail()), "\"32\"");
  for (int i = 0; i < 16; ++i) queue.Dequeue();
  EXPECT_EQ(queue.Dequeue(), nullptr);
  EXPECT_TRUE(queue.Empty());
}

TEST_F(DsContainers, ListPositionsGrowAndShiftWithoutSharingSlots) {
  CDS_List list;
  Held a(Str("a")), b(Str("b")), c(Str("c"));
  list.Set(5, &a);
  EXPECT_EQ(Items(list), "0 0 0 0 0 \"a\"");
  list.Insert(6, &b);  // at count: appends
  list.Insert(8, &c);  // past count: nothing
  list.Insert(-1, &c);
  EXPECT_EQ(list.count, 7);
  list.Delete(0);
  list.Delete(7);
  EXPECT_EQ(Items(list), "0 0 0 0 \"a\" \"b\"");
  EXPECT_EQ(list.items[6].kind, VALUE_UNDEFINED);  // the vacated slot owns nothing
  SValue previous = Str("x");
  list.Set(1, &c, &previous);
  EXPECT_EQ(Show(&previous), "0");
  list.Set(9, &c, &previous);
  EXPECT_EQ(previous.kind, VALUE_UNDEFINED);  // the set extended the list
  EXPECT_EQ(Items(list), "0 \"c\" 0 0 \"a\" \"b\" 0 0 0 \"c\"");
  list.Set(-1, &c);
  list.Replace(10, &c);
  EXPECT_EQ(list.count, 10);
  EXPECT_EQ(list.GetItem(10), nullptr);
  Value_Free(&previous);
}

// A long run of adds through many growths of the storage, texts among the numbers: every value in its
// place; a copy over a longer list holds the source's values, and what the longer list held past them
// is released once (the fixture counts blocks); an insertion and a set past the end after it.
TEST_F(DsContainers, ListLongRunsKeepEveryValueAndCopiesOwnNothingPastTheCount) {
  const auto valueAt = [](int32_t i) { return i % 7 == 0 ? Str(std::to_string(i).c_str()) : Real(i * 0.5); };
  CDS_List list;
  constexpr int32_t kCount = 40000;
  for (int32_t i = 0; i < kCount; ++i) {
    Held v(valueAt(i));
    list.Add(&v);
  }
  ASSERT_EQ(list.Size(), kCount);
  EXPECT_GE(list.capacity, kCount);
  for (int32_t i = 0; i < kCount; i += 997) {
    Held v(valueAt(i));
    EXPECT_EQ(Show(list.GetItem(i)), Show(&v)) << i;
  }
  CDS_List copy;
  for (int32_t i = 0; i < kCount + 50; ++i) {
    Held v(Str("longer"));
    copy.Add(&v);
  }
  copy.Copy(&list);
  ASSERT_EQ(copy.Size(), kCount);
  EXPECT_EQ(Items(copy), Items(list));
  Held x(Str("x"));
  copy.Insert(3, &x);
  copy.Set(kCount + 5, &x);
  EXPECT_EQ(copy.Size(), kCount + 6);
  EXPECT_EQ(Show(copy.GetItem(kCount + 4)), "0");
  EXPECT_EQ(Show(copy.GetItem(4)), Show(list.GetItem(3)));
}

// Clearing releases each entry once, whatever it holds, destroys what its marks own, and leaves the
// slots to be written again: numbers, texts and a marked map in, then texts over the old numbers and
// numbers over the old texts (the fixture counts the blocks).
TEST_F(DsContainers, ListAndSequencesClearedWithMixedEntriesReleaseEachOnceAndTakeNewOnes) {
  const auto valueAt = [](int32_t i) { return i % 3 == 0 ? Str(std::to_string(i).c_str()) : Real(i); };
  CDS_List* list = DS_Lists().Get(DsList_Create());
  ASSERT_NE(list, nullptr);
  const int32_t owned = DsMap_Create();
  for (int32_t i = 0; i < 40; ++i) {
    Held v(valueAt(i));
    list->Add(&v);
  }
  Held handle(Real(owned));
  list->Set(7, &handle);
  DS_Mark(&list->items[7], kDsMarkMap, list->serial);
  list->Clear();
  EXPECT_EQ(list->Size(), 0);
  EXPECT_FALSE(DS_Exists(owned, DS_KIND_MAP)) << "the mark's map goes with the list's clearing";
  for (int32_t i = 0; i < 40; ++i) {
    Held v(valueAt(i + 1));
    list->Add(&v);
  }
  Held far(Real(5));
  list->Set(45, &far);
  EXPECT_EQ(Show(list->GetItem(0)), "1");
  EXPECT_EQ(Show(list->GetItem(2)), "\"3\"");
  EXPECT_EQ(Show(list->GetItem(42)), "0") << "the gap reads 0, whatever the slot held before";
  EXPECT_EQ(Show(list->GetItem(45)), "5");

  CDS_Queue queue;
  CDS_Stack stack;
  for (int32_t i = 0; i < 20; ++i) {
    Held v(valueAt(i));
    queue.Enqueue(&v);
    stack.Push(&v);
  }
  queue.Clear();
  stack.Clear();
  for (int32_t i = 0; i < 20; ++i) {
    Held v(valueAt(i + 1));
    queue.Enqueue(&v);
    stack.Push(&v);
  }
  EXPECT_EQ(Show(queue.Head()), "1");
  EXPECT_EQ(Show(stack.Top()), "20");
  EXPECT_EQ(queue.Size(), 20);
}

// One text held by a value, a list, a map (key and value) and an array: each holds a share, and the
// text lives until the last of them lets go, whichever order they go in (the fixture counts blocks).
TEST_F(DsContainers, ATextHeldByEveryKindOfHolderIsFreedByTheLastInAnyOrder) {
  std::vector<int> order{0, 1, 2, 3};
  do {
    auto* text = new Held(Str("kept everywhere"));
    char* shared = text->v.str;
    auto* list = new CDS_List();
    auto* map = new CDS_Map();
    auto* array = new Held(CodeValue_Undefined());
    list->Add(&text->v);
    map->Add(&text->v, &text->v);
    Value_WriteElement(&array->v, &text->v, 2);
    EXPECT_EQ(list->items[0].str, shared);
    EXPECT_EQ(Code_TextHolders(shared), 5);
    for (int holder : order) {
      switch (holder) {
        case 0: delete text; break;
        case 1: delete list; break;
        case 2: delete map; break;
        default: delete array; break;
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(DsContainers, ListFindUsesThePrecisionAndNeverFindsOtherKinds) {
  CDS_List list;
  Held x(Real(1.0)), big(Int64(7)), text(Str("t"));
  list.Add(&x);
  list.Add(&big);
  list.Add(&text);
  Held near(Real(1.00000001));
  EXPECT_EQ(list.FindIndex(&near), 0);
  EXPECT_EQ(list.FindIndex(&big), -1);  // not even by itself
  EXPECT_EQ(list.FindIndex(&text), 2);
  DS_SetPrecision(0);
  EXPECT_EQ(list.FindIndex(&x), -1);
}

// A real is found only among real entries whose kind word is exactly a real's (not a marked one), in
// single precision, never as no number or an infinity.
TEST_F(DsContainers, ListFindOfARealComparesInSinglePrecisionAndSkipsEveryOtherEntry) {
  CDS_List list;
  const double inf = std::numeric_limits<double>::infinity();
  SValue entries[] = {Str("16777216"),  Int32(16777216), Real(inf), Real(std::nan("")),
                      Real(16777217.0), Real(3.0),       Real(-2.5)};
  for (const SValue& e : entries) list.Add(&e);
  list.items[5].kind |= kDsMarkList;  // a marked 3: no longer a plain real
  struct Case {
    double probe;
    int32_t found;
  };
  const Case cases[] = {{16777216.0, 4}, {16777217.0, 4}, {16777218.0, -1}, {3.0, -1},         {-2.5, 6},
                        {-2.4999999, 6}, {inf, -1},       {-inf, -1},       {std::nan(""), -1}};
  for (const Case& c : cases) {
    Held probe(Real(c.probe));
    EXPECT_EQ(list.FindIndex(&probe), c.found) << c.probe;
  }
  list.items[5].kind = VALUE_REAL;
  DS_SetPrecision(0.6);
  Held probe(Real(2.5));
  EXPECT_EQ(list.FindIndex(&probe), 5) << "the first within the precision";
  DS_SetPrecision(1e-8);
  // The priority queue finds its values the same way.
  CDS_Priority queue;
  for (int32_t i = 0; i < 7; ++i) {
    Held priority(Real(i));
    queue.Add(&entries[i], &priority);
  }
  EXPECT_EQ(Show(queue.FindPriority(&entries[4])), "4");
  Held third(Real(16777216.0));
  EXPECT_EQ(Show(queue.FindPriority(&third)), "4");
  Held nan(Real(std::nan("")));
  EXPECT_EQ(queue.FindPriority(&nan), nullptr);
  EXPECT_EQ(Show(queue.FindPriority(&entries[0])), "0");
  for (SValue& e : entries) Value_Free(&e);
}

TEST_F(DsContainers, ListSortIsStableAscendingAndReversesEqualsDescending) {
  CDS_List list;
  for (SValue v : {Real(3), Str("b"), Real(1), Str("a")}) {
    list.Add(&v);
    Value_Free(&v);
  }
  list.Sort(true);
  EXPECT_EQ(Items(list), "1 3 \"a\" \"b\"");
  list.Sort(false);
  EXPECT_EQ(Items(list), "\"b\" \"a\" 3 1");

  // Two reals equal under the precision, told apart by their bits.
  CDS_List pair;
  Held first(Real(2.0)), second(Real(2.000000001));
  pair.Add(&first);
  pair.Add(&second);
  pair.Sort(true);
  EXPECT_EQ(pair.items[0].val, 2.0);
  pair.Sort(false);
  EXPECT_EQ(pair.items[0].val, 2.000000001);
}

// The order the element-by-element insertion reaches: each element moves left past every neighbour that
// it precedes. The list's sort must end in exactly this order, equal values included.
void InsertionOrder(std::vector<SValue>& items, bool ascending) {
  for (size_t i = 1; i < items.size(); ++i) {
    for (size_t j = i; j >= 1; --j) {
      const int c = DS_CompareValues(&items[j - 1], &items[j]);
      if ((c > 0) != ascending) break;
      std::swap(items[j - 1], items[j]);
    }
  }
}

TEST_F(DsContainers, ListSortReachesTheInsertionOrderOnRandomListsWithTies) {
  std::mt19937 random(53);
  // Ties come from few distinct values; the bits under the precision tell equal values apart, so the
  // comparison checks where every element went, not only the values.
  // Chains are reals a little under the precision apart, so that a equals b and b equals c while a and c
  // differ; specials are NaN and reals beyond single precision, which equal nothing, not even themselves;
  // texts beside other kinds compare greater both ways.
  struct Case {
    double precision;
    bool texts, others, chains = false, specials = false;
  } cases[] = {{1e-8, false, false},
               {1e-8, true, false},
               {0.25, true, false},
               {0, true, false},
               {1e-8, false, true},
               {0, false, true},
               {0.25, false, false},
               {0, false, false},
               {1e-8, false, false, true},
               {1e-8, true, false, true, true},
               {0.25, false, false, false, true},
               {1e-8, true, true},
               {0, true, true, false, true}};
  for (const Case& c : cases) {
    DS_SetPrecision(c.precision);
    for (int32_t length : {0, 1, 2, 15, 16, 17, 33, 100, 517}) {
      for (bool ascending : {true, false}) {
        CDS_List list;
        std::vector<SValue> expected;
        for (int32_t i = 0; i < length; ++i) {
          const uint32_t pick = random() % 10;
          SValue v;
          if (c.texts && pick < 3) {
            v = Str(std::string(1, static_cast<char>('a' + random() % 4)).c_str());
          } else if (c.others && pick < 3) {
            v = Int64(random() % 3);
          } else if (c.specials && pick == 9) {
            v = Real(random() % 2 == 0 ? std::nan("") : 1e300);
          } else if (c.chains) {
            v = Real(static_cast<double>(random() % 12) * 6e-9);
          } else {
            const double noise = c.precision > 0.01 ? 1e-3 * static_cast<double>(random() % 50) : 0;
            v = Real(static_cast<double>(random() % 6) + noise);
          }
          list.Add(&v);
          Value_Free(&v);
          expected.push_back(list.items[i]);
        }
        list.Sort(ascending);
        InsertionOrder(expected, ascending);
        SCOPED_TRACE(testing::Message() << "precision " << c.precision << " length " << length << " ascending "
                                        << ascending);
        for (int32_t i = 0; i < length; ++i) {
          ASSERT_EQ(list.items[i].kind, expected[i].kind) << i;
          ASSERT_EQ(list.items[i].v64, expected[i].v64) << i;  // same value, or the same text block
        }
      }
    }
  }
}

TEST_F(DsContainers, ListShuffleIsAPermutationDrawnFromTheGenerator) {
  CDS_List list;
  for (int i = 0; i < 20; ++i) {
    Held v(Real(i));
    list.Add(&v);
  }
  Random_SetSeed(7);
  list.Shuffle();
  std::vector<double> got;
  for (int32_t i = 0; i < list.count; ++i) got.push_back(list.items[i].val);
  std::vector<double> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);
  // The same seed gives the same order: the draws are the generator's and nothing else's.
  CDS_List again;
  for (int i = 0; i < 20; ++i) {
    Held v(Real(i));
    again.Add(&v);
  }
  Random_SetSeed(7);
  again.Shuffle();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(again.items[i].val, got[i]);
  Random_SetSeed(0);
}

TEST_F(DsContainers, PriorityPicksTheFirstOfEqualsAndFillsTheGapWithTheLast) {
  CDS_Priority queue;
  const double priorities[] = {5, 1, 1, 9};
  for (int i = 0; i < 4; ++i) {
    Held value(Str(std::string(1, static_cast<char>('a' + i)).c_str())), priority(Real(priorities[i]));
    queue.Add(&value, &priority);
  }
  EXPECT_EQ(Show(queue.FindMin()), "\"b\"");
  EXPECT_EQ(Show(queue.FindMax()), "\"d\"");
  SValue out = CodeValue_Undefined();
  queue.DeleteMin(&out);
  EXPECT_EQ(Show(&out), "\"b\"");
  EXPECT_EQ(Show(&queue.values[1]), "\"d\"");  // the last pair moved into the gap
  EXPECT_EQ(Show(queue.FindMin()), "\"c\"");
  Held c(Str("c")), zero(Real(0));
  queue.ChangePriority(&c, &zero);
  EXPECT_EQ(Show(queue.FindPriority(&c)), "0");
  queue.DeleteValue(&c);
  EXPECT_EQ(queue.FindPriority(&c), nullptr);
  queue.Clear();
  EXPECT_EQ(queue.FindMin(), nullptr);
  queue.DeleteMax(&out);
  EXPECT_EQ(Show(&out), "0");
  Value_Free(&out);
}

// The pair a scan from the front picks: the first that no later one beats (sign -1 lowest, +1 highest).
int32_t ScanExtreme(const CDS_Priority& queue, int sign) {
  if (queue.count == 0) return -1;
  int32_t best = 0;
  for (int32_t i = 1; i < queue.count; ++i) {
    if (DS_CompareValues(&queue.priorities[i], &queue.priorities[best]) * sign > 0) best = i;
  }
  return best;
}

TEST_F(DsContainers, PriorityPicksWhatAScanPicksThroughRandomChanges) {
  std::mt19937 random(11);
  for (double precision : {1e-8, 0.0, 0.5}) {
    DS_SetPrecision(precision);
    CDS_Priority queue;
    for (int step = 0; step < 3000; ++step) {
      const uint32_t op = random() % 10;
      // Few distinct priorities, texts among them, so ties and kinds decide often.
      const uint32_t pick = random() % 12;
      Held priority(pick < 2 ? Str(pick == 0 ? "p" : "q") : Real(static_cast<double>(pick % 5)));
      Held value(Real(static_cast<double>(step)));
      if (op < 5 || queue.count == 0) {
        queue.Add(&value, &priority);
      } else if (op == 5 || op == 6) {
        SValue out = CodeValue_Undefined();
        const int32_t expected = ScanExtreme(queue, op == 5 ? -1 : 1);
        const double expectedValue = queue.values[expected].val;
        op == 5 ? queue.DeleteMin(&out) : queue.DeleteMax(&out);
        ASSERT_EQ(out.val, expectedValue) << "step " << step;
        Value_Free(&out);
      } else if (op == 7) {
        Held old(Real(queue.values[random() % queue.count].val));
        queue.ChangePriority(&old, &priority);
      } else if (op == 8) {
        Held old(Real(queue.values[random() % queue.count].val));
        queue.DeleteValue(&old);
      } else {
        DS_SetPrecision(precision == 0.5 ? 0.25 : precision);  // a query after the precision changed
      }
      const int32_t lowest = ScanExtreme(queue, -1), highest = ScanExtreme(queue, 1);
      ASSERT_EQ(queue.FindMin(), lowest < 0 ? nullptr : &queue.values[lowest]) << "step " << step;
      ASSERT_EQ(queue.FindMax(), highest < 0 ? nullptr : &queue.values[highest]) << "step " << step;
    }
  }
}

}  // namespace
