#include "runner/Extension/Extension_Main.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Arguments.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Extension/Extension_DLL.h"
#include "runner/Extension/Extension_State.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Instance/Instance.h"

namespace {

constexpr int32_t kCallLibrary = 0;
constexpr int32_t kCallScript = 1;
constexpr int32_t kCallInert = 2;

// A text field: absent (0) reads as empty; false for an offset outside the file.
bool Text(const gamedata::View& file, uint32_t offset, std::string* out) {
  const char* text = nullptr;
  if (!file.String(offset, &text)) return false;
  *out = text != nullptr ? text : "";
  return true;
}

// A count whose 4-byte entries must fit in the file from `at`.
bool Count(const gamedata::View& file, uint64_t at, uint32_t* count) {
  return file.U32(at, count) && file.Contains(at + 4, uint64_t{*count} * 4);
}

bool ReadFunction(const gamedata::View& file, uint32_t at, SExtensionFunctionRecord* f) {
  uint32_t name = 0;
  uint32_t external = 0;
  uint32_t argCount = 0;
  if (!file.U32(at, &name) || !Text(file, name, &f->name) || !file.S32(at + 4, &f->id) ||
      !file.S32(at + 8, &f->kindCode) || !file.S32(at + 12, &f->returnKind) || !file.U32(at + 16, &external) ||
      !Text(file, external, &f->externalName) || !Count(file, at + 20, &argCount)) {
    return false;
  }
  // Ids index the call table: a negative one names nothing.
  if (f->id < 0) return false;
  if (f->id >= kExtensionIdLimit) {
    GameData_State().lastError =
        Base_FormatString("its extension function %s has the id %d, more than the %d an extension function may have",
                          f->name.c_str(), f->id, kExtensionIdLimit - 1);
    return false;
  }
  f->argCount = static_cast<int32_t>(argCount);
  for (uint32_t n = 0; n < argCount && n < 16; ++n) file.S32(at + 24 + 4 * n, &f->argKinds[n]);
  return true;
}

bool MainReadFile(const gamedata::View& file, uint32_t at, SExtensionFile* f) {
  uint32_t name = 0;
  uint32_t final = 0;
  uint32_t init = 0;
  uint32_t count = 0;
  if (!file.U32(at, &name) || !Text(file, name, &f->fileName) || !file.U32(at + 4, &final) ||
      !Text(file, final, &f->finalFunction) || !file.U32(at + 8, &init) || !Text(file, init, &f->initFunction) ||
      !file.S32(at + 12, &f->kind) || !Count(file, at + 16, &count)) {
    return false;
  }
  f->functions.resize(count);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t offset = 0;
    if (!file.U32(at + 20 + 4 * k, &offset) || !ReadFunction(file, offset, &f->functions[k])) return false;
  }
  return true;
}

bool ReadPackage(const gamedata::View& file, uint32_t at, SExtensionPackage* p) {
  uint32_t tag = 0;
  uint32_t name = 0;
  uint32_t note = 0;
  uint32_t count = 0;
  if (!file.U32(at, &tag) || !Text(file, tag, &p->tag) || !file.U32(at + 4, &name) || !Text(file, name, &p->name) ||
      !file.U32(at + 8, &note) || !Text(file, note, &p->note) || !Count(file, at + 12, &count)) {
    return false;
  }
  p->present = true;
  p->files.resize(count);
  for (uint32_t j = 0; j < count; ++j) {
    uint32_t offset = 0;
    if (!file.U32(at + 16 + 4 * j, &offset)) return false;
    if (offset != 0 && !MainReadFile(file, offset, &p->files[j])) return false;
  }
  return true;
}

// The first function of the package with this name.
const SExtensionFunctionRecord* FindInPackage(const SExtensionPackage& p, const std::string& name) {
  for (const SExtensionFile& f : p.files) {
    for (const SExtensionFunctionRecord& fn : f.functions) {
      if (fn.name == name) return &fn;
    }
  }
  return nullptr;
}

// The compiler's text for the last failure.
std::string CompileError() {
  const char* text = Code_State().codeErrorText;
  return text != nullptr ? text : "";
}

// A temporary instance at (0, 0) for code that runs outside any event.
struct TemporaryInstance {
  TemporaryInstance() : instance(new CInstance(0.0f, 0.0f, 0, 0, false)) {}
  ~TemporaryInstance() {
    instance->Free();
    delete instance;
  }
  TemporaryInstance(const TemporaryInstance&) = delete;
  TemporaryInstance& operator=(const TemporaryInstance&) = delete;
  CInstance* instance;
};

