#include "runner/File/SavePath.h"

bool SavePath_StaysInside(const char* name) {
  if (name == nullptr) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  const char* part = name;
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') return true;
      part = p + 1;
    }
  }
}
