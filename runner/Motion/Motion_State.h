// The motion area's mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/Motion/Motion_Planning.h"

class CGrid;

// The search queue all searches share: a ring of cell indices whose capacity is a power of two.
struct SCellQueue {
  int32_t* items = nullptr;
  int32_t capacity = 0;
  int32_t head = 0;
  int32_t count = 0;

  void Clear() { head = count = 0; }
  void Push(int32_t cell) {
    if (count == capacity) Grow();
    items[(head + count) & (capacity - 1)] = cell;
    ++count;
  }
  int32_t Pop() {
    const int32_t cell = items[head];
    head = (head + 1) & (capacity - 1);
    --count;
    return cell;
  }
  void Grow();  // Motion_Grid.cpp
  void Free();
};

struct SMotionState {
  // Motion_Grid: the grid table (an index is the script's grid id; free slots are null) and the
  // search queue (a memory-manager block).
  std::vector<CGrid*> grids;
  SCellQueue queue;
  // Motion_Planning: the potential-field planner's settings.
  SPotentialSettings settings;
};

namespace detail {
extern SMotionState motionState;
}  // namespace detail
inline SMotionState& Motion_State() { return detail::motionState; }
// Back to the start-up state: the grids and the queue freed as MotionGrid_FreeAll frees them, the
// initial planner settings.
void Motion_ResetState();
