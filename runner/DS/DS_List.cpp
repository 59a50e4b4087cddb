#include "runner/DS/DS_List.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

CDS_List::CDS_List() : serial(DS_NewSerial()) {}

CDS_List::~CDS_List() {
  Clear();
  if (items != nullptr) MEM_FREE(items);
}

void CDS_List::Reserve(int32_t slots) {
  if (slots <= capacity) return;
  // The block grows by half again at least: a list filled one value at a time moves each value a
  // bounded number of times. The capacity is all the block holds; slots past the count are written
  // before they are read, so new ones are not cleared (nor their pages touched) ahead of use.
  items = DS_ReserveUncleared(items, slots < 16 ? 16 : slots);
  capacity = static_cast<int32_t>(MemoryManager_GetSize(items) / sizeof(SValue));
}

void CDS_List::AddTaken(const SValue& value) {
  if (count >= capacity) Reserve(count + 1);
  items[count++] = value;
}

void CDS_List::Insert(int32_t position, const SValue* value) {
  if (position < 0 || position > count) return;
  if (count >= capacity) Reserve(count + 1);
  SValue copy = CodeValue_Undefined();
  DS_Store(&copy, value);  // before the move: the value may be an element
  std::memmove(&items[position + 1], &items[position], sizeof(SValue) * static_cast<size_t>(count - position));
  items[position] = copy;
  ++count;
}

void CDS_List::Set(int32_t position, const SValue* value, SValue* previous) {
  if (position < 0) return;
  if (position >= count) {
    Reserve(position + 1);
    // The gap, and the new element's slot, read real 0.
    for (int32_t i = count; i <= position; ++i) DS_SetZero(&items[i]);
    if (previous != nullptr) Value_Free(previous);
    count = position + 1;
  } else if (previous != nullptr) {
    DS_Store(previous, &items[position]);
  }
  DS_Store(&items[position], value);
}

void CDS_List::Replace(int32_t position, const SValue* value) {
  if (position < 0 || position >= count) return;
  DS_Store(&items[position], value);
}

void CDS_List::Delete(int32_t position) {
  if (position < 0 || position >= count) return;
  Value_Free(&items[position]);
  std::memmove(&items[position], &items[position + 1], sizeof(SValue) * static_cast<size_t>(count - position - 1));
  --count;
  items[count] = CodeValue_Undefined();
}

int32_t CDS_List::FindIndex(const SValue* value) const {
  if (value->kind == VALUE_REAL) return DS_FindReal(items, count, value->val);
  for (int32_t i = 0; i < count; ++i) {
    if (DS_CompareValues(&items[i], value) == 0) return i;
  }
  return -1;
}


void CDS_List::Clear() {
  // Reals without marks alone (most lists of numbers) hold nothing to release or set aside: their
  // kinds joined, in a pass that only looks, say so for them all.
  static_assert(VALUE_REAL == 0);
  uint32_t kinds = 0;
  for (int32_t i = 0; i < count; ++i) kinds |= items[i].kind;
  if (kinds == VALUE_REAL) {
    count = 0;
    DS_DestroyDetached();
    return;
  }
  clearing = true;
  // One pass over the entries, each one's mark first: a marked entry's structure is set aside before
  // the entry is released. A plain number (nearly every entry) costs a look at its kind.
  for (int32_t i = 0; i < count; ++i) {
    SValue* entry = &items[i];
    if ((entry->kind & 0xFFFF0000u) != 0) {
      DS_DetachOwned(entry, serial);
      entry->kind &= 0x0000FFFFu;
    }
    if (!DS_IsBareKind(CodeValue_Kind(entry))) Value_Free(entry);
  }
  count = 0;
  // Still marked while the owned ones go: one of them may name this list back.
  DS_DestroyDetached();
  clearing = false;
}

void CDS_List::Copy(const CDS_List* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  DS_ReleaseSlots(items, 0, count);
  Reserve(source->count);
  for (int32_t i = 0; i < source->count; ++i) DS_StoreFresh(&items[i], &source->items[i]);
  count = source->count;
}

