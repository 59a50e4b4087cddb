// Emitters (positioned sources that voices play on) and the single listener.
#pragma once

#include <cstdint>

int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_EmitterPosition(int32_t index, float x, float y, float z);
void Audio_EmitterVelocity(int32_t index, float vx, float vy, float vz);
// The three values; zeros for an index that names no emitter.
void Audio_EmitterGetPosition(int32_t index, float out[3]);
void Audio_EmitterGetVelocity(int32_t index, float out[3]);
void Audio_EmitterGain(int32_t index, float gain);
double Audio_EmitterGetGain(int32_t index);
void Audio_EmitterPitch(int32_t index, float pitch);
double Audio_EmitterGetPitch(int32_t index);
void Audio_EmitterFalloff(int32_t index, float reference, float maximum, float factor);
uint32_t Audio_EmitterGetListenerMask(int32_t index);
void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask);
int32_t Audio_PlaySound(int32_t emitter, int32_t soundId, int32_t loop, double priority);
void Audio_FalloffSetModel(int32_t model);

void Audio_ListenerPosition(int32_t listener, float x, float y, float z);
void Audio_ListenerVelocity(int32_t listener, float vx, float vy, float vz);
void Audio_ListenerOrientation(int32_t listener, float lx, float ly, float lz, float ux, float uy, float uz);
// A new map of the listener's values; -1 for another listener.
int32_t Audio_ListenerGetData(int32_t listener);
void Audio_SetMasterGain(int32_t listener, double gain);
double Audio_GetMasterGain(int32_t listener);
int32_t Audio_GetListenerInfo(int32_t listener);
int32_t Audio_GetListenerCount();
