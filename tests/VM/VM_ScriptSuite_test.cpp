// The script suite: every program in programs/ runs on both interpreters (bytecode, and the parse-tree
// interpreter of "-oldexec") against a small registry of test built-ins, a fake room and the text
// scripts in scripts/. A program's .out file is its expected output and its .err file, when there is
// one, the error it ends with, on the bytecode interpreter and, unless kModeDifferences says otherwise,
// on the tree interpreter too: where the two differ on purpose, that table holds the tree's outcome
// instead of a second file.
//
// A program's first lines may carry directives in comments:
//   // scripts: scr_a scr_b     text scripts to compile first, in this order
//   // options: uninitialised-errors
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/null/MemoryFileSystem.h"
#include "runner/Background/Background_Main.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Frame.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/File/File_Find.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Ini.h"
#include "runner/File/File_Registry.h"
#include "runner/File/File_Slots.h"
#include "runner/File/File_Testing.h"
#include "runner/Font/Font_Main.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Room/Room_Main.h"
#include "runner/Script/Script_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_Testing.h"
#include "runner/VM/VM_Verify.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

const std::string kSuiteDir = test::SourcePath("VM/suite");

// Bytecode runs on the blocks' pre-decoded forms; Plain decodes the same bytecode as it goes (the
// checking path) and must give the same outcome.
enum class Mode { Bytecode, Plain, Tree };

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::Bytecode: return "bytecode";
    case Mode::Plain: return "plain";
    default: return "tree";
  }
}

// What a program is expected to print and the error it ends with ("" for none) on one interpreter,
// where that differs from its .out / .err files.
struct ModeDifference {
  const char* program;
  Mode mode;
  const char* output;
  const char* error;
};

