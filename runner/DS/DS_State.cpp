#include "runner/DS/DS_State.h"

namespace detail {
SDSState dsState;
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
