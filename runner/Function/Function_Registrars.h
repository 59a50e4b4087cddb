// Each area's registrar of built-ins, called by InitCVLFunctions in a fixed order. Until an area
// brings its own, its registrar registers nothing.
#pragma once

#include <cstdint>

// Registers every group in the fixed order that decides each built-in's index.
void InitCVLFunctions();

// Loads the high-score table; registers nothing.
void Score_Load();
void InitMotionFunctions();
void InitMathFunctions();
// The string rows of the math group, from real to string_count; InitMathFunctions calls it in its place.
void Function_RegisterString();
void Graphics_RegisterFunctions();
void InitActionFunctions();
void File_RegisterFunctions();
// json_encode and json_decode, in that order; File_RegisterFunctions calls it at their place.
void Function_RegisterJson();
void InitResourceFunctions();
void InitInteractionFunctions();
void D3D_RegisterFunctions();
void InitParticleFunctions();
void InitMiscFunctions();
// The 21 external-library rows of InitMiscFunctions (hidden in restricted mode).
void Function_RegisterExternal();
// The date and time rows: the last 49 of InitMiscFunctions, which calls it after clipboard_get_text.
void Function_RegisterDate();
void InitDataStructureFunctions();
// ds_grid_set and ds_grid_get in their checked forms (true) or the release-mode ones (false).
void DsGrid_SetChecking(bool checked);
void InitSoundFunctions();
void Function_RegisterPhysics();
void Gamepad_RegisterFunctions();
void Buffer_RegisterFunctions();
void VertexBuffer_RegisterFunctions();
void Network_RegisterFunctions();
void Shader_RegisterFunctions();
void VertexFormat_RegisterFunctions();
// Points the vertex builder's names (writers, vertex_submit, vertex_freeze) at the validating
// handlers, or at the fast ones; the release-mode switch calls it.
void VertexBuilder_RegisterFunctions(bool validating);
void Steam_RegisterFunctions();
// The achievement cache and the achievement, social and cloud rows, for the platform registrar: reset
// the cache (its step 3; the runner loads it once the save area is known), mark achievements unavailable (step 5), then, among its rows, the
// achievement and cloud run and later the social run.
void Function_AchievementsStart();
void Function_AchievementsMarkUnavailable();
void Function_RegisterAchievements();
void Function_RegisterSocial();
// The in-app purchase rows: step 4 of the platform registrar.
void IAP_RegisterFunctions();
void InitPushFunctions();
void Qovo_RegisterFunctions();
// The platform module's constants (os_*, device_*, browser_*, ...), added after the built-in ones.
void Qovo_RegisterConstants();
void InitWin8Functions();