namespace {

// Whether two neighbours, `left` before `right`, trade places: a right element moves before every left
// one it beats. Ascending moves it past greater ones; descending past lesser and equal ones, so equal
// values end in reverse of their first order there.
inline bool Precedes(const SValue* left, const SValue* right, bool ascending) {
  return (DS_CompareValues(left, right) > 0) == ascending;
}

// Runs this short are sorted in place by insertion; longer ones are merged from halves.
constexpr int32_t kInsertionRun = 16;

void InsertionSort(SValue* items, int32_t count, bool ascending) {
  for (int32_t i = 1; i < count; ++i) {
    const SValue moving = items[i];
    int32_t j = i;
    for (; j >= 1 && Precedes(&items[j - 1], &moving, ascending); --j) items[j] = items[j - 1];
    items[j] = moving;
  }
}

// Values move as raw bytes: each ends in exactly one slot, so nothing is copied or released.
void MergeSort(SValue* items, SValue* scratch, int32_t count, bool ascending) {
  if (count <= kInsertionRun) {
    InsertionSort(items, count, ascending);
    return;
  }
  const int32_t half = count / 2;
  MergeSort(items, scratch, half, ascending);
  MergeSort(items + half, scratch, count - half, ascending);
  if (!Precedes(&items[half - 1], &items[half], ascending)) return;  // already in order
  std::memcpy(scratch, items, sizeof(SValue) * static_cast<size_t>(half));
  int32_t l = 0, r = half, out = 0;
  // The left run's element stays first unless the right one precedes it: the same exchanges the
  // element-by-element insertion makes.
  while (l < half && r < count) items[out++] = Precedes(&scratch[l], &items[r], ascending) ? items[r++] : scratch[l++];
  while (l < half) items[out++] = scratch[l++];
}

// A merge ends where the one-by-one insertion does when the comparison is a total order up to ties and
// every class of ties follows one rule (kept in order, or always exchanged). Not so for NaN and reals beyond
// single precision (equal to nothing, not even themselves), missing texts, other kinds beside texts (each
// compares greater than the other), and reals that chain within the precision (a equals b and b equals c
// while a and c differ): those lists sort by the insertion itself.
bool KindsOrderConsistently(const SValue* items, int32_t count) {
  bool texts = false, others = false;
  for (int32_t i = 0; i < count; ++i) {
    const SValue& v = items[i];
    if (v.kind == VALUE_REAL) {
      if (!std::isfinite(static_cast<float>(v.val))) return false;
    } else if (v.kind == VALUE_STRING) {
      if (v.str == nullptr) return false;
      texts = true;
    } else {
      others = true;
    }
  }
  return !(texts && others);
}

// After a merge: the reals stand in order, and each differs from the next distinct one by the precision
// or more, so none chains.
bool RealsApart(const SValue* items, int32_t count, bool ascending, double precision) {
  const SValue* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].kind != VALUE_REAL) continue;
    if (last != nullptr) {
      const auto a = static_cast<float>(last->val), b = static_cast<float>(items[i].val);
      if (a != b && ((b > a) != ascending || !(std::fabs(DS_RealDifference(b, a)) >= precision))) return false;
    }
    last = &items[i];
  }
  return true;
}

}  // namespace

void CDS_List::Sort(bool ascending) {
  if (count < 2) return;
  if (!KindsOrderConsistently(items, count)) {
    InsertionSort(items, count, ascending);
    return;
  }
  // Chains show only once the reals stand in order, so the list as it was is kept aside in the first
  // part of the work block, the merge's scratch after it. The block stays for the next sort unless large.
  static std::vector<SValue> work;
  const auto n = static_cast<size_t>(count);
  const double precision = DS_GetPrecision();
  work.resize(n + n / 2);
  if (precision > 0) std::memcpy(work.data(), items, sizeof(SValue) * n);
  MergeSort(items, work.data() + n, count, ascending);
  if (precision > 0 && !RealsApart(items, count, ascending, precision)) {
    std::memcpy(items, work.data(), sizeof(SValue) * n);
    InsertionSort(items, count, ascending);
  }
  constexpr size_t kKeptSlots = size_t{1} << 16;
  if (work.capacity() > kKeptSlots) std::vector<SValue>().swap(work);
}

void CDS_List::Shuffle() {
  const int64_t rounds = 8 * static_cast<int64_t>(count);
  for (int64_t k = 0; k < rounds; ++k) {
    const int32_t i1 = Random_Below(count);
    const int32_t i2 = Random_Below(count);
    const SValue t = items[i1];
    items[i1] = items[i2];
    items[i2] = t;
  }
}
