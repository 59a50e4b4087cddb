// The functions of DS that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_Secure.h"

void DsMap_AddInt(int32_t handle, const char* key, int32_t value);
void DsQueue_EnqueueValues(int32_t handle, int32_t n, const SDsQueueValue* values);
void DsQueue_Clear(int32_t handle);

// The identifier text: 32 lower-case hexadecimal digits, or "NOT SUPPORTED". Tests set it through
// DS_State().machineIdOverride.
std::string DsMap_MachineId();
// The 80 hexadecimal characters for an identifier (an empty one counts as "NOT SUPPORTED").
std::string DsMap_SecureHeaderFor(const std::string& id);
// The body of a file (what follows the header) decoded into a new map; -1 when it holds no object.
int32_t DsMap_SecureDecodeBody(const uint8_t* body, size_t size);