bool CallEach(bool init) {
  for (const SExtensionPackage& p : Extension_State().packages) {
    if (!p.present) continue;
    for (const SExtensionFile& f : p.files) {
      const std::string& name = init ? f.initFunction : f.finalFunction;
      if (name.empty()) continue;
      bool ok = true;
      const auto runScript = Extension_State().hooks.runScript;
      if (runScript != nullptr && runScript(name.c_str(), &ok)) {
        if (!ok) return false;
        continue;
      }
      const SExtensionFunctionRecord* fn = FindInPackage(p, name);
      if (fn == nullptr) {
        const std::string text = std::string(init ? "Could not locate initialization function "
                                                  : "Could not locate finalization function ") +
                                 name;
        Code_Error_Report(text.c_str(), true);
        return false;
      }
      SValue result{};
      Extension_Call(fn->id, 0, nullptr, &result);
      Value_Free(&result);
    }
  }
  return true;
}

}  // namespace

int32_t Extension_Define(const char* name, int32_t argCount, ExtensionFn function) {
  std::vector<SExtensionFunction>& functions = Extension_State().functions;
  SExtensionFunction f;
  f.name = name != nullptr ? name : "";
  f.argCount = argCount;
  f.function = function;
  functions.push_back(std::move(f));
  return static_cast<int32_t>(functions.size()) - 1;
}

