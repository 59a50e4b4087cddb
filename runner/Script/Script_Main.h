// The game's scripts: the table of named functions read from SCPT, each bound to its entry of the
// compiled-function table, and the call that runs one with arguments.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Main.h"
#include "runner/Load/GameData_Format.h"

class CInstance;

class CScript {
 public:
  explicit CScript(const char* name);
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // The SCPT record {name, code index}; false when it does not lie inside the file.
  bool Load(const gamedata::View& file, uint32_t recordOffset);
  // Binds the script to the compiled-function entry of its code index.
  bool Prepare();
  // Always null: scripts run as compiled functions, never as code objects.
  CCode* GetCode() const { return m_code; }
  // The script's text as a new memory-manager block: always empty, the file carries no source.
  char* GetText() const;

  const CompiledCodeEntry* GetCompiledEntry() const { return m_compiled; }
  int32_t GetCodeIndex() const { return m_index; }
  const char* GetName() const { return m_name; }

 private:
  CCode* m_code = nullptr;
  const CompiledCodeEntry* m_compiled = nullptr;
  int32_t m_index = -1;
  const char* m_name;  // in the loaded file, which outlives the table
};

// The SCPT chunk reader. False (with the table left empty) when the chunk is malformed.
bool Script_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Script_Prepare();

bool Script_Exists(int32_t index);
CScript* Script_Get(int32_t index);
// The script's name, or "<undefined>" for an empty slot or an index outside the table.
const char* Script_GetName(int32_t index);
// The index of the first script with exactly this name (case-sensitive), or -1.
int32_t Script_FindByName(const char* name);
int32_t Script_Count();

// Runs script `index` for (self, other) with `argc` arguments copied into the shared argument slots,
// which are put back as they were afterwards, so a nested call leaves its caller's arguments alone.
// False for a missing script, and for more than 16 arguments (reported as an error; nothing runs).
bool Script_Perform(int32_t index, CInstance* self, CInstance* other, int32_t argc, SValue* result,
                    const SValue* args);

// Empties the table before a game data file is read, and at shut-down.
void Script_Clear();
void Script_FreeAll();
