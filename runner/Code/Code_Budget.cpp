#include "runner/Code/Code_Budget.h"

int64_t g_CodeStepBudget = -1;
