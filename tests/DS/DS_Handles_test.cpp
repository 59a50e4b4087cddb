// Handle tables and nested ownership: slots are reused lowest first; clearing or destroying a list or
// map destroys exactly the structures it owns, never one that merely reuses a handle it names.
#include <gtest/gtest.h>

#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Value.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsHandles : public DsTest {
 protected:
  // Appends `handle` to the list and marks it as naming a structure of `mark`'s kind.
  static void AddMarked(CDS_List* list, int32_t handle, uint32_t mark) {
    Held v(Real(handle));
    list->Add(&v);
    DS_Mark(&list->items[list->count - 1], mark, list->serial);
  }
  static void SetMarked(CDS_Map* map, const char* key, int32_t handle, uint32_t mark) {
    SValue v = Real(handle);
    v.kind |= mark;
    Held k(Str(key));
    map->Set(&k, &v);
    DS_Mark(&map->Find(&k)->value, mark, map->serial);
  }
};

TEST_F(DsHandles, SlotsAreReusedLowestFirstAndNeverShrink) {
  EXPECT_EQ(DsList_Create(), 0);
  EXPECT_EQ(DsList_Create(), 1);
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, 0));
  EXPECT_FALSE(DS_Destroy(DS_KIND_LIST, 0));
  EXPECT_EQ(DsList_Create(), 0);
  EXPECT_EQ(DS_Lists().count, 2);
  EXPECT_EQ(DsMap_Create(), 0);  // kinds are independent
  EXPECT_TRUE(DS_Exists(1, DS_KIND_LIST));
  EXPECT_FALSE(DS_Exists(2, DS_KIND_LIST));
  EXPECT_FALSE(DS_Exists(-1, DS_KIND_LIST));
  EXPECT_FALSE(DS_Exists(0, 7));
}

TEST_F(DsHandles, ClearDestroysOwnedStructuresAndSkipsMissingOnes) {
  const int32_t parent = DsList_Create();
  const int32_t child = DsMap_Create();
  const int32_t grandchild = DsList_Create();
  SetMarked(DS_Maps().Get(child), "g", grandchild, kDsMarkList);
  AddMarked(DS_Lists().Get(parent), child, kDsMarkMap);
  AddMarked(DS_Lists().Get(parent), 40, kDsMarkMap);  // names nothing: skipped
  DS_Lists().Get(parent)->Clear();
  EXPECT_FALSE(DS_Exists(child, DS_KIND_MAP));
  EXPECT_FALSE(DS_Exists(grandchild, DS_KIND_LIST));
  EXPECT_TRUE(DS_Exists(parent, DS_KIND_LIST));
  EXPECT_EQ(DsMap_Create(), child);  // the freed handle is given out again
}

TEST_F(DsHandles, ACopyAndItsSourceNeverFreeAReusedHandle) {
  const int32_t source = DsList_Create();
  const int32_t child = DsList_Create();
  AddMarked(DS_Lists().Get(source), child, kDsMarkList);
  const int32_t copy = DsList_Create();
  DS_Lists().Get(copy)->Copy(DS_Lists().Get(source));
  EXPECT_EQ(DS_Lists().Get(copy)->items[0].kind, VALUE_REAL | kDsMarkList);  // the mark is copied
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, copy));
  EXPECT_TRUE(DS_Exists(child, DS_KIND_LIST));  // the copy owned nothing
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, source));
  EXPECT_FALSE(DS_Exists(child, DS_KIND_LIST));

  // A child destroyed by hand, its handle reused: the parent's mark no longer owns what it names.
  const int32_t parent = DsMap_Create();
  const int32_t nested = DsMap_Create();
  SetMarked(DS_Maps().Get(parent), "n", nested, kDsMarkMap);
  EXPECT_TRUE(DS_Destroy(DS_KIND_MAP, nested));
  const int32_t stranger = DsMap_Create();
  ASSERT_EQ(stranger, nested);
  EXPECT_TRUE(DS_Destroy(DS_KIND_MAP, parent));
  EXPECT_TRUE(DS_Exists(stranger, DS_KIND_MAP));
}

TEST_F(DsHandles, SelfAndCyclicNestingEndWithoutReentry) {
  const int32_t self = DsList_Create();
  AddMarked(DS_Lists().Get(self), self, kDsMarkList);
  DS_Lists().Get(self)->Clear();  // names itself: cleared, not destroyed
  EXPECT_TRUE(DS_Exists(self, DS_KIND_LIST));
  AddMarked(DS_Lists().Get(self), self, kDsMarkList);
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, self));

  const int32_t a = DsMap_Create();
  const int32_t b = DsMap_Create();
  SetMarked(DS_Maps().Get(a), "b", b, kDsMarkMap);
  SetMarked(DS_Maps().Get(b), "a", a, kDsMarkMap);
  DS_Maps().Get(a)->Clear();  // b goes, and with it nothing more: a is the one being cleared
  EXPECT_TRUE(DS_Exists(a, DS_KIND_MAP));
  EXPECT_FALSE(DS_Exists(b, DS_KIND_MAP));

  // A long chain goes without deep recursion.
  int32_t top = DsList_Create();
  int32_t last = top;
  for (int i = 0; i < 100000; ++i) {
    const int32_t next = DsList_Create();
    AddMarked(DS_Lists().Get(last), next, kDsMarkList);
    last = next;
  }
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, top));
  EXPECT_FALSE(DS_Exists(last, DS_KIND_LIST));
}

TEST_F(DsHandles, OverwritingAMarkDestroysNothing) {
  const int32_t parent = DsList_Create();
  const int32_t child = DsList_Create();
  AddMarked(DS_Lists().Get(parent), child, kDsMarkList);
  Held plain(Real(child));
  DS_Lists().Get(parent)->Replace(0, &plain);
  DS_Lists().Get(parent)->Delete(0);
  EXPECT_TRUE(DS_Exists(child, DS_KIND_LIST));
  EXPECT_TRUE(DS_Destroy(DS_KIND_LIST, parent));
  EXPECT_TRUE(DS_Exists(child, DS_KIND_LIST));
}

}  // namespace
