// The data-structure area's mutable state: the six handle tables, the comparison precision, the owner
// serials of lists and maps and the structures waiting for nested destruction, the grid-checking
// choice, and the machine-id seam of the secure map files. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/DS/DS_Handles.h"

struct SDsDetached {
  int32_t kind;  // DS_KIND_LIST or DS_KIND_MAP
  void* structure;
};

struct SDSState {
  // DS_Value: reals closer than this (in single precision) compare equal.
  double precision = 1e-08;

  // DS_Handles: the tables and the nested destruction in progress.
  DsHandleTable<CDS_Stack> stacks;
  DsHandleTable<CDS_Queue> queues;
  DsHandleTable<CDS_List> lists;
  DsHandleTable<CDS_Map> maps;
  DsHandleTable<CDS_Priority> priorities;
  DsHandleTable<CDS_Grid> grids;
  uint64_t nextSerial = 1;
  std::vector<SDsDetached> detached;
  bool destroyingDetached = false;

  // Function_DS: whether ds_grid_set / ds_grid_get are the checked forms.
  bool gridChecking = true;

  // DS_Secure: the machine-id text in force when set (tests); else the platform's.
  bool machineIdOverridden = false;
  std::string machineIdOverride;
};

namespace detail {
extern SDSState dsState;
}  // namespace detail
inline SDSState& DS_State() { return detail::dsState; }
// Back to the start-up state: every structure destroyed and the tables freed, the precision and the
// checking choice at their defaults, the machine-id seam cleared.
void DS_ResetState();
