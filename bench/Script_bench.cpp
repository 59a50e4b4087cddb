#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#ifdef CORVALEN_HAVE_LUA
#include <lua.hpp>
#endif

#include "bench/BenchScript.h"
#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Script/Script_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"
#include "runner/Variable/Variable_Main.h"
#include "tools/gamedata/Writer.h"

namespace {

SValue* AddArguments(CInstance*, CInstance*, SValue* result, int32_t argc, SValue** args) {
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) sum += args[i]->val;
  result->kind = VALUE_REAL;
  result->val = sum;
  return result;
}

const CompiledCodeEntry kTable[] = {
    {"cvl_Script_scr_add", reinterpret_cast<CompiledEventFn>(reinterpret_cast<void (*)()>(AddArguments))},
};

// script_execute's cost around a native script: the 16 argument slots saved, filled and put back.
void BM_Script_Perform(benchmark::State& state) {
  gamedata::Writer w;
  w.AddScript({"scr_add", 0});
  const std::vector<uint8_t> file = w.Build();
  uint32_t offset = 0, length = 0;
  gamedata::FindChunk(file, gamedata::kTagSCPT, &offset, &length);
  Code_SetCompiledTable(kTable, 1);
  Script_Load(gamedata::View(file.data(), file.size()), offset, length);
  Script_Prepare();

  const auto argc = static_cast<int32_t>(state.range(0));
  std::vector<SValue> args(static_cast<size_t>(argc), CodeValue_Undefined());
  for (SValue& v : args) CodeValue_SetReal(&v, 1.5);
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    Script_Perform(0, nullptr, nullptr, argc, &result, args.data());
    benchmark::DoNotOptimize(result.val);
  }
  Script_FreeAll();
  Code_FreeArguments();
  Code_SetCompiledTable(nullptr, 0);
}
BENCHMARK(BM_Script_Perform)->Arg(0)->Arg(3)->Arg(16);

// The step's time line pass asks for the moments between two positions of a long time line.
void BM_TimeLine_Search(benchmark::State& state) {
  CTimeLine timeline;
  const auto moments = static_cast<int32_t>(state.range(0));
  for (int32_t i = 0; i < moments; ++i) timeline.InsertMoment(i * 10, 0);
  double position = 0;
  for (auto _ : state) {
    position += 7.5;
    if (position > moments * 10.0) position = 0;
    benchmark::DoNotOptimize(timeline.FirstAtOrAfter(position));
    benchmark::DoNotOptimize(timeline.LastAtOrBefore(position));
  }
}
BENCHMARK(BM_TimeLine_Search)->Arg(16)->Arg(1024);

// ---- Text scripts on the bytecode interpreter, against Lua 5.4 doing the same work ----------------

// Each program is given as our script text and as the Lua chunk that does the same work: recursive
// calls, a long loop of array element updates, a string built by repeated concatenation (each
// append copies the text so far, on both sides), instance variables through `with`, built-in calls, and
// records held as arrays in an array.
struct ScriptWork {
  const char* name;
  const char* script;  // run as a program; scr_fib is defined for it
  const char* lua;
};