// The tree interpreter's own rules: exact real equality, truth as >= 0.5 (loops in single precision),
// `div` of truncated sides, rounding (not truncation) for repeat counts, string repeats and bitwise
// operands, `with` in list order over the object's own instances, `globalvar` at run time, arguments
// evaluated first to last, reals only in operators, and its own error texts at a source position.
const ModeDifference kModeDifferences[] = {
    {"compare_epsilon", Mode::Tree, "0 1 1 1 0 0\n0 1 1 0\n1 0\n0 1 1 1\n0 1 0 1\n", ""},
    {"loop_steps", Mode::Tree,
     "up 5 10\ndown -2 32\nnot equal 4 36\nat most 6 42\nat least -1 37\nby a variable 21 6\ndoubled 32 11\n"
     "tenths 11\ntenths, no epsilon 11\nwhile 5 10\ndo 3 7\nstored over a text 3 9\nself's 4 41\n"
     "against self's 4 4\npast the slots 3 3\nagainst itself 4 5\nby a local 21 7\nbound moved by the body 10 10\n"
     "long 20000 19999\n",
     ""},
    {"truthiness", Mode::Tree,
     "if 0.5 skips\nif 0.51 runs\nwhile 0.5 rounds 1\n1 1 0 1 0\ndo rounds 1\nfor rounds 1\n"
     "repeat 2.6 rounds 3\n",
     ""},
    {"rounding", Mode::Tree, "3 3\nababab\n3 -3 -4 6 2 2\n", ""},
    {"with_order", Mode::Tree, "all SOABCLXY\nobj_base AC\nobj_child B\nobj_pair XY\n", ""},
    {"globalvar_timing", Mode::Tree, "1 2 2\n", ""},
    {"with_leave", Mode::Tree, "returned A self S\nexited 0 self S\nfirst A\nafter break S\n", ""},
    {"err_missing_instance", Mode::Tree, "",
     "Error in code at line 1:\n   print(\"read\", (999999).y);\n\nat position 15: Unknown variable y"},
    {"arg_order", Mode::Tree, "1 2 3\n", ""},
    {"own_imm_stores", Mode::Tree, "own 5 -2.50 243 -8 0.10\n",
     "Error in code at line 19:\n   for (i = 0; i < 2; i += 1) global.name -= 1;\n\nat position 43: Wrong type of arguments to -."},
    {"mixed_kinds", Mode::Tree, "",
     "Error in code at line 4:\n   print(i + 1, kind_of(i + 1));\n\nat position 11: "
     "Wrong type of arguments to +."},
    {"div_paths", Mode::Tree,
     "8 -17 -8 8 -4\n14\n-4 4 -5 8\n35 10 -2 1 1 1\n-17 53\n"
     "3000000000 -6000000000 2147483648 1431655765\ntruncated to zero:\n",
     "Error in code at line 21:\n   r = n div d;\n\nat position 11: Division by 0."},
    {"err_div_zero", Mode::Tree, "before\n",
     "Error in code at line 4:\n   c = a / b;\n\nat position 9: Division by 0."},
    {"err_mod_zero", Mode::Tree, "", "Error in code at line 3:\n   c = a mod b;\n\nat position 11: Modulo by 0."},
    {"err_string_add", Mode::Tree, "",
     "Error in code at line 3:\n   x = s + n;\n\nat position 9: Wrong type of arguments to +."},
    {"err_string_sub", Mode::Tree, "",
     "Error in code at line 3:\n   x = s - t;\n\nat position 9: Wrong type of arguments to -."},
    {"err_string_mul", Mode::Tree, "",
     "Error in code at line 3:\n   x = s * n;\n\nat position 9: Wrong type of arguments to *."},
    {"err_string_constant", Mode::Tree, "",
     "Error in code at line 1:\n   x = 1 - \"a\";\n\nat position 10: Wrong type of arguments to -."},
    {"err_string_neg", Mode::Tree, "",
     "Error in code at line 2:\n   x = -s;\n\nat position 6: Wrong type of arguments to unary operator."},
    {"err_undefined_add", Mode::Tree, "",
     "Error in code at line 2:\n   x = u + 1;\n\nat position 9: Wrong type of arguments to +."},
    {"err_compare_kinds", Mode::Tree, "",
     "Error in code at line 3:\n   x = s == n;\n\nat position 10: Cannot compare arguments."},
    {"and_chains", Mode::Tree, "inside 15 8\nops 1115\nordered\nunequal\ntwice\nor 32\n",
     "Error in code at line 42:\n   if (x > 0 && y < 1) print(\"not reached\");\n\nat position 18: Cannot compare arguments."},
    // A failed read is an error unless uninitialised variables are errors, when it reads as 0.
    {"err_index_range", Mode::Tree, "",
     "Error in code at line 2:\n   print(\"read\", a[5]);\n\nat position 15: "
     "Unknown variable a or array index out of bounds"},
    {"err_index_2d_variables", Mode::Tree, "sum 84\nshifted 0.50 11.50\nself's 1 2 0\n",
     "Error in code at line 16:\n   print(\"past the row\", a[i, j]);\n\nat position 23: "
     "Unknown variable a or array index out of bounds"},
    // Each index is checked on its own: a column past the end never reaches the next row.
    {"err_index_column", Mode::Tree, "set 5\n",
     "Error in code at line 3:\n   a[0, 32000] = 7;\n\nat position 6: Array index >= 32000"},
    {"err_index_row_negative", Mode::Tree, "set 5\n",
     "Error in code at line 5:\n   print(\"read\", a[1, -1]);\n\nat position 20: Negative array index"},
    {"err_index_negative_store", Mode::Tree, "set 1\n",
     "Error in code at line 4:\n   hp[-1] = 2;\n\nat position 4: Negative array index"},
    {"err_index_negative", Mode::Tree, "",
     "Error in code at line 2:\n   print(\"read\", a[-1]);\n\nat position 17: Negative array index"},
    {"err_element_negative", Mode::Tree, "fraction 1\n",
     "Error in code at line 6:\n   a[i] = 2;\n\nat position 3: Negative array index"},
    {"err_element_row_end", Mode::Tree, "at 0 0\nat 1 1\nat 2 1\n",
     "Error in code at line 5:\n     if (a[i] == 1) n += 1;\n\nat position 7: "
     "Unknown variable a or array index out of bounds"},
    {"err_element_sum_text", Mode::Tree, "sum 1\n",
     "Error in code at line 6:\n     s += a[i];\n\nat position 8: Wrong type of arguments to +."},
    {"err_element_plan_range", Mode::Tree, "sum 153\n",
     "Error in code at line 9:\n   print(\"past\", global.use[r * 9 + d - 1]);\n\nat position 15: "
     "Unknown variable use or array index out of bounds"},
    {"err_element_argument_index", Mode::Tree, "3/0\n",
     "Error in code at line 3:\n   v = global.ae[argument0];\n\nat position 5: Unknown variable ae or array index out of bounds"},
    {"err_element_plan_mod", Mode::Tree, "sum 21\n",
     "Error in code at line 13:\n   for (i = 0; i < 8; i += 1) s += a[i mod n];\n\nat position 41: Modulo by 0."},
    {"err_element_plan_row", Mode::Tree, "at 0 1\nat 1 2\nat 2 3\nat 3 4\n",
     "Error in code at line 4:\n   for (j = 0; j < 6; j += 1) print(\"at\", j, g[2 - 1, j * 2 - j]);\n\nat position 43: "
     "Unknown variable g or array index out of bounds"},
    // Index locals made int32 and int64, which the tree's operators refuse.
    {"element_index_plans", Mode::Tree,
     "chains 25407\nfour terms 1009 113 27\nfive terms 1011 112\nconstants 1000 139 36 1008 1006 114\n"
     "fractions 1006 103 0 1000\ntwo 4058 24 4\nstarts 199 3\nstarts 200 9\nstarts 201 15\n",
     "Error in code at line 43:\n     s += string(loc[r * 10 + 3]) + \":\" + string(g2[r, r + 1]) + \" \";\n\nat "
     "position 23: Wrong type of arguments to *."},
    // The script has no locals of its own yet, so its read fails.
    {"err_local_unset_in_script", Mode::Tree, "caller's t 1\n",
     "Error in code at line 3:\n   return t + 1;\n\nat position 8: Unknown variable t"},
    {"err_local_unset_next_call", Mode::Tree, "6\n",
     "Error in code at line 4:\n   return t + 1;\n\nat position 8: Unknown variable t"},
    // With uninitialised variables as errors the tree interpreter reads a missing one as 0.
    {"err_uninitialised", Mode::Tree, "start\n", ""},
    {"err_with_global", Mode::Tree, "",
     "Error in code at line 1:\n   with (global) print(\"never\");\n\nat position 1: "
     "Cannot use global in with statement."},
    {"err_with_local", Mode::Tree, "",
     "Error in code at line 1:\n   with (local) print(\"never\");\n\nat position 1: "
     "Cannot use local in with statement."},
    {"err_pop_all", Mode::Tree, "all q 1\n", ""},
    {"err_pop_noone", Mode::Tree, "",
     "Error in code at line 1:\n   noone.q = 1;\n\nat position 1: Cannot assign to the variable"},
    {"err_in_script", Mode::Tree, "calling\n",
     "Error in code at line 1:\n   return argument0 / 0;\n\nat position 20: Division by 0."},
    // The tree runs an executed script as a run of its own: no frame of levels to read, and an error
    // there ends that run alone; the built-in shows it, named by the script, and the caller goes on.
    // No frame of levels for call_stack() to read on the tree.
    {"call_stack_levels", Mode::Tree, " /  /  / \n /  /  / \n\n", ""},
    {"err_in_executed_script", Mode::Tree,
     "calling\nERROR!!! :: In script scr_bad:\nError in code at line 1:\n   return argument0 / 0;\n\nnever\n", ""},
    {"err_in_action_script", Mode::Tree,
     "calling\nERROR!!! :: In script scr_bad:\nError in code at line 1:\n   return argument0 / 0;\n\nafter\n", ""},
    {"known_index_range", Mode::Tree, "",
     "Error in code at line 9:\n     u = a[j] + t;\n\nat position 9: Negative array index"},
    // A plain reference is element (0, 0): an assignment, an argument or a result carries only that
    // element of an array, and arrays read as that element.
    {"argument_reads", Mode::Tree,
     "ge a0>=a2 1,2,0,0 n2\nlt a0<a2 2,1,5,7 n4\nge a0>=a2 -3,-3,-4,0 n3\nlt a0<a2 b,a,c,d n4\n",
     "Error in code at line 12:\n   print(b[0] + b[1]);\n\nat position 14: Unknown variable b or array index out of bounds"},
    {"argument_returns", Mode::Tree, "kinds 0 0.50 two int64\n",
     "Error in code at line 12:\n   print(\"array\", t[1], s[0]);\n\nat position 16: Unknown variable t or array index out of bounds"},
    {"array_builtins", Mode::Tree, "",
     "Error in code at line 7:\n   print(b[1], array_length_1d(a), array_length_1d(5), array_height_2d(a));\n\nat position 7: Unknown variable b or array index out of bounds"},
    {"array_values_held", Mode::Tree, "",
     "Error in code at line 6:\n   return a[1] - b[1];\n\nat position 8: Unknown variable a or array index out of bounds"},
    {"arrays_2d", Mode::Tree, "", "Error in code at line 2:\n   print(a);\n\nat position 7: Unknown variable a"},
    {"arrays_grow_share", Mode::Tree, "built 0 0 9 12 15 297\n",
     "Error in code at line 10:\n   print(\"owner appends\", array_length_1d(a), array_length_1d(b), b[99]);\n\nat position 64: Unknown variable b or array index out of bounds"},
    {"builtin_results", Mode::Tree, "texts 0xy1yz2z3 26\nlist 30 01234 10\n",
     "Error in code at line 27:\n   print(\"array\", m[1], \"k\" + string(m[0]) + string_repeat(\"-\", 2));\n\nat position 16: Unknown variable m or array index out of bounds"},
    {"call_site_reuse", Mode::Tree, "",
     "Error in code at line 12:\n     s += m[1];\n\nat position 8: Unknown variable m or array index out of bounds"},
    {"call_texts", Mode::Tree, "texts <<<ab+arg>ab+arg>ab+arg> ab2xab 24\npending kv abzab!\narray 99 1\n",
     "Error in code at line 19:\n   print(\"passed back\", m[1]);\n\nat position 22: Unknown variable m or array index out of bounds"},
    {"cow_args", Mode::Tree, "script saw 99 caller keeps 1\n",
     "Error in code at line 8:\n   print(\"b sees the owner's write\", b[1]);\n\nat position 35: Unknown variable b or array index out of bounds"},
    {"cow_assign", Mode::Tree,
     "b sees the owner's write: 1\na after b writes: 5 2\nb after its write: 1 7\nb after a writes again: 1\nc 100 b 1\na 9 d 9 e 9\nh follows g, the owner now: 2\n",
     ""},
    {"element_columns", Mode::Tree, "fraction 0 7\nlast 41 0\ngrown 3 0\nshared 7 11 33 4 3 1\ngrid 78 7 5 0\n", ""},
    {"element_constants", Mode::Tree, "row 7 2.50 7 7 0\ngrid 1 1 -4 0 0\nself's 5 0.50 5\ngrown 0 0 9\n", ""},
    {"element_moves", Mode::Tree,
     "moved 7.50 four 4.50 two 1.50 0  0\nshared 7.50 four 4.50 0 1.50 two\nown 1.50 two 4.50 four 7.50 7.50 \n",
     "Error in code at line 25:\n   print(\"appended\", array_length_1d(c), c[6], c[9], c[25], array_length_1d(b));\n\nat position 39: Unknown variable c or array index out of bounds"},
    {"element_plan_stores", Mode::Tree,
     "chains 10350 210 7 1536\nfresh 0 0 3\ngrown 0 1 2 3\nshared 6 -1 96 -1\ntwo 0 23 3.50 13.50 0 0\nupdated 7 8 9\ntexts t0t1\n",
     ""},
    {"element_slot_bounds", Mode::Tree, "bounds 1 4  10 40 0\n",
     "Error in code at line 16:\n   for (k = 0; k < 2; k += 1) s += a[i];\n\nat position 35: Negative array index"},
    {"element_slots", Mode::Tree,
     "last 6\ngrown 10 0\nfraction 5 5 5\ncompared 431 3465\nshared 3 1 14 4\ntexts <two 7\nwritten over t0t1t2 3\nops 50\nstored 1 0 1 0\n",
     ""},
    {"element_store_loops", Mode::Tree,
     "0 36 6 43 18 36\n2461636061606064606061606561646060604005 0\nshifted 366 0\nrows 0:0.50,0.50,0.50 0:1.50,-1,1.50 0:9,9,2.50  9 0 0\n",
     ""},
    {"err_array_add", Mode::Tree, "", ""},
    {"err_index_lone_range", Mode::Tree, "set 1 2 0\n",
     "Error in code at line 6:\n   a[32000] = 3;\n\nat position 3: Array index >= 32000"},
    {"kinds", Mode::Tree,
     "real string real real real string\n1 1 0 1 0 0\nint32 int64 undefined ptr\n-12 5000000000 undefined int32 int64 undefined\nint32 real real\n",
     ""},
    {"known_arrays", Mode::Tree, "read 524 57 81 30 192\nunreached 1288\n", ""},
    {"known_locals", Mode::Tree, "shared 877 15.50 64.50 354.50\nstored 138 5\nunreached 5\n", ""},
    {"real_expressions", Mode::Tree, "inside 62 2.66 0.41\nsum 296 3 1\nswapped 1 4 0 3\n",
     "Error in code at line 42:\n   for (i = 0; i < 3; i += 1) b[i] = b[i] * 3 + 0.25;\n\nat position 35: Unknown variable b or array index out of bounds"},
    {"script_execute_calls", Mode::Tree, "0 2/two 0\n15/15\ntext 1/in\nargc 2 a0 4 a1 b a2 0\n20 1/9\n",
     "Error in code at line 18:\n   print(s[1], array_length_1d(s));\n\nat position 7: Unknown variable s or array index out of bounds"},
    {"variables_by_name", Mode::Tree, "1 0\n5 5\n3\ntwo 0 0\n12 12\n0\n1 S\n10 10\n9 9\nx x\nchanged\n", ""},

};

