// Time lines: moments (a step number and an action) in ascending order of time, the table of time lines
// filled from the TMLN chunk, and performing a moment for an instance.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"
#include "runner/Memory/Memory_Array.h"

class CEvent;
class CInstance;

// A moment's action: 0 for none, a script reference 2 * script + 1 (low bit set), or otherwise the
// address of the moment's own CEvent. Pointer-sized, so the address always fits.
using TimeLineAction = uintptr_t;

inline TimeLineAction TimeLine_ScriptAction(int32_t script) {
  return static_cast<TimeLineAction>(static_cast<uint32_t>(script)) << 1 | 1u;
}
inline bool TimeLine_IsScriptAction(TimeLineAction action) { return (action & 1u) != 0; }
inline int32_t TimeLine_ActionScript(TimeLineAction action) {
  return static_cast<int32_t>(static_cast<uint32_t>(action >> 1));
}
// The action's event, or null for none and for a script reference.
inline CEvent* TimeLine_ActionEvent(TimeLineAction action) {
  return TimeLine_IsScriptAction(action) ? nullptr : reinterpret_cast<CEvent*>(action);
}

class CTimeLine {
 public:
  CTimeLine();
  virtual ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // The TMLN record {name, count n, n x {time, action list offset (0: none)}}. False when any part
  // of it lies outside the file (the time line is then empty).
  bool Load(const gamedata::View& file, uint32_t recordOffset);
  // timeline_clear: every moment goes, events destroyed.
  void Clear();

  int32_t GetCount() const { return m_times.Length(); }
  // 0 outside 0..count-1.
  int32_t GetTime(int32_t i) const;
  TimeLineAction GetEvent(int32_t i) const;

  // The moment at exactly time t, or -1.
  int32_t FindMoment(int32_t t) const;
  // The first moment at or after position x; the count when x is past the last.
  int32_t FirstAtOrAfter(double x) const;
  // The last moment at or before position x; -1 when x is before the first.
  int32_t LastAtOrBefore(double x) const;

  // A moment at t running `script`, in time order; nothing changes when a moment at t exists.
  void InsertMoment(int32_t t, int32_t script);
  // The moment at exactly t runs `script` from now on (its old action freed); false when there is none.
  bool SetMomentScript(int32_t t, int32_t script);
  // timeline_moment_add_script: the moment at t set to run `script`, made in time order when absent.
  void AddMomentScript(int32_t t, int32_t script);
  // The time of the last moment; 0 without moments.
  int32_t GetMaxMoment() const { return GetCount() > 0 ? m_times[GetCount() - 1] : 0; }
  // timeline_moment_clear: removes the moment at t (if any); later moments move down.
  void DeleteMoment(int32_t t);

 private:
  static void DropAction(TimeLineAction action);

  [[maybe_unused]] CTimeLine* m_self;
  cARRAY_STRUCTURE<TimeLineAction> m_actions;
  cARRAY_STRUCTURE<int32_t> m_times;
};

// The TMLN chunk walk. False (with the table left empty) when the chunk is malformed.
bool TimeLine_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Game preparation: compiles every moment's event under the moment's context. False at a failure.
bool TimeLine_PrepareAll();
// Empties the table (before a game data file is read, and at shut-down).
void TimeLine_FreeAll();

int32_t TimeLine_Count();
bool TimeLine_Exists(int32_t index);
CTimeLine* TimeLine_Get(int32_t index);
// The time line's name, or "<undefined>" when there is no such time line.
const char* TimeLine_GetName(int32_t index);
// The first time line named exactly `name`, or -1.
int32_t TimeLine_Find(const char* name);
// timeline_add: a new empty time line "__newtimeline<index>" at the end; returns its index.
int32_t TimeLine_Add();
// timeline_delete: later time lines move down one place. False when there is no such time line.
bool TimeLine_Delete(int32_t index);

// Runs moment `moment` of time line `timeline` for `instance` (as self and other), under the event
// context (time line, 100000, the moment's time). Nothing runs while a room change is pending.
void TimeLine_PerformMoment(CInstance* instance, int32_t timeline, int32_t moment);
