// The registration of every built-in variable: the instance group, then the global group. Variable ids
// are the registration order, so the order below is part of what compiled code was built against.
#pragma once

#include <cstdint>

// Empties the table, then registers the instance group and the global group.
void Variable_RegisterAll();
void Variable_RegisterInstanceVariables();
// The global group, ending with the platform's six variables (Qovo_RegisterOsVariables).
void Variable_RegisterGlobalVariables();
void Qovo_RegisterOsVariables();

// Group sizes, for checks.
inline constexpr int32_t kInstanceVariableCount = 84;
