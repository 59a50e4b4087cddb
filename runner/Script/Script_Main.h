// The game's scripts: the table of named functions read from SCPT, each bound to its entry of the
// compiled-function table, scripts compiled from text at run time, and the call that runs one with
// arguments.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_Main.h"
#include "runner/GameData/GameData_Format.h"

class CInstance;

class CScript {
 public:
  explicit CScript(const char* name);
  // A script made from program text: the text is copied, compiled later by CompileText.
  CScript(const char* name, const char* text);
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // The SCPT record {name, code index}; false when it does not lie inside the file.
  bool Load(const gamedata::View& file, uint32_t recordOffset);
  // Binds the script to the compiled-function entry of its code index.
  bool Prepare();
  // The compiled text of a script made from text; null for the game's own (native) scripts.
  CCode* GetCode() const { return m_code; }
  // The script's text as a new memory-manager block: empty for the game's scripts, whose file carries
  // no source.
  char* GetText() const;
  // The source text in place; null for a script made without text.
  const char* Text() const { return m_text; }
  // Compiles the text given at construction; false after the compile error was recorded.
  bool CompileText();

  const CompiledCodeEntry* GetCompiledEntry() const { return m_compiled; }
  int32_t GetCodeIndex() const { return m_index; }
  const char* GetName() const { return m_name; }

 private:
  CCode* m_code = nullptr;
  const CompiledCodeEntry* m_compiled = nullptr;
  int32_t m_index = -1;
  const char* m_name;      // in the loaded file, which outlives the table, or the table's own copy
  char* m_text = nullptr;  // memory-manager copy of a text script's source (the code points into it)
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

// Appends a script compiled from program text. Lookups by name find the first script of a name, so a
// text script never hides an earlier one. The script is in the table while its text compiles, so it
// can call itself. Returns its index, or -1 when the text did not compile (the compile error stays
// recorded and the table is as it was).
int32_t Script_AddText(const char* name, const char* text);

// Runs script `index` for (self, other) with `argc` arguments copied into the shared argument slots,
// which are put back as they were afterwards (and argument_count with them), so a nested call leaves
// its caller's arguments alone. A text script runs its code object (its result real 0 unless the
// code returns a value). False for a missing script, for more than 16 arguments (reported as an
// error; nothing runs), and when a text script's run ended in an error.
bool Script_Perform(int32_t index, CInstance* self, CInstance* other, int32_t argc, SValue* result, const SValue* args);
// The message a failed run of a script's text left ("In script <name>:" and the run's error), taken
// once: false when none is pending.
bool Script_TakePendingError(std::string* message);

// Empties the table before a game data file is read, and at shut-down.
void Script_Clear();
void Script_FreeAll();