int32_t Extension_FindFunction(const char* name) {
  if (name == nullptr) return -1;
  // Packages in table order, files and functions in order: the first package that has the name wins.
  for (const SExtensionPackage& p : Extension_State().packages) {
    if (!p.present) continue;
    if (const SExtensionFunctionRecord* fn = FindInPackage(p, name)) return fn->id;
  }
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  for (size_t i = 0; i < functions.size(); ++i) {
    if (functions[i].function != nullptr && functions[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Extension_GetArgCount(int32_t id) {
  int32_t found = -100;
  for (const SExtensionPackage& p : Extension_State().packages) {
    if (!p.present) continue;
    for (const SExtensionFile& f : p.files) {
      for (const SExtensionFunctionRecord& fn : f.functions) {
        if (fn.id != id) continue;
        if (fn.argCount >= 0) return fn.argCount;
        found = fn.argCount;
      }
    }
  }
  if (found != -100) return found;
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  if (id < 0 || id >= static_cast<int32_t>(functions.size()) ||
      functions[static_cast<size_t>(id)].function == nullptr) {
    return -100;
  }
  return functions[static_cast<size_t>(id)].argCount;
}

std::string Extension_GetFunctionName(int32_t id) {
  for (const SExtensionPackage& p : Extension_State().packages) {
    if (!p.present) continue;
    for (const SExtensionFile& f : p.files) {
      for (const SExtensionFunctionRecord& fn : f.functions) {
        if (fn.id == id && !fn.name.empty()) return fn.name;
      }
    }
  }
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  if (id >= 0 && id < static_cast<int32_t>(functions.size()) && functions[static_cast<size_t>(id)].function != nullptr)
    return functions[static_cast<size_t>(id)].name;
  return {};
}

bool Extension_InterpreterCall(int32_t id, CInstance* self, CInstance* other, int32_t argc, const SValue* args,
                               SValue* result) {
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  if (id < 0 || id >= static_cast<int32_t>(functions.size())) return false;
  const SExtensionFunction& f = functions[static_cast<size_t>(id)];
  if (f.function != nullptr || f.callKind != kCallScript) {
    return Extension_Call(id, argc, const_cast<SValue*>(args), result);
  }
  if (f.script == nullptr || f.script->code == nullptr) return false;
  // Held for the call: a script that clears the packages must not free the code it runs.
  const std::shared_ptr<SExtensionScript> script = f.script;
  bool ok = false;
  {
    SavedArguments saved;
    Code_PutArguments(std::min(argc, kArgumentSlots), args);
    ok = Code_Execute(self, other, script->code.get(), result);
  }
  if (!ok) {
    SCodeState& code = Code_State();
    const std::string text = Base_FormatString("In extension function %s: \n%s", Extension_GetFunctionName(id).c_str(),
                                               code.codeErrorText != nullptr ? code.codeErrorText : "");
    Code_Error_SetText(text.c_str());
  }
  return ok;
}

bool Extension_Call(int32_t id, int32_t argc, SValue* args, SValue* result) {
  const std::vector<SExtensionFunction>& functions = Extension_State().functions;
  if (id < 0 || id >= static_cast<int32_t>(functions.size())) return false;
  const SExtensionFunction& f = functions[static_cast<size_t>(id)];
  if (f.function != nullptr) {
    Value_Free(result);
    CodeValue_SetReal(result, 0.0);
    return f.function(argc, args, result);
  }
  switch (f.callKind) {
    case kCallLibrary: DLL_Call(f.libraryIndex, argc, args, result); return true;
    case kCallInert: return true;  // the result keeps what it held
    default: return false;         // script functions run only from the run-time compiler's interpreter
  }
}

void Extension_Clear() {
  Extension_State().functions.clear();
  Extension_State().packages.clear();
  Extension_FreeLibraryInitCode();
}

bool Extension_SetFunctionSource(const char* package, const char* function, const char* text) {
  if (package == nullptr || function == nullptr) return false;
  for (SExtensionPackage& p : Extension_State().packages) {
    if (!p.present || p.name != package) continue;
    for (SExtensionFile& f : p.files) {
      for (SExtensionFunctionRecord& fn : f.functions) {
        if (fn.name != function) continue;
        fn.codeText = text != nullptr ? text : "";
        return true;
      }
    }
  }
  return false;
}

void Extension_AddLibraryInitCode(const char* text) {
  Extension_State().libraryInitCode.emplace_back(text != nullptr ? text : "");
}

bool Extension_RunLibraryInitCode() {
  std::vector<std::string>& texts = Extension_State().libraryInitCode;
  if (texts.empty()) return false;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    CCode code(texts[i].c_str(), false);
    if (!code.Compile(Base_FormatString("Library.%zu", i).c_str())) {
      Code_Error_Show(("COMPILATION ERROR in library initialization code\n" + CompileError()).c_str(), true);
      continue;
    }
    TemporaryInstance temporary;
    SValue result = CodeValue_Undefined();
    Code_ExecuteChecked(temporary.instance, temporary.instance, &code, &result);
    Value_Free(&result);
  }
  return true;
}

void Extension_FreeLibraryInitCode() { Extension_State().libraryInitCode.clear(); }

bool Extension_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t) {
  std::vector<SExtensionPackage>& packages = Extension_State().packages;
  packages.clear();
  uint32_t count = 0;
  if (!Count(file, dataOffset, &count)) return false;
  packages.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    file.U32(dataOffset + 4 + 4 * i, &offset);
    if (offset != 0 && !ReadPackage(file, offset, &packages[i])) {
      packages.clear();
      return false;
    }
  }
  return true;
}

bool Extension_Prepare() {
  SExtensionState& s = Extension_State();
  int32_t maxId = 0;
  for (SExtensionPackage& p : s.packages) {
    if (p.present && p.tag == "QovoGames") p = SExtensionPackage{};
    if (!p.present) continue;
    for (const SExtensionFile& f : p.files) {
      for (const SExtensionFunctionRecord& fn : f.functions) maxId = std::max(maxId, fn.id);
    }
  }
  if (s.functions.size() < static_cast<size_t>(maxId) + 1) s.functions.resize(static_cast<size_t>(maxId) + 1);
  for (const SExtensionPackage& p : s.packages) {
    if (!p.present) continue;
    for (const SExtensionFile& f : p.files) {
      for (const SExtensionFunctionRecord& fn : f.functions) {
        SExtensionFunction& entry = s.functions[static_cast<size_t>(fn.id)];
        entry = SExtensionFunction{};
        entry.name = fn.name;
        entry.argCount = fn.argCount;
        if (f.kind == 1) {
          bool text[kDllMaxArgs] = {};
          for (int32_t n = 0; n < std::min(fn.argCount, kDllMaxArgs); ++n) text[n] = fn.argKinds[n] == 1;
          entry.libraryIndex = DLL_Define(f.fileName.c_str(), fn.externalName.c_str(), fn.kindCode == 12 ? 0 : 1,
                                          fn.argCount, text, fn.returnKind == 1);
          entry.callKind = kCallLibrary;
        } else if (f.kind == 2 && !fn.codeText.empty()) {
          // The game data carries no source: only a loader that gave some has code to compile.
          auto script = std::make_shared<SExtensionScript>();
          script->text = fn.codeText;
          script->code = std::make_unique<CCode>(script->text.c_str(), false);
          if (!script->code->Compile(("Extension." + p.name + "." + fn.name).c_str())) {
            Code_Error_Report(("COMPILATION ERROR in extension package " + p.name + "\n" + CompileError()).c_str(),
                              true);
            return false;
          }
          entry.script = std::move(script);
          entry.callKind = kCallScript;
        } else if (f.kind == 4) {
          entry.callKind = kCallInert;
        }
      }
    }
  }
  return true;
}

bool Extension_CallInitFunctions() { return CallEach(true); }
void Extension_SetHooks(const Extension_Hooks& hooks) { Extension_State().hooks = hooks; }
bool Extension_CallFinalFunctions() { return CallEach(false); }
