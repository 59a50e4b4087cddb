// Hooks are how a lower floor calls into the floors above it; each area keeps its own in one
// <Area>_Hooks struct that start-up fills. A hook whose absence would lose work is asked for through
// CORVALEN_HOOK: a checking build stops at the first call that finds it missing, naming it; other
// builds skip the call, as a program without that floor always has.
#pragma once

[[noreturn]] void Base_HookMissing(const char* name);

#ifdef CORVALEN_MEMCHECK
#define CORVALEN_HOOK(area, hooks, field) ((hooks).field != nullptr || (Base_HookMissing(#area "." #field), false))
#else
#define CORVALEN_HOOK(area, hooks, field) ((hooks).field != nullptr)
#endif
