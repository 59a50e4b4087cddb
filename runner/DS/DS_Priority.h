// The priority queue: unsorted pairs of value and priority. The first of equal priorities wins; a
// removal moves the last pair into the freed place. The lowest and highest pairs are kept by a
// tournament over the positions, made on the first query and mended in log n by each change after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Code/Code_Value.h"

class CDS_Priority {
 public:
  CDS_Priority() = default;
  ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  void Add(const SValue* value, const SValue* priority);
  void ChangePriority(const SValue* value, const SValue* priority);
  // The priority of the first pair holding an equal value, or null.
  SValue* FindPriority(const SValue* value);
  // The value of the lowest (highest) pair, or null when empty.
  SValue* FindMin();
  SValue* FindMax();
  // `out` receives a copy of the lowest (highest) pair's value, which is then removed; real 0 when empty.
  void DeleteMin(SValue* out);
  void DeleteMax(SValue* out);
  void DeleteValue(const SValue* value);
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  void Clear();
  void Copy(const CDS_Priority* source);

  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text, bool legacy);

  int32_t count = 0;
  int32_t valueCapacity = 0;
  SValue* values = nullptr;
  int32_t priorityCapacity = 0;
  SValue* priorities = nullptr;

 private:
  int32_t Extreme(int sign);
  // The tournament: for each sign, node k holds the winner of its two children (positions, -1 for
  // none), leaves from `m_leaves` on. Made for one precision: a change of it makes it again.
  int32_t Winner(int32_t left, int32_t right, int sign) const;
  void BuildOrder();
  void UpdateOrder(int32_t position);
  std::vector<int32_t> m_lowest, m_highest;
  int32_t m_leaves = 0;
  double m_orderPrecision = 0;
  bool m_ordered = false;

  int32_t IndexOf(const SValue* value) const;
  void RemoveAt(int32_t i);
  void DeleteExtreme(int sign, SValue* out);
};
