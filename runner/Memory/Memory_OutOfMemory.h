// The end of the program when memory runs out: "Out of Memory!" on standard error (written without
// allocating), then a box when one can still be shown, then exit status 255. Work whose size a
// script's data sets (a text made of a whole map, a repeated text) runs in Memory_TryWork instead:
// there a failed allocation on that thread fails the work, and the call that asked for it says so.
#pragma once

#include <new>

// Makes the handler what every failed allocation calls: `new` and the memory manager's blocks alike.
void Memory_InstallHandler();
// A failed allocation: std::bad_alloc inside Memory_TryWork on this thread, else the end of the program.
[[noreturn]] void Memory_Exhausted();
// Whether this thread is inside Memory_TryWork.
bool Memory_TryingWork();

namespace detail {
class MemoryFailableScope {
 public:
  MemoryFailableScope();
  ~MemoryFailableScope();
  MemoryFailableScope(const MemoryFailableScope&) = delete;
  MemoryFailableScope& operator=(const MemoryFailableScope&) = delete;
};
}  // namespace detail

// Runs `work`; false when an allocation in it failed (what it made is released as the failure leaves
// its owners; `work` must own what it makes and must not run scripts). Other threads keep the end.
template <class Work>
bool Memory_TryWork(Work&& work) {
  try {
    const detail::MemoryFailableScope scope;
    work();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
