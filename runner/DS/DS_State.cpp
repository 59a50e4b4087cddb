#include "runner/DS/DS_State.h"

#include "runner/Base/Base_Constinit.h"

namespace detail {
BASE_CONSTINIT_WITH_STRINGS SDSState dsState;
}  // namespace detail

void DS_ResetState() {
  DS_FreeAll();
  SDSState& s = DS_State();
  s.precision = 1e-08;
  s.nextSerial = 1;
  s.gridChecking = true;
  s.machineIdOverridden = false;
  s.machineIdOverride.clear();
}