// ---- The test registry ----------------------------------------------------------------------------

std::string TextOf(const SValue* v) {
  size_t capacity = 64;
  char* start = static_cast<char*>(MEM_ALLOC(capacity));
  char* cursor = start;
  *cursor = '\0';
  Value_AppendText(&cursor, &start, &capacity, v);
  std::string text(start, static_cast<size_t>(cursor - start));
  MEM_FREE(start);
  return text;
}

// print(...): the texts of the arguments separated by spaces, on the debug console.
void F_Print(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  std::string line;
  for (int32_t i = 0; i < argc; ++i) line += (i > 0 ? " " : "") + TextOf(&args[i]);
  DebugConsole.Output("%s\n", line.c_str());
}

const char* KindName(const SValue* v) {
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: return "real";
    case VALUE_STRING: return "string";
    case VALUE_ARRAY: return "array";
    case VALUE_INT64: return "int64";
    case VALUE_INT32: return "int32";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_PTR: return "ptr";
    default: return "other";
  }
}

void F_KindOf(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetString(result, KindName(&args[0]));
}

void F_MakeInt32(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetInt32(result, Base_TruncToInt32(args[0].val));
}
void F_MakeInt64(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetInt64(result, Base_TruncToInt64(args[0].val));
}
int g_pointee = 0;
void F_MakePtr(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { CodeValue_SetPtr(result, &g_pointee); }
void F_MakeUndefined(SValue* result, CInstance*, CInstance*, int32_t, SValue*) { Value_Free(result); }

void F_Fail(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  VM_RuntimeError("%s", CodeValue_Kind(&args[0]) == VALUE_STRING && args[0].str ? args[0].str : "");
}

// call_stack(): the running levels' code names, the running one first, as an error report
// and the debugger read them; "" where no bytecode run is in force (the tree interpreter).
void F_CallStack(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  const IVMFrameView* frame = Code_CurrentFrame();
  std::string text;
  for (int32_t level = 0; frame != nullptr && level <= frame->CallDepth(); ++level) {
    const VMFrameLevel at = frame->Level(level);
    text += (level > 0 ? " < " : "") + at.codeName;
  }
  CodeValue_SetString(result, text.c_str());
}

// The game's own scripts are native functions; scr_native stands for them.
SValue* NativeScript(CInstance*, CInstance*, SValue* result, int32_t argc, SValue** args) {
  DebugConsole.Output("native argc %d\n", argc);
  CodeValue_SetReal(result, (args[0]->val + args[1]->val) * 100);
  return result;
}

const CompiledCodeEntry kNativeTable[] = {
    {"cvl_Script_scr_native", reinterpret_cast<CompiledEventFn>(reinterpret_cast<void (*)()>(NativeScript))},
};

// Registered once for the whole suite, which keeps the runner from one program to the next: each
// program frees what it made.
void RegisterSuiteFunctions() {
  InitMiscFunctions();
  InitMathFunctions();
  File_RegisterFunctions();
  InitResourceFunctions();
  Buffer_RegisterFunctions();
  Network_RegisterFunctions();
  InitDataStructureFunctions();
  InitMotionFunctions();
  InitActionFunctions();
  InitParticleFunctions();
  InitSoundFunctions();
  Gamepad_RegisterFunctions();
  Qovo_RegisterFunctions();
  Steam_RegisterFunctions();
  Function_Add("print", F_Print, -1);
  Function_Add("kind_of", F_KindOf, 1);
  Function_Add("make_int32", F_MakeInt32, 1);
  Function_Add("make_int64", F_MakeInt64, 1);
  Function_Add("make_ptr", F_MakePtr, 0);
  Function_Add("make_undefined", F_MakeUndefined, 0);
  Function_Add("fail", F_Fail, 1);
  Function_Add("call_stack", F_CallStack, 0);
  Code_Constant_Init();
  Qovo_RegisterConstants();
  Function_RegisterArgumentVariables();
}

// ---- Programs ---------------------------------------------------------------------------------------

std::string ReadText(const std::string& path) { return test::ReadFile(path); }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

struct Program {
  std::string name;
  std::string text;
  std::vector<std::string> scripts;
  bool uninitialisedErrors = false;
};

Program LoadProgram(const std::string& name) {
  Program program;
  program.name = name;
  program.text = ReadText(kSuiteDir + "/programs/" + name + ".cvl");
  std::istringstream lines(program.text);
  std::string line;
  while (std::getline(lines, line) && line.rfind("//", 0) == 0) {
    std::istringstream words(line.substr(2));
    std::string key, word;
    words >> key;
    while (words >> word) {
      if (key == "scripts:") program.scripts.push_back(word);
      if (key == "options:" && word == "uninitialised-errors") program.uninitialisedErrors = true;
    }
  }
  return program;
}

std::vector<std::string> ProgramNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSuiteDir + "/programs")) {
    if (entry.path().extension() == ".cvl") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Outcome {
  std::string output;
  std::string error;
};

Outcome Expected(const std::string& name, Mode mode) {
  if (mode == Mode::Plain) mode = Mode::Bytecode;
  for (const ModeDifference& d : kModeDifferences) {
    if (name == d.program && mode == d.mode) return {d.output, d.error};
  }
  Outcome expected;
  expected.output = ReadText(kSuiteDir + "/programs/" + name + ".out");
  const std::string errPath = kSuiteDir + "/programs/" + name + ".err";
  if (Exists(errPath)) {
    expected.error = ReadText(errPath);
    if (!expected.error.empty() && expected.error.back() == '\n') expected.error.pop_back();
  }
  return expected;
}

// The room every program runs in. Objects: 0 obj_base, 1 obj_child (parent obj_base), 2 obj_lone,
// 3 obj_empty, 4 obj_main, 5 obj_pair. Instances, ids from 100000 in this order, each with its
// `tag`: S (self) and O (other) of obj_main, A obj_base, B obj_child, C obj_base, D obj_base
// deactivated, E obj_base destroyed, L obj_lone, X and Y obj_pair; outside the room P, an obj_base
// waiting as an object change, and Q, an obj_child waiting for activation.
class SuiteWorld {
 public:
  SuiteWorld() {
    m_world.AddObject(0, "obj_base");
    m_world.AddObject(1, "obj_child", 0);
    m_world.AddObject(2, "obj_lone");
    m_world.AddObject(3, "obj_empty");
    m_world.AddObject(4, "obj_main");
    m_world.AddObject(5, "obj_pair");
    const int32_t tagId = Code_Variable_Find("tag");
    const struct {
      const char* tag;
      int32_t object;
    } instances[] = {{"S", 4}, {"O", 4}, {"A", 0}, {"B", 1}, {"C", 0}, {"D", 0},
                     {"E", 0}, {"L", 2}, {"X", 5}, {"Y", 5}, {"P", 0}, {"Q", 1}};
    for (const auto& made : instances) {
      CInstance* instance = m_world.AddInstance(made.object);
      instance->variables = new CVariableList();
      SValue tag = CodeValue_Undefined();
      CodeValue_SetString(&tag, made.tag);
      instance->variables->Set(tagId, ARRAY_INDEX_NONE, &tag);
      Value_Free(&tag);
      m_all.push_back(instance);
    }
    m_all[5]->deactivated = 1;
    m_all[6]->marked_for_removal = 1;
    m_world.room.resize(10);  // P and Q are not in the room
    m_world.AddPendingObjectChange(m_all[10]);
    m_world.AddPendingActivation(m_all[11]);
  }
  ~SuiteWorld() {
    for (CInstance* instance : m_all) {
      delete instance->variables;
      instance->variables = nullptr;
    }
  }
  SuiteWorld(const SuiteWorld&) = delete;
  SuiteWorld& operator=(const SuiteWorld&) = delete;

  CInstance* self() const { return m_all[0]; }
  CInstance* other() const { return m_all[1]; }

 private:
  test::FakeWorld m_world;
  std::vector<CInstance*> m_all;
};

// The native script at index 0; text scripts follow it.
std::vector<uint8_t> NativeScriptFile() {
  gamedata::Writer w;
  w.SetCodeCount(1);
  w.AddScript({"scr_native", 0});
  return w.Build();
}

// The generator's code must pass the check that untrusted code gets.
void ExpectVerified(const CCode* code, const std::string& name) {
  if (code == nullptr || code->vmCode == nullptr) return;
  std::string problem;
  EXPECT_TRUE(VM_Verify(code->vmCode->bytes, code->vmCode->size, &problem)) << name << ": " << problem;
}

// An error the program goes on after (or, for "FATAL!!!", one that ends the game) as one line: the
// report's message without its header and place, which the two interpreters word differently.
void LogErrorLine(const char* text, bool ends) {
  const std::string message = test::ReportMessage(text != nullptr ? text : "");
  OutputConsole.Output("%s :: %s\n", ends ? "FATAL!!!" : "ERROR!!!", message.c_str());
}

// Runs one program on one interpreter and answers what it printed and the first error.
Outcome RunProgram(const Program& program, Mode mode) {
  Core_State().launch.oldExec = mode == Mode::Tree;
  VM_SetPlainDecode(mode == Mode::Plain);
  Core_State().uninitialisedVarsAreErrors = program.uninitialisedErrors;
  Code_State().mathEpsilon = 1e-10;
  Variable_PrepareGlobals();
  Code_Variable_Finalize();  // fresh variable ids, so error texts naming them are stable
  // Errors only logged, as with "-noerrors": no dialog, and no variable dumps after the logged line.
  Core_State().launch.showErrors = false;

  Outcome outcome;
  // The file built-ins work in a tree held in memory: the save area and the bundle of the fixture.
  platform::ScopedMemoryFileSystem files;
  files.fs.AddFolder("/home/user");
  files.fs.AddFile("/opt/game/data/level1.txt", "from the bundle\r\n");
  files.fs.SetCurrentFolder("/home/user");
  File_ResetFolders();
  File_SetSaveAreaFor("Proj", false);
  File_SetGameFile("/opt/game/game.win");
  test::ScopedTestHost host;
  test::ScopedErrorRecorder recorder;
  test::ScopedConsoleCapture console;
  const auto logged = Code_State().errorSink;
  Code_State().errorSink = LogErrorLine;
  {
    SuiteWorld world;
    const std::vector<uint8_t> file = NativeScriptFile();
    uint32_t offset = 0, length = 0;
    gamedata::FindChunk(file, gamedata::kTagSCPT, &offset, &length);
    Code_SetCompiledTable(kNativeTable, 1);
    EXPECT_TRUE(Script_Load(gamedata::View(file.data(), file.size()), offset, length) && Script_Prepare());
    for (const std::string& name : program.scripts) {
      const std::string text = ReadText(kSuiteDir + "/scripts/" + name + ".cvl");
      const int32_t index = Script_AddText(name.c_str(), text.c_str());
      EXPECT_GE(index, 0) << name << ": " << (Code_State().codeErrorText ? Code_State().codeErrorText : "");
      if (index >= 0) ExpectVerified(Script_Get(index)->GetCode(), name);
    }

    Code_State().codeErrorFlag = false;
    CCode code(program.text.c_str(), false);
    if (!code.Compile(program.name.c_str())) {
      outcome.error = Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "(no error text)";
    } else {
      ExpectVerified(&code, program.name);
      SValue result = CodeValue_Undefined();
      Code_State().argumentCount = 0;
      Code_State().codeStepBudget = 20'000'000;  // a run-away loop fails the test instead of hanging it
      const bool ran = Code_Execute(world.self(), world.other(), &code, &result);
      Code_State().codeStepBudget = -1;
      const char* error = Code_State().codeErrorText;
      if (!ran) outcome.error = error != nullptr ? error : "(no error text)";
      // Whatever the code left as its result is a whole value (never stack words read as one).
      EXPECT_LE(CodeValue_Kind(&result), static_cast<uint32_t>(VALUE_PTR));
      Value_Free(&result);
    }
    Script_FreeAll();
    Buffer_ResetState();
    DS_FreeAll();
    Particle_ResetState();
    Code_SetCompiledTable(nullptr, 0);
  }
  File_CloseAll();
  File_IniForget();
  FileRegistry_Clear();
  // Resources a program made stay out of the next program's tables.
  Sprite_FreeAll();
  Background_FreeAll();
  Font_FreeAll();
  TimeLine_FreeAll();
  Room_FreeAll();
  File_FindClose();
  File_ResetFolders();
  Code_State().errorSink = logged;
  if (!recorder.errors.empty()) outcome.error = recorder.errors.front();
  outcome.output = console.text;
  Code_State().codeErrorFlag = false;
  // What error_occurred and error_last answer after an error a built-in showed itself.
  Code_State().errorOccurred = false;
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Core_State().launch.oldExec = false;
  Core_State().launch.showErrors = true;
  VM_SetPlainDecode(false);
  Core_State().uninitialisedVarsAreErrors = false;
  Code_State().mathEpsilon = 1e-10;
  Code_FreeArguments();
  return outcome;
}

struct Case {
  std::string program;
  Mode mode;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.program << " (" << ModeName(c.mode) << ")"; }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const std::string& name : ProgramNames()) {
    cases.push_back({name, Mode::Bytecode});
    cases.push_back({name, Mode::Plain});
    cases.push_back({name, Mode::Tree});
  }
  return cases;
}

