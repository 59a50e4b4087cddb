// Registration checks: what a registrar adds, in index order, compared with a list the test writes out
// on its own.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"

namespace regtest {

using Table = std::vector<std::pair<std::string, int32_t>>;

// The rows in the registry now, in index order.
inline Table RegisteredRows() {
  Table out;
  for (int32_t i = 0; i < CodeFunction_Count(); ++i) {
    out.emplace_back(CodeFunction_GetEntry(i).name, CodeFunction_GetEntry(i).argCount);
  }
  return out;
}

// What `registrar` adds to an empty registry; the registry is left empty.
inline Table RegisteredBy(void (*registrar)()) {
  Function_Finalize();
  registrar();
  Table out = RegisteredRows();
  Function_Finalize();
  return out;
}

// Rows written as "name count" pairs separated by white space.
inline Table ParseRows(const char* text) {
  Table out;
  std::istringstream in(text);
  std::string name;
  int32_t count = 0;
  while (in >> name >> count) out.emplace_back(name, count);
  return out;
}

}  // namespace regtest
