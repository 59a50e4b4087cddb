// A bound on how much script work one run may do, for fuzzing and tools that run untrusted text.
// Negative: unbounded (the default). Each interpreter takes one step per instruction or statement
// and, when the budget reaches 0, reports the execution error "Step budget exhausted" and stops.
#pragma once

#include <cstdint>

extern int64_t g_CodeStepBudget;
