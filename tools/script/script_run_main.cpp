// corvalen_script: compiles a script file as a program and runs it once for one instance, printing
// what it prints (show_debug_message goes to standard output). The program sees what game code sees:
// every built-in function, every built-in variable and the built-in constants, and a self instance of
// an object of its own ("obj_script", index 0, id 100000) made as the runner makes instances.
//
//   corvalen_script [-oldexec] [-trace] [-steps N] file.cvl [name=path ...]
//
// Each name=path compiles another file as the script `name` first, in the order given, so the program
// and the scripts after it can call it. A compile or run-time error, or a fatal error report (such as
// show_error's with abort), prints its text on standard error and ends the program with status 1 (the
// run stops at its first error); otherwise the status is 0. A report that is not fatal goes to standard
// error too and the run goes on. Nothing ever opens a message box. A run is bounded by a step budget
// (kDefaultSteps; "-steps 0" lifts it). The program file's folder is the bundle files are read from;
// the save area is the tool's own folder in the user's data folder, as a game's is.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/MemoryRoom.h"
#include "platform/null/NullHost.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Resolve.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_State.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Runner/Runner_Hooks.h"
#include "runner/Runner/Runner_Scripting.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"

namespace {

constexpr int kFailure = 1;

// The room of one instance the program runs for. Objects keep their instance lists as in a game, and
// the run is one step: an instance_change stays pending, so the instance still counts in its old
// object's lists and, through the pending list, in its new object.
class SingleInstanceWorld final : public IInstanceWorld {
 public:
  explicit SingleInstanceWorld(CInstance* instance) : m_instance(instance) {}
  CInstance* FindById(int32_t id) override { return id == m_instance->id ? m_instance : nullptr; }
  void ForEachInRoom(InstanceVisitor visit, void* user) override { visit(m_instance, user); }
  void ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) override {
    m_lists.ForEachOfObject(objectIndex, visit, user);
  }
  void ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) override {
    m_lists.ForEachOfFamily(objectIndex, visit, user);
  }
  void ForEachPendingObjectChange(InstanceVisitor visit, void* user) override {
    m_lists.ForEachPendingObjectChange(visit, user);
  }
  void ForEachPendingActivation(InstanceVisitor visit, void* user) override {
    m_lists.ForEachPendingActivation(visit, user);
  }

 private:
  CInstance* m_instance;
  // The objects' lists and the step's pending lists, walked as the room's world walks them.
  RoomInstanceWorld m_lists;
};

// The runner's last resorts (an internal fault, memory that cannot be had) end the tool with its
// failure status; their messages go to standard error as a headless run's do.
class ToolHost final : public platform::IHost {
 public:
  [[noreturn]] void Exit(int code) override { m_headless.Exit(code == 0 ? 0 : kFailure); }
  void ShowMessage(const char* caption, const char* text) override { m_headless.ShowMessage(caption, text); }
  bool ErrorBox(const char* caption, const char* text, bool canIgnore) override {
    return m_headless.ErrorBox(caption, text, canIgnore);
  }

 private:
  platform::NullHost m_headless;
};

// Everything the run made, so that nothing is left behind whichever way the tool ends.
void ShutDown() {
  Object_FreeAll();
  Runner_CloseScripting();
}

[[noreturn]] void Fail(const std::string& text) {
  ShutDown();
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(kFailure);
}

std::string ErrorText() { return Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : ""; }

// The first run-time error ends the run, as in the runner: a budget of no steps stops either
// interpreter at its next step (its own "Step budget exhausted" comes second and is not reported).
std::string g_runtimeError;
bool g_failed = false;
void OnRuntimeError(const char* message, void*) {
  if (g_failed) return;
  g_failed = true;
  g_runtimeError = message != nullptr ? message : "";
  Code_State().codeStepBudget = 0;
}

