#include "runner/Run/Run_BufferAsync.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"

namespace {

SBufferAsyncState& State() { return Run_State().bufferAsync; }

struct ASYNC_SAVE_LOAD_REQ_CONTEXT final : HTTP_REQ_CONTEXT {
  std::vector<SBufferAsyncEntry> entries;  // oldest first
  std::string group;
  bool save = true;
  int32_t status = 1;
  int32_t error = 0;
};

// The file an entry names, inside the group's folder; false when the resolver refuses it.
bool ResolveSave(const std::string& group, const SBufferAsyncEntry& e, std::string* path) {
  return File_ResolveSave((group + "/" + e.name).c_str(), path);
}

bool ResolveLoad(const std::string& group, const SBufferAsyncEntry& e, std::string* path) {
  const std::string name = group + "/" + e.name;
  if (File_ResolveSave(name.c_str(), path) && File_ExistsAt(path->c_str())) return true;
  return File_ResolveBundle(name.c_str(), path) && File_ExistsAt(path->c_str());
}

bool LoadEntry(const std::string& group, const SBufferAsyncEntry& e) {
  // The buffer may have been deleted since the call: it is found again by id.
  IBuffer* buffer = Buffer_GetByIndex(e.buffer);
  std::string path;
  if (buffer == nullptr || !ResolveLoad(group, e, &path)) return false;
  size_t size = 0;
  uint8_t* data = File_ReadWholeAt(path.c_str(), INT32_MAX, &size);
  if (data == nullptr) return false;
  bool loaded = true;
  if (size > 0) {
    loaded = Buffer_CopyMemory(buffer, data, static_cast<int32_t>(size), 0, e.size, e.offset, true, false, false) >= 0;
  }
  MEM_FREE(data);
  return loaded;
}

void BufferAsyncProcess(HTTP_REQ_CONTEXT* base) {
  auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
  for (auto e = request->entries.rbegin(); e != request->entries.rend(); ++e) {
    bool done;
    if (request->save) {
      std::string path;
      done = ResolveSave(request->group, *e, &path) && File_WriteWholeAt(path.c_str(), e->data.data(), e->data.size());
    } else {
      done = LoadEntry(request->group, *e);
    }
    if (!done) request->status = 0;
  }
  request->state = ASYNC_STATE_DONE;
}

int32_t AsyncResult(HTTP_REQ_CONTEXT* base, void*, int32_t* asyncLoad) {
  auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
  IAsyncMaps* maps = Run_State().async.maps;
  const int32_t map = maps->Create();
  maps->AddReal(map, "id", request->id);
  maps->AddReal(map, "status", request->status);
  maps->AddReal(map, "error", request->error);
  *asyncLoad = map;
  return ASYNC_SUBTYPE_SAVE_LOAD;
}

// Starts a request for the collected entries of one kind; both lists are emptied.
int32_t Start(const char* group, bool save) {
  SBufferAsyncState& s = State();
  auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT();
  request->entries = std::move(save ? s.saves : s.loads);
  request->group = group;
  request->save = save;
  request->onProcess = &BufferAsyncProcess;
  request->onEvent = &AsyncResult;
  request->ready = 1;
  s.saves.clear();
  s.loads.clear();
  return request->id;
}

bool ValidName(const char* name, const char* what) {
  if (name != nullptr) return true;
  Code_ReportError("%s", (std::string(what) + ": Illegal argument type").c_str());
  return false;
}

}  // namespace

