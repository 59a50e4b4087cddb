#include "runner/Audio/Audio_Groups.h"

#include <cstdio>
#include <cstring>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Base/Base_Hook.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Network/Network_Thread.h"

namespace {

constexpr int32_t kGroupLoadEvent = 72;
constexpr size_t kGroupFileLimit = 1u << 30;
const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

// Groups 1 .. count - 1 (group 0 has no state of its own).
SAudioGroup* ValidGroup(int32_t group) {
  SAudioState& s = Audio_State();
  return group >= 1 && group < static_cast<int32_t>(s.groups.size()) ? s.groups[static_cast<size_t>(group)].get()
                                                                     : nullptr;
}

void SetState(SAudioGroup* g, int32_t group, int32_t state) {
  g->state = state;
  DebugConsole.Output("Audio group %d -> %s\n", group, kStateNames[state]);
}

uint32_t LoaderThread(CThread* thread) {
  const int32_t group = static_cast<int32_t>(reinterpret_cast<intptr_t>(thread->Data()));
  SAudioState& s = Audio_State();
  SAudioGroup* g = s.groups[static_cast<size_t>(group)].get();
  const int32_t count = static_cast<int32_t>(g->sounds.size());
  for (int32_t index : g->sounds) {
    Audio_PrepareSound(s.sounds[static_cast<size_t>(index)].get(), group);
    const int32_t loaded = g->loaded.fetch_add(1) + 1;
    g->percent = count > 0 ? loaded * 100 / count : 100;
  }
  return 0;
}

bool IsSilent(int32_t group) {
  for (auto& v : Audio_State().voices) {
    const CAudioSound* sound = v->active ? Audio_GetSoundRecord(v->soundId) : nullptr;
    if (sound != nullptr && sound->audioGroup == group) return false;
  }
  return true;
}

}  // namespace

SAudioGroup::~SAudioGroup() {
  if (loader != nullptr) loader->Wait();
}

bool Audio_GroupLoad(int32_t group) {
  SAudioGroup* g = Audio_Active() ? ValidGroup(group) : nullptr;
  if (g == nullptr || g->sounds.empty() || g->state != 0) return false;
  char name[128];
  std::snprintf(name, sizeof name, "audiogroup%d.dat", group);
  std::string path;
  size_t size = 0;
  uint8_t* bytes = File_ResolveBundle(name, &path) ? File_ReadWholeAt(path.c_str(), kGroupFileLimit, &size) : nullptr;
  if (bytes == nullptr) {
    DebugConsole.Output("Failed to load %s\n", name);
    return false;
  }
  std::vector<uint8_t> data(bytes, bytes + size);
  MEM_FREE(bytes);
  const gamedata::View view(data.data(), data.size());
  uint32_t audoLength = 0;
  if (size < 16 || std::memcmp(data.data() + 8, "AUDO", 4) != 0 || !view.U32(12, &audoLength) || audoLength == 0 ||
      !view.Contains(16, audoLength)) {
    DebugConsole.Output("Format error loading %s\n", name);
    return false;
  }
  // A reload waits for the previous loader and takes a new wrapper: a wrapper starts once.
  if (g->loader != nullptr) g->loader->Wait();
  g->loader.reset();
  g->fileData = std::move(data);
  SetState(g, group, 1);
  g->loaded = 0;
  g->percent = 0;
  const gamedata::View file(g->fileData.data(), g->fileData.size());
  if (!Audio_AttachWaves(file, 16, audoLength, group)) {
    DebugConsole.Output("Format error loading %s\n", name);
    g->fileData.clear();
    SetState(g, group, 0);
    return false;
  }
  g->loader = std::make_unique<CThread>();
  if (!g->loader->Start(LoaderThread, reinterpret_cast<void*>(static_cast<intptr_t>(group)))) {
    g->loader.reset();
    g->fileData.clear();
    SetState(g, group, 0);
    return false;
  }
  return true;
}

bool Audio_GroupUnload(int32_t group) {
  SAudioGroup* g = Audio_Active() ? ValidGroup(group) : nullptr;
  if (g == nullptr || g->state != 2) return false;
  SetState(g, group, 3);
  Audio_GroupStopAll(group);
  return true;
}

bool Audio_GroupIsLoaded(int32_t group) {
  if (group == 0) return true;
  const SAudioGroup* g = ValidGroup(group);
  return g != nullptr && g->state == 2;
}

int32_t Audio_GroupLoadProgress(int32_t group) {
  if (group == 0) return 100;
  const SAudioGroup* g = ValidGroup(group);
  if (g == nullptr) return 0;
  if (g->state == 2) return 100;
  return g->state == 1 ? g->percent.load() : 0;
}

std::string Audio_GroupName(int32_t group) {
  SAudioState& s = Audio_State();
  if (group < 0 || group >= static_cast<int32_t>(s.groups.size())) return "<undefined>";
  const SAudioGroup& g = *s.groups[static_cast<size_t>(group)];
  return g.hasName ? g.name : "";
}

void Audio_GroupsUpdate() {
  SAudioState& s = Audio_State();
  for (int32_t group = 1; group < static_cast<int32_t>(s.groups.size()); ++group) {
    SAudioGroup* g = s.groups[static_cast<size_t>(group)].get();
    if (g->state == 3 && IsSilent(group)) {
      for (int32_t index : g->sounds) {
        CAudioSound* sound = s.sounds[static_cast<size_t>(index)].get();
        if (sound->alBuffer > 0) {
          const uint32_t buffer = static_cast<uint32_t>(sound->alBuffer);
          Audio_Device().DeleteBuffers(1, &buffer);
        }
        sound->alBuffer = -1;
        // The images lay in the group file: nothing may point into it once it is gone.
        sound->wave = nullptr;
        sound->waveLength = 0;
        sound->data = nullptr;
        sound->dataSize = 0;
      }
      g->fileData.clear();
      g->fileData.shrink_to_fit();
      SetState(g, group, 0);
    } else if (g->state == 1 && g->loader != nullptr && !g->loader->Running()) {
      g->loader->Wait();
      SetState(g, group, 2);
      if (CORVALEN_HOOK(Audio, s.hooks, postMapEvent)) {
        const int32_t map = DsMap_Create();
        CDS_Map* m = DsMap_Get(map);
        m->AddPair("type", 0, "audiogroup_load");
        m->AddPair("group_id", group, nullptr);
        s.hooks.postMapEvent(map, kGroupLoadEvent);
      }
    }
  }
}
