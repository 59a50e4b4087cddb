#include "runner/Memory/Memory_OutOfMemory.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "platform/Host.h"

[[noreturn]] void Memory_OutOfMemoryHandler() {
  static constexpr char kText[] = "Out of Memory!\n";
  // First the line that needs no memory; the box may well fail to appear.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
  // A second failure while the box is being made comes back here: end at once then.
  static bool reported = false;
  if (!reported) {
    reported = true;
    platform::Host().ShowMessage("Fatal Memory Error", "Out of Memory!");
  }
  std::_Exit(255);
}

namespace {
thread_local int t_failableDepth = 0;
}  // namespace

detail::MemoryFailableScope::MemoryFailableScope() { ++t_failableDepth; }
detail::MemoryFailableScope::~MemoryFailableScope() { --t_failableDepth; }

bool Memory_TryingWork() { return t_failableDepth > 0; }

void Memory_Exhausted() {
  if (t_failableDepth > 0) throw std::bad_alloc();
  Memory_OutOfMemoryHandler();
}

void Memory_InstallHandler() {
  std::set_new_handler([] { Memory_Exhausted(); });
}