const ScriptWork kWork[] = {
    {"fib27", "var x; x = scr_fib(27);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "local x = fib(27)"},
    {"loop1e7", "var a, i; a[99] = 0; for (i = 0; i < 10000000; i += 1) a[i mod 100] += i;",
     "local a = {} for i = 0, 99 do a[i] = 0 end "
     "for i = 0, 9999999 do local k = i % 100 a[k] = a[k] + i end"},
    {"concat1e5", "var s, i; s = \"\"; for (i = 0; i < 100000; i += 1) s += \"x\";",
     "local s = \"\" for i = 1, 100000 do s = s .. \"x\" end"},
    {"fib30", "var x; x = scr_fib(30);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "local x = fib(30)"},
    // 1,000 instances, each reading and writing two of its variables 1,000 times.
    {"with1e3x1e3",
     "var r; with (obj_bench) { hp = 0; mp = 0; } "
     "for (r = 0; r < 1000; r += 1) with (obj_bench) { hp += 1; mp = mp + hp; }",
     "local objs = {} for j = 1, 1000 do objs[j] = {hp = 0, mp = 0} end "
     "for r = 1, 1000 do for j = 1, #objs do local o = objs[j] o.hp = o.hp + 1 o.mp = o.mp + o.hp end end"},
    // 10^6 calls of each of two built-ins.
    {"builtin1e6",
     "var i, s, t; s = 0; t = \"hello\"; for (i = 0; i < 1000000; i += 1) s += abs(i - 500000) + string_length(t);",
     "local s, t = 0, \"hello\" for i = 0, 999999 do s = s + math.abs(i - 500000) + string.len(t) end"},
    // Small runs of the first two, for counting instructions under callgrind.
    {"fib20", "var x; x = scr_fib(20);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "local x = fib(20)"},
    {"loop1e5", "var a, i; a[99] = 0; for (i = 0; i < 100000; i += 1) a[i mod 100] += i;",
     "local a = {} for i = 0, 99 do a[i] = 0 end "
     "for i = 0, 99999 do local k = i % 100 a[k] = a[k] + i end"},
    // 500,000 swaps of two elements through a local, an array of 1,000 reversed 1,000 times.
    {"swaps5e5",
     "var a, i, j, t, r; for (i = 0; i < 1000; i += 1) a[i] = i; for (r = 0; r < 1000; r += 1) { i = 0; j = 999; "
     "while (i < j) { t = a[i]; a[i] = a[j]; a[j] = t; i += 1; j -= 1; } }",
     "local a = {} for i = 0, 999 do a[i] = i end for r = 1, 1000 do local i, j = 0, 999 "
     "while i < j do local t = a[i] a[i] = a[j] a[j] = t i = i + 1 j = j - 1 end end"},
    // 10^6 elements copied one by one into another array, behind a test as a merge's copies are.
    {"moves1e6",
     "var a, b, i, k, r; for (i = 0; i < 1000; i += 1) { a[i] = i; b[i] = 0; } for (r = 0; r < 1000; r += 1) "
     "{ k = 0; for (i = 0; i < 1000; i += 1) { if (a[i] < 0) k = 0; b[k] = a[i]; k += 1; } }",
     "local a, b = {}, {} for i = 0, 999 do a[i] = i b[i] = 0 end for r = 1, 1000 do local k = 0 "
     "for i = 0, 999 do if a[i] < 0 then k = 0 end b[k] = a[i] k = k + 1 end end"},
    // 10^6 records (arrays of two) read from one array into a local, a field compared with the one
    // read before, and moved into another array.
    {"records1e6",
     "var a, b, i, r, p, q, s; for (i = 0; i < 1000; i += 1) { q = 0; q[1] = i mod 7; q[0] = i; a[i] = q; } "
     "s = 0; for (r = 0; r < 1000; r += 1) { p = a[0]; for (i = 1; i < 1000; i += 1) { q = a[i]; "
     "if (q[1] < p[1]) s += 1; b[i] = q; p = q; } }",
     "local a, b = {}, {} for i = 0, 999 do a[i] = {i, i % 7} end local s = 0 for r = 1, 1000 do "
     "local p = a[0] for i = 1, 999 do local q = a[i] if q[2] < p[2] then s = s + 1 end b[i] = q p = q end end"},
};

const char* const kFibScript =
    "if (argument0 < 2) return argument0; return scr_fib(argument0 - 1) + scr_fib(argument0 - 2);";

// One compiled program with scr_fib defined, for bytecode runs.
class TextProgram : public benchscript::TextProgram {
 public:
  explicit TextProgram(const char* text) : benchscript::TextProgram(text, {{"scr_fib", kFibScript}}) {}
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Our interpreter's time is the benchmark's time; with Lua there, each iteration also runs the Lua
// chunk and the counters give both times and our time over Lua's.
void BM_Script_TextVsLua(benchmark::State& state) {
  const ScriptWork& work = kWork[state.range(0)];
  state.SetLabel(work.name);
  TextProgram program(work.script);
  if (!program.ok()) {
    state.SkipWithError("the script did not compile");
    return;
  }
  double ours = 0;
#ifdef CORVALEN_HAVE_LUA
  double lua = 0;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
#endif
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    program.Run();
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    ours += elapsed;
    state.SetIterationTime(elapsed);
#ifdef CORVALEN_HAVE_LUA
    const auto luaStart = std::chrono::steady_clock::now();
    if (luaL_dostring(L, work.lua) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    lua += Seconds(std::chrono::steady_clock::now() - luaStart);
#endif
  }
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  state.counters["ours_ms"] = ours / n * 1e3;
#ifdef CORVALEN_HAVE_LUA
  lua_close(L);
  state.counters["lua_ms"] = lua / n * 1e3;
  state.counters["ours_over_lua"] = lua > 0 ? ours / lua : 0;
#endif
}
BENCHMARK(BM_Script_TextVsLua)->DenseRange(0, 10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