int32_t Run_BufferAsyncSave(int32_t id, const char* name, int32_t offset, int32_t size) {
  SBufferAsyncState& s = State();
  if (!s.loads.empty()) {
    Code_Error_Report("mixing async save and loads in the same group", true);
    return -1;
  }
  if (!ValidName(name, "buffer_save_async")) return -1;
  const IBuffer* buffer = Buffer_GetByIndex(id);
  if (buffer == nullptr) {
    Code_ReportError("buffer_save_async: Illegal Buffer Index");
    return -1;
  }
  // The range is taken as a copy out of the buffer takes it: never beyond its bytes.
  if (offset < 0 || (buffer->Size() > 0 && offset >= buffer->Size())) {
    Code_ReportError("buffer_save_async: Illegal offset");
    return -1;
  }
  SBufferAsyncEntry entry;
  entry.name = name;
  entry.offset = offset;
  int32_t length = 0;
  uint8_t* block = buffer->CopyOut(offset, size, &length);
  if (block != nullptr) {
    entry.data.assign(block, block + length);
    MEM_FREE(block);
  }
  entry.size = length;
  s.saves.push_back(std::move(entry));
  return s.groupOpen ? -1 : Start("default", true);
}

int32_t Run_BufferAsyncLoad(int32_t id, const char* name, int32_t offset, int32_t size) {
  SBufferAsyncState& s = State();
  if (!s.saves.empty()) {
    Code_Error_Report("mixing async save and loads in the same group", true);
    return -1;
  }
  if (!ValidName(name, "buffer_load_async")) return -1;
  if (Buffer_GetByIndex(id) == nullptr) {
    Code_ReportError("buffer_load_async: Illegal Buffer Index");
    return -1;
  }
  if (offset < 0) {
    Code_ReportError("buffer_load_async: Illegal offset");
    return -1;
  }
  SBufferAsyncEntry entry;
  entry.name = name;
  entry.buffer = id;
  entry.offset = offset;
  entry.size = size;
  s.loads.push_back(std::move(entry));
  return s.groupOpen ? -1 : Start("default", false);
}

void Run_BufferAsyncGroupBegin(const char* name) {
  SBufferAsyncState& s = State();
  if (s.groupOpen) {
    Code_Error_Report("only one buffer group at a time", true);
    return;
  }
  if (name == nullptr || std::strpbrk(name, " \t\r\n\\/") != nullptr) {
    Code_Error_Report("Group name should not contain whitespace or slash characters.", true);
    return;
  }
  s.groupName = name;
  s.groupOpen = true;
}

int32_t Run_BufferAsyncGroupEnd() {
  SBufferAsyncState& s = State();
  if (!s.groupOpen) {
    Code_Error_Report("no matching buffer_group_begin", true);
    return -1;
  }
  int32_t id = -1;
  if (!s.loads.empty()) {
    id = Start(s.groupName.c_str(), false);
  } else if (!s.saves.empty()) {
    id = Start(s.groupName.c_str(), true);
  } else {
    Code_Error_Report("no content in group to save", true);
  }
  s.groupName.clear();
  s.groupOpen = false;
  return id;
}

int32_t Run_BufferAsyncGroupOption(const char* option, const SValue* value) {
  if (option == nullptr) return 0;
  SBufferAsyncState& s = State();
  const bool isText = value != nullptr && CodeValue_Kind(value) == VALUE_STRING && value->str != nullptr;
  const double number = value != nullptr && CodeValue_Kind(value) == VALUE_REAL ? value->val : 0.0;
  if (std::strcmp(option, "subtitle") == 0 || std::strcmp(option, "slottitle") == 0) {
    (option[1] == 'u' ? s.subtitle : s.slotTitle) = isText ? value->str : "";
    return 1;
  }
  if (std::strcmp(option, "showdialog") == 0) {
    s.showDialog = number > 0;
    return 1;
  }
  if (std::strcmp(option, "temprloc") == 0) {
    // A folder the game saves into where it stands, like a folder a dialog handed out.
    if (isText) File_Allow(FileAccessList::Write, value->str, true);
    return 0;
  }
  if (std::strcmp(option, "savepadindex") == 0) {
    s.padIndex = Base_TruncToInt32(number);
    return 0;
  }
  if (std::strcmp(option, "saveslotsize") == 0) {
    s.slotSize = Base_TruncToInt32(number);
    return 0;
  }
  DebugConsole.Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
  return 0;
}
