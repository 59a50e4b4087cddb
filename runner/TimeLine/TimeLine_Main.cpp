#include "runner/TimeLine/TimeLine_Main.h"

#include <cstring>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Object/Object_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/TimeLine/TimeLine_State.h"

namespace {

// The event context of a moment, put back when the moment is done.
class MomentContext {
 public:
  MomentContext(int32_t timeline, int32_t time)
      : m_object(Core_State().currentEvent.object),
        m_type(Core_State().currentEvent.type),
        m_subtype(Core_State().currentEvent.subtype) {
    Core_State().currentEvent.object = timeline;
    Core_State().currentEvent.type = gamedata::EV_TIMELINE_MOMENT;
    Core_State().currentEvent.subtype = time;
  }
  ~MomentContext() {
    Core_State().currentEvent.object = m_object;
    Core_State().currentEvent.type = m_type;
    Core_State().currentEvent.subtype = m_subtype;
  }
  MomentContext(const MomentContext&) = delete;
  MomentContext& operator=(const MomentContext&) = delete;

 private:
  int32_t m_object;
  int32_t m_type;
  int32_t m_subtype;
};

}  // namespace

CTimeLine::CTimeLine() : m_self(this) {}

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::DropAction(TimeLineAction action) { delete TimeLine_ActionEvent(action); }

bool CTimeLine::Load(const gamedata::View& file, uint32_t recordOffset) {
  Clear();
  uint32_t count = 0;
  const uint64_t moments = uint64_t{recordOffset} + 8;
  if (!file.U32(uint64_t{recordOffset} + 4, &count) || !file.Contains(moments, uint64_t{count} * 8) ||
      count > INT32_MAX) {
    return false;
  }
  m_times.SetLength(static_cast<int32_t>(count));
  m_actions.SetLength(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t actionList = 0;
    file.S32(moments + uint64_t{i} * 8, &m_times[static_cast<int32_t>(i)]);
    file.U32(moments + uint64_t{i} * 8 + 4, &actionList);
    if (actionList == 0) continue;
    auto* event = new CEvent();
    m_actions[static_cast<int32_t>(i)] = reinterpret_cast<TimeLineAction>(event);
    if (!event->Load(file, actionList)) {
      Clear();
      return false;
    }
  }
  return true;
}

void CTimeLine::Clear() {
  for (int32_t i = 0; i < m_actions.Length(); ++i) DropAction(m_actions[i]);
  m_actions.SetLength(0);
  m_times.SetLength(0);
}

int32_t CTimeLine::GetTime(int32_t i) const { return i >= 0 && i < GetCount() ? m_times[i] : 0; }

TimeLineAction CTimeLine::GetEvent(int32_t i) const { return i >= 0 && i < GetCount() ? m_actions[i] : 0; }

int32_t CTimeLine::FindMoment(int32_t t) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (m_times[i] == t) return i;
  }
  return -1;
}

int32_t CTimeLine::FirstAtOrAfter(double x) const {
  int32_t i = 0;
  while (i < GetCount() && m_times[i] < x) ++i;
  return i;
}

int32_t CTimeLine::LastAtOrBefore(double x) const {
  int32_t i = GetCount() - 1;
  while (i >= 0 && m_times[i] > x) --i;
  return i;
}

void CTimeLine::InsertMoment(int32_t t, int32_t script) {
  int32_t j = GetCount() - 1;
  while (j >= 0 && m_times[j] > t) --j;
  if (j >= 0 && m_times[j] == t) return;
  const int32_t at = j + 1;
  const int32_t count = GetCount();
  m_times.SetLength(count + 1);
  m_actions.SetLength(count + 1);
  const auto later = static_cast<size_t>(count - at);
  std::memmove(&m_times[at + 1], &m_times[at], sizeof(int32_t) * later);
  std::memmove(&m_actions[at + 1], &m_actions[at], sizeof(TimeLineAction) * later);
  m_times[at] = t;
  m_actions[at] = TimeLine_ScriptAction(script);
}

bool CTimeLine::SetMomentScript(int32_t t, int32_t script) {
  const int32_t at = FindMoment(t);
  if (at < 0) return false;
  DropAction(m_actions[at]);
  m_actions[at] = TimeLine_ScriptAction(script);
  return true;
}

void CTimeLine::AddMomentScript(int32_t t, int32_t script) {
  if (!SetMomentScript(t, script)) InsertMoment(t, script);
}

void CTimeLine::DeleteMoment(int32_t t) {
  const int32_t count = GetCount();
  if (count == 0) return;
  int32_t at = FirstAtOrAfter(t);
  if (at == count) at = count - 1;
  if (m_times[at] != t) return;
  DropAction(m_actions[at]);
  const auto later = static_cast<size_t>(count - at - 1);
  std::memmove(&m_times[at], &m_times[at + 1], sizeof(int32_t) * later);
  std::memmove(&m_actions[at], &m_actions[at + 1], sizeof(TimeLineAction) * later);
  m_times.SetLength(count - 1);
  m_actions.SetLength(count - 1);
}

