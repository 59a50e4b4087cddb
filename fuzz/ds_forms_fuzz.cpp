// Feeds arbitrary bytes to the data structures' readers of outside text: the stream forms of stacks,
// queues, lists, priority queues and grids (the bytes as the hexadecimal text a script would hold), the
// map form, the body of a machine-bound map file and json_decode. The first byte picks the reader (bits
// 0-2) and the legacy flag (bit 3). A refused form must leave the structure as it was; an accepted one
// (a map json_decode made too) must write a text that reads back and writes the same again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Secure.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_State.h"
#include "runner/DS/DS_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Runner/Runner_Hooks.h"

namespace {

std::string Take(char* text) {
  std::string out = text != nullptr ? text : "";
  if (text != nullptr) MEM_FREE(text);
  return out;
}

// `read` takes the input; `reread` what was written from it (always a current form).
template <typename T, typename Read, typename Reread>
void Check(T* fresh, T* other, const std::string& text, Read read, Reread reread) {
  const std::string before = Take(fresh->Write());
  if (!read(fresh, text.c_str())) {
    if (Take(fresh->Write()) != before) __builtin_trap();
    return;
  }
  const std::string written = Take(fresh->Write());
  if (!reread(other, written.c_str())) __builtin_trap();
  if (Take(other->Write()) != written) __builtin_trap();
}

template <typename T>
void CheckStream(T* a, T* b, const std::string& text, bool legacy) {
  Check(
      a, b, text, [legacy](T* s, const char* t) { return s->Read(t, legacy); },
      [](T* s, const char* t) { return s->Read(t, false); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 18)) return 0;
  const int which = data[0] & 7;
  const bool legacy = (data[0] & 8) != 0;
  std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
  raw = raw.substr(0, std::strlen(raw.c_str()));  // a script's text ends at its NUL
  std::string hex;
  static const char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 1; i < size; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
  }
  SValue seed = CodeValue_Undefined();
  CodeValue_SetString(&seed, "seed");
  switch (which) {
    case 0: {
      CDS_Stack a, b;
      a.Push(&seed);
      CheckStream(&a, &b, hex, legacy);
      break;
    }
    case 1: {
      CDS_Queue a, b;
      a.Enqueue(&seed);
      CheckStream(&a, &b, hex, legacy);
      break;
    }
    case 2: {
      CDS_List a, b;
      a.Add(&seed);
      CheckStream(&a, &b, hex, legacy);
      break;
    }
    case 3: {
      CDS_Priority a, b;
      a.Add(&seed, &seed);
      CheckStream(&a, &b, hex, legacy);
      break;
    }
    case 4: {
      CDS_Grid a(2, 1), b(0, 0);
      a.SetCell(1, 0, &seed);
      CheckStream(&a, &b, hex, legacy);
      break;
    }
    case 5: {
      CDS_Map a, b;
      a.Add(&seed, &seed);
      const auto read = [](CDS_Map* m, const char* t) { return m->Read(t); };
      Check(&a, &b, raw, read, read);
      break;
    }
    case 6: DsMap_SecureDecodeBody(data + 1, size - 1); break;
    default: {
      // -1 for bad JSON; a map made must write a text that reads back and writes the same again.
      const int32_t m = DsJson_Decode(raw.c_str());
      if (m < 0) break;
      const std::string written = Take(DsJson_EncodeMapText(m));
      const int32_t again = Json_DecodeToMap(written.c_str(), -1);
      if (again < 0 || Take(DsJson_EncodeMapText(again)) != written) __builtin_trap();
      break;
    }
  }
  Value_Free(&seed);
  DS_ResetState();
  return 0;
}