// A report ends in a line break of its own.
std::string WithoutFinalNewline(const char* text) {
  std::string line = text != nullptr ? text : "";
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// Reports stay out of what the program prints; a fatal one ends the run as a run-time error does.
void OnReport(const char* text, bool fatal) {
  if (fatal) {
    OnRuntimeError(WithoutFinalNewline(text).c_str(), nullptr);
    return;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", WithoutFinalNewline(text).c_str());
}

void DiscardConsole(const char*, size_t, void*) {}

// A while(true) must end for a tool: about a second or two of bytecode.
constexpr int64_t kDefaultSteps = 200'000'000;

// A script file read whole, or the reason it cannot be run: only a regular file (a FIFO or a device
// would block or never end), no larger than the compiler takes, and without a NUL byte, which would
// silently cut the program short.
std::string ReadScript(const std::string& path, std::string* text) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "cannot read " + path;
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  if (static_cast<uint64_t>(st.st_size) >= kCodeMaxTextBytes) {
    return path + " is too large: script text is limited to " + std::to_string(kCodeMaxTextBytes - 1) + " bytes";
  }
  // Through stdio: a stream object would make the C++ locale at start for this one read.
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return "cannot read " + path;
  // Straight into the text at its size: a buffer on the stack between would be fresh stack pages and
  // a copy. A file that grew since it was measured is read on to its end.
  text->resize(static_cast<size_t>(st.st_size));
  text->resize(std::fread(text->data(), 1, text->size(), in));
  char more[4096];
  for (size_t got; (got = std::fread(more, 1, sizeof more, in)) > 0;) text->append(more, got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return "cannot read " + path;
  if (const size_t nul = text->find('\0'); nul != std::string::npos) {
    return path + ": NUL byte in script text at offset " + std::to_string(nul);
  }
  return std::string();
}

void Usage() {
  std::fprintf(stderr, "usage: corvalen_script [-oldexec] [-trace] [-steps N] file.cvl [name=path ...]\n");
  std::exit(2);
}

// A whole non-negative decimal number, or -1.
int64_t ParseSteps(const char* text) {
  if (*text == '\0') return -1;
  int64_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || value > (INT64_MAX - 9) / 10) return -1;
    value = value * 10 + (*p - '0');
  }
  return value;
}

// The program's own object, so that its instance belongs to one as every instance of a game does.
constexpr int32_t kProgramObject = 0;
constexpr int32_t kProgramInstanceId = 100000;
constexpr const char* kSaveProject = "corvalen_script";

void MakeProgramObject() {
  Object_InitTable();
  auto* object = new CObject();
  object->index = kProgramObject;
  object->name = Code_StringDup("obj_script");
  Object_Insert(object);
}

}  // namespace

int main(int argc, char** argv) {
  static ToolHost host;
  platform::Host_Set(&host);
  platform::MemoryRoom_KeepFreed();
  Core_State().launch.showErrors = false;  // reports are only logged, to standard error
  std::string programPath;
  std::vector<std::pair<std::string, std::string>> scripts;
  int64_t steps = kDefaultSteps;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-oldexec") {
      Core_State().launch.oldExec = true;
    } else if (arg == "-trace") {
      Core_State().launch.traceCalls = true;
    } else if (arg == "-steps") {
      if (i + 1 >= argc || (steps = ParseSteps(argv[i + 1])) < 0) Usage();
      ++i;
    } else if (programPath.empty() && arg.find('=') == std::string::npos && !arg.empty() && arg[0] != '-') {
      programPath = arg;
    } else if (const size_t eq = arg.find('='); eq != std::string::npos && eq > 0 && !programPath.empty()) {
      scripts.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    } else {
      Usage();
    }
  }
  if (programPath.empty()) Usage();

  // The registrars' progress lines are not the program's output.
  CoreConsole_SetStdoutSink(DiscardConsole, nullptr);
  Runner_OpenScripting();
  CoreConsole_SetStdoutSink(nullptr, nullptr);
  MakeProgramObject();
  Code_SetRuntimeErrorHandler(OnRuntimeError, nullptr);
  Code_Error_SetSink(OnReport);

  // Writes go where a game's go, under a project name of the tool's own; the line naming the folder
  // is the runner's log, not the program's output.
  CoreConsole_SetStdoutSink(DiscardConsole, nullptr);
  File_SetSaveAreaFor(kSaveProject, false);
  CoreConsole_SetStdoutSink(nullptr, nullptr);

  // Files the program names are read from beside it, never from wherever the tool was started.
  File_SetGameFile(File_FullPath(programPath.c_str()).c_str());
  for (const auto& [name, path] : scripts) {
    std::string text;
    if (const std::string refusal = ReadScript(path, &text); !refusal.empty()) Fail(refusal);
    if (Script_AddText(name.c_str(), text.c_str()) < 0) Fail(ErrorText());
  }
  std::string text;
  if (const std::string refusal = ReadScript(programPath, &text); !refusal.empty()) Fail(refusal);
  Code_State().codeStepBudget = steps > 0 ? steps : -1;

  bool ran = false;
  {
    Code_State().codeErrorFlag = false;
    CCode code(text.c_str(), false);
    if (!code.Compile(programPath.c_str())) Fail(ErrorText());

    CInstance instance(0.0f, 0.0f, kProgramInstanceId, kProgramObject, true);
    SingleInstanceWorld world(&instance);
    IInstanceWorld* previousWorld = Instance_SetWorld(&world);
    SValue result = CodeValue_Undefined();
    Code_State().argumentCount = 0;
    ran = Code_Execute(&instance, &instance, &code, &result);
    Value_Free(&result);
    Instance_SetWorld(previousWorld);
    Instance_ForgetPending(&instance);
    instance.Free();
  }
  if (g_failed) Fail(g_runtimeError);
  if (!ran) Fail(ErrorText());
  ShutDown();
  return 0;
}