bool TimeLine_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  STimeLineState& s = TimeLine_State();
  TimeLine_FreeAll();
  uint32_t count = 0;
  if (dataLength < 4 || !file.ListCount(dataOffset, &count) || (dataLength - 4) / 4 < count) {
    DebugConsole.Output("TMLN: the list does not fit in the chunk\n");
    return false;
  }
  s.timelines.SetLength(static_cast<int32_t>(count));
  s.names.SetLength(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = file.ListEntry(dataOffset, i);
    if (record == 0) continue;
    uint32_t nameOffset = 0;
    const char* name = nullptr;
    auto* timeline = new CTimeLine();
    s.timelines[static_cast<int32_t>(i)] = timeline;
    if (!file.U32(record, &nameOffset) || !file.String(nameOffset, &name) || !timeline->Load(file, record)) {
      DebugConsole.Output("TMLN: record %u lies outside the file\n", i);
      TimeLine_FreeAll();
      return false;
    }
    s.names[static_cast<int32_t>(i)] = Code_StringDup(name);
  }
  return true;
}

bool TimeLine_PrepareAll() {
  for (int32_t k = 0; k < TimeLine_Count(); ++k) {
    const CTimeLine* timeline = TimeLine_State().timelines[k];
    if (timeline == nullptr) continue;
    for (int32_t i = 0; i < timeline->GetCount(); ++i) {
      CEvent* event = TimeLine_ActionEvent(timeline->GetEvent(i));
      if (event == nullptr) continue;
      const MomentContext context(k, timeline->GetTime(i));
      if (!event->Compile()) return false;
    }
  }
  return true;
}

void TimeLine_FreeAll() {
  STimeLineState& s = TimeLine_State();
  s.timelines.SetLength(0);
  s.names.SetLength(0);
}

int32_t TimeLine_Count() { return TimeLine_State().timelines.Length(); }

bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }

CTimeLine* TimeLine_Get(int32_t index) {
  return index >= 0 && index < TimeLine_Count() ? TimeLine_State().timelines[index] : nullptr;
}

const char* TimeLine_GetName(int32_t index) {
  STimeLineState& s = TimeLine_State();
  if (!TimeLine_Exists(index) || s.names[index] == nullptr) return "<undefined>";
  return static_cast<const char*>(s.names[index]);
}

int32_t TimeLine_Find(const char* name) {
  STimeLineState& s = TimeLine_State();
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < TimeLine_Count(); ++i) {
    const auto* entry = static_cast<const char*>(s.names[i]);
    if (s.timelines[i] != nullptr && entry != nullptr && std::strcmp(entry, name) == 0) return i;
  }
  return -1;
}

int32_t TimeLine_Add() {
  STimeLineState& s = TimeLine_State();
  const int32_t index = TimeLine_Count();
  char name[32];
  Base_Format(name, sizeof name, "__newtimeline%d", index);
  s.timelines.SetLength(index + 1);
  s.names.SetLength(index + 1);
  s.timelines[index] = new CTimeLine();
  s.names[index] = Code_StringDup(name);
  return index;
}

bool TimeLine_Delete(int32_t index) {
  STimeLineState& s = TimeLine_State();
  if (!TimeLine_Exists(index)) return false;
  const int32_t count = TimeLine_Count();
  delete s.timelines[index];
  MEM_FREE(s.names[index]);
  const auto later = static_cast<size_t>(count - index - 1);
  std::memmove(&s.timelines[index], &s.timelines[index + 1], sizeof(CTimeLine*) * later);
  std::memmove(&s.names[index], &s.names[index + 1], sizeof(void*) * later);
  // The last slot's contents moved down; shrinking must not release them.
  s.timelines[count - 1] = nullptr;
  s.names[count - 1] = nullptr;
  s.timelines.SetLength(count - 1);
  s.names.SetLength(count - 1);
  return true;
}

void TimeLine_PerformMoment(CInstance* instance, int32_t timeline, int32_t moment) {
  if (Core_State().newRoom != ROOM_CODE_NONE) return;
  const CTimeLine* line = TimeLine_Get(timeline);
  if (line == nullptr) return;
  const TimeLineAction action = line->GetEvent(moment);
  if (action == 0) return;
  const MomentContext context(timeline, line->GetTime(moment));
  if (TimeLine_IsScriptAction(action)) {
    SValue result = CodeValue_Undefined();
    Script_Perform(TimeLine_ActionScript(action), instance, instance, 0, &result, nullptr);
    Value_Free(&result);
  } else {
    TimeLine_ActionEvent(action)->Execute(instance, instance);
  }
}
