// The runner functions compiled game code calls directly: the three steps of a `with` statement, and
// the small lookups and containers other modules share with them.
// Their arguments and effects are fixed by the compiled code that calls them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Core/Core_Console.h"
#include "runner/Object/Object_Main.h"

struct SValue;
class CInstance;

// One `with` statement, in the compiled function's frame. `list` is a memory-manager block whose
// first element is null and ends the walk; `cursor` moves from its end towards it.
struct SWithIterator {
  CInstance* self;
  CInstance* other;
  CInstance** list;
  CInstance** cursor;
};

// Saves self and other, collects the targets and sets self and other for the first run. Returns the
// number of runs: 0 none, -1 for noone/global/local (no run either). The targets run from the last
// collected to the first.
//   count = VM_WithBegin(&it, &self, &other, target);
//   if (count > 0) do { body } while (VM_WithNext(&it, &self));
//   VM_WithEnd(&it, &self, &other);        // also straight after a `break`
int32_t VM_WithBegin(SWithIterator* it, CInstance** self, CInstance** other, int32_t target);
// The first run's self and other for a `with` on self, other or an instance's id: 1, or 0 for an
// instance not live; -1, both unchanged, for any other target.
int32_t VM_WithOne(int32_t target, CInstance** self, CInstance** other);
bool VM_WithNext(SWithIterator* it, CInstance** self);
void VM_WithEnd(SWithIterator* it, CInstance** self, CInstance** other);

// Null for a negative id or when absent.
CInstance* Instance_FindById(int32_t id);

// Instances without repeats; the capacity doubles when full.
struct SInstanceList {
  CInstance** items;
  int32_t capacity;
  int32_t count;
};
// Appends the live instances `target` designates (an object's, or all), after a leading null once
// one turns up; with `activations`, those activated in this step as well.
void VMInstanceList_Collect(SInstanceList* list, int32_t target, bool activations);
void VMInstanceList_Free(SInstanceList* list);

// A console that collects everything written to it in one growing text; the error report assembles
// the call stack and variable dumps in it.
class TErrStreamConsole final : public tagIConsole {
 public:
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

  bool Query(int32_t, int32_t) override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

  const char* Text() const { return m_text; }
  size_t Length() const { return m_length; }
  size_t Capacity() const { return m_capacity; }

 private:
  size_t m_capacity;
  char* m_text;
  size_t m_length = 0;
};