class ScriptSuite : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() { RegisterSuiteFunctions(); }
  static void TearDownTestSuite() { VM_FreeEnvList(); }
};
const bool kSuiteKept = test::KeepRunnerAcrossTests("Programs/ScriptSuite");

TEST_P(ScriptSuite, PrintsWhatItShould) {
  const Case& c = GetParam();
  const Program program = LoadProgram(c.program);
  const Outcome expected = Expected(c.program, c.mode);
  const Outcome actual = RunProgram(program, c.mode);
  EXPECT_EQ(actual.output, expected.output) << c.program << " on the " << ModeName(c.mode) << " interpreter";
  EXPECT_EQ(actual.error, expected.error) << c.program << " on the " << ModeName(c.mode) << " interpreter";
}

INSTANTIATE_TEST_SUITE_P(Programs, ScriptSuite, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.program + "_" + ModeName(info.param.mode);
                         });

// Every difference names a program that exists, so a renamed file cannot silently drop one.
TEST(ScriptSuiteTable, DifferencesNameExistingPrograms) {
  const std::vector<std::string> names = ProgramNames();
  for (const ModeDifference& d : kModeDifferences) {
    EXPECT_TRUE(std::find(names.begin(), names.end(), d.program) != names.end()) << d.program;
  }
}

}  // namespace
