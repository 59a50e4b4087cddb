// The bytecode interpreter's two ways of running a block, compared: text is compiled as a program and
// run on each block's pre-decoded form, then again decoding the same bytecode as it goes. What the
// program prints, the errors it reports, its result and the instances' variables afterwards must be the
// same. Both runs start from the same state: a step budget ends loops (at the same instruction on both
// ways), and while steps are counted the pre-decoded form runs each instruction alone, so a program the
// budget did not stop runs once more each way uncounted, its fused records taken, and must agree too.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/ScriptFuzzWorld.h"

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Testing.h"
#include "runner/Variable/Variable_Main.h"

namespace vmforms {

inline constexpr int64_t kStepBudget = 10000;

inline std::string g_output;  // printed text and error reports of the run in progress, in order

inline void RecordError(const char* message, void*) {
  g_output += "error: ";
  g_output += message;
  g_output += "\n";
}
inline void RecordConsole(const char* text, size_t n, void*) { g_output.append(text, n); }

// A value as text: kind and bits, so that two runs agree only when the values are the same.
// Arrays are described to a few levels only: an array can hold itself.
inline std::string Describe(const SValue& v, int depth = 0) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: return "r" + Base_FormatString("%a", v.val);
    case VALUE_STRING: return std::string("s") + (v.str != nullptr ? v.str : "<null>");
    case VALUE_INT32: return "i" + std::to_string(v.v32);
    case VALUE_INT64: return "l" + std::to_string(v.v64);
    case VALUE_ARRAY: {
      if (depth >= 3) return "[...]";
      std::string out = "[";
      const SValueArray* a = v.arr;
      if (a != nullptr) {
        for (int32_t r = 0; r < a->rowCount; ++r) {
          for (int32_t c = 0; c < a->rows[r].length; ++c) out += Describe(a->rows[r].items[c], depth + 1) + ",";
          out += ";";
        }
      }
      return out + "]";
    }
    default: return "k" + std::to_string(CodeValue_Kind(&v));
  }
}

// Runs the text once on one way, with `budget` steps (-1: uncounted), and answers everything it left to
// see; *stopped: whether the budget ran out. What a run changes that the next could read and that can be
// made afresh is: globals, the instances (their built-in variables too: x, alarm[0]), score, lives and
// health, the data structures, the argument slots, the random sequence.
inline std::string RunOnce(scriptfuzz::FuzzWorld* world, const std::string& text, bool plain, int64_t budget,
                           bool* stopped = nullptr) {
  Core_State().launch.oldExec = false;
  VM_SetPlainDecode(plain);
  Variable_PrepareGlobals();
  world->Reset();
  Run_ResetGlobals();
  DS_ResetState();
  Code_FreeArguments();
  Code_State().codeErrorFlag = false;
  Random_SetSeed(12345);
  g_output.clear();
  std::string seen;
  CCode code(text.c_str(), false);
  if (code.Compile("fuzz")) {
    SValue result = CodeValue_Undefined();
    Code_State().argumentCount = 0;
    Code_State().codeStepBudget = budget;
    const bool ran = Code_Execute(world->self(), world->other(), &code, &result);
    seen += ran ? "ran " : "failed ";
    if (budget >= 0) seen += "budget " + std::to_string(Code_State().codeStepBudget);
    seen += "\n";
    if (stopped != nullptr) *stopped = budget >= 0 && Code_State().codeStepBudget == 0;
    Code_State().codeStepBudget = -1;
    seen += "result " + Describe(result) + "\n";
    Value_Free(&result);
    for (int i = 0; i < scriptfuzz::FuzzWorld::kCount; ++i) {
      CVariableList* list = world->instance(i)->variables;
      for (int32_t id = VM_USER_VARIABLE_BASE; list != nullptr && id < VM_USER_VARIABLE_BASE + 64; ++id) {
        if (SVariableNode* node = list->Find(id))
          seen += std::to_string(i) + "." + std::to_string(id) + "=" + Describe(node->value) + "\n";
      }
    }
  } else {
    seen += "compile error\n";
  }
  Code_State().codeErrorFlag = false;
  VM_SetPlainDecode(false);
  return seen + g_output;
}

// The plain run in a child process, which starts from this process's state as it is and takes its own
// changes with it: a pre-decoded run here after it starts from the same state.
inline std::string RunPlainInChild(scriptfuzz::FuzzWorld* world, const std::string& text, int64_t budget,
                                   bool* stopped) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    close(fds[0]);
    bool childStopped = false;
    const std::string seen = RunOnce(world, text, true, budget, &childStopped);
    const std::string message = (childStopped ? "1" : "0") + seen;
    for (size_t done = 0; done < message.size();) {
      const ssize_t n = write(fds[1], message.data() + done, message.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) std::abort();
    message.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
    return "the plain run in a child process ended with status " + std::to_string(status) + "\n";
  }
  *stopped = message[0] == '1';
  return message.substr(1);
}

// Both ways with `budget`: "" when they agree, else what each saw. The runs made afresh above still
// leave state behind in built-ins (keyboard_string, buffers, paths, particle systems, ...), which a
// program may read: runs that differ are run again from one state, the plain one in a child process, and
// only a difference there counts (the pre-decoded forms of the scripts the input calls are then on their
// second run: the resets above keep the first run's comparison the rule). *stopped: whether the budget
// stopped the plain run.
inline std::string CompareOnce(scriptfuzz::FuzzWorld* world, const std::string& text, int64_t budget, bool* stopped) {
  const std::string fast = RunOnce(world, text, false, budget);
  const std::string plain = RunOnce(world, text, true, budget, stopped);
  if (fast == plain) return "";
  const std::string plainAgain = RunPlainInChild(world, text, budget, stopped);
  const std::string fastAgain = RunOnce(world, text, false, budget);
  if (fastAgain == plainAgain) return "";
  const char* const kind = budget >= 0 ? "" : "uncounted ";
  return std::string(kind) + "pre-decoded run:\n" + fastAgain + "\n" + kind + "plain run:\n" + plainAgain + "\n";
}

// The counted runs, then the uncounted ones when the budget did not stop them: "" when all agree.
inline std::string CompareForms(scriptfuzz::FuzzWorld* world, const std::string& text) {
  bool stopped = true;
  std::string differences = CompareOnce(world, text, kStepBudget, &stopped);
  // The uncounted runs have no budget's line.
  if (differences.empty() && !stopped) differences = CompareOnce(world, text, -1, &stopped);
  return differences;
}

// One input as the fuzzer takes it: the scripts it may call added, both ways compared ("" when they
// agree), then nothing of it kept: scripts, globals, variable names, compiled strings, argument slots.
inline std::string CheckInput(scriptfuzz::FuzzWorld* world, const std::string& text) {
  for (const auto& script : scriptfuzz::kScripts) Script_AddText(script[0], script[1]);
  const std::string differences = CompareForms(world, text);
  scriptfuzz::DropInput(world);
  return differences;
}

}  // namespace vmforms
