// How the built-ins that walk a collection or a text grow: each case runs at n and at 8n, and its
// `ns_per_item` should stay about level (a linear job) or grow by the log (a sort). A case whose
// figure grows about eightfold is quadratic. Only the work part of a case is timed; its setup runs
// before, untimed, on every iteration.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <iterator>
#include <string>

#include "bench/BenchScript.h"

namespace {

struct GrowthCase {
  const char* name;
  const char* setup;  // N stands for the size; globals carry what the work part uses
  const char* work;
};

const GrowthCase kCases[] = {
    // Lists.
    {"ds_list_add", "",
     "var l, i; l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(l, i); ds_list_destroy(l);"},
    {"ds_list_set_grow", "",
     "var l, i; l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_set(l, i, i); ds_list_destroy(l);"},
    {"ds_list_sort_random",
     "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, (i * 7919) mod 100003);",
     "ds_list_sort(global.l, true); ds_list_destroy(global.l);"},
    {"ds_list_sort_ties_descending",
     "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, i mod 7);",
     "ds_list_sort(global.l, false); ds_list_destroy(global.l);"},
    {"ds_list_sort_texts",
     "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, string((i * 7919) mod 100003));",
     "ds_list_sort(global.l, true); ds_list_destroy(global.l);"},
    {"ds_list_find_index", "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, i);",
     "repeat (16) ds_list_find_index(global.l, -1); ds_list_destroy(global.l);"},
    {"ds_list_shuffle_copy", "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, i);",
     "var c; ds_list_shuffle(global.l); c = ds_list_create(); ds_list_copy(c, global.l); ds_list_destroy(c); "
     "ds_list_destroy(global.l);"},
    {"ds_list_write_read", "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, i);",
     "var c; c = ds_list_create(); ds_list_read(c, ds_list_write(global.l)); ds_list_destroy(c); ds_list_destroy(global.l);"},
    {"ds_list_delete_last", "var i; global.l = ds_list_create(); for (i = 0; i < N; i += 1) ds_list_add(global.l, i);",
     "var i; for (i = N - 1; i >= 0; i -= 1) ds_list_delete(global.l, i); ds_list_destroy(global.l);"},
    // Maps.
    {"ds_map_add_find", "",
     "var m, i, s; m = ds_map_create(); for (i = 0; i < N; i += 1) ds_map_add(m, \"k\" + string(i), i); "
     "for (i = 0; i < N; i += 1) s = ds_map_find_value(m, \"k\" + string(i)); ds_map_destroy(m);"},
    {"ds_map_real_keys", "",
     "var m, i, s; m = ds_map_create(); for (i = 0; i < N; i += 1) ds_map_add(m, i * 3, i); "
     "for (i = 0; i < N; i += 1) s = ds_map_find_value(m, i * 3); ds_map_destroy(m);"},
    {"ds_map_walk",
     "var i; global.m = ds_map_create(); for (i = 0; i < N; i += 1) ds_map_add(global.m, \"k\" + string(i), i);",
     "var k; k = ds_map_find_first(global.m); repeat (N - 1) k = ds_map_find_next(global.m, k); ds_map_destroy(global.m);"},
    {"ds_map_delete_all",
     "var i; global.m = ds_map_create(); for (i = 0; i < N; i += 1) ds_map_add(global.m, \"k\" + string(i), i);",
     "var i; for (i = 0; i < N; i += 1) ds_map_delete(global.m, \"k\" + string(i)); ds_map_destroy(global.m);"},
    {"ds_map_copy_write_read",
     "var i; global.m = ds_map_create(); for (i = 0; i < N; i += 1) ds_map_add(global.m, \"k\" + string(i), i);",
     "var c, d; c = ds_map_create(); ds_map_copy(c, global.m); d = ds_map_create(); ds_map_read(d, ds_map_write(c)); "
     "ds_map_destroy(c); ds_map_destroy(d); ds_map_destroy(global.m);"},
    // Grids, priorities, stacks and queues.
    {"ds_grid_sum_find_sort",
     "var i; global.g = ds_grid_create(4, N); for (i = 0; i < N; i += 1) ds_grid_set(global.g, 1, i, (i * 7919) mod 100003);",
     "ds_grid_get_sum(global.g, 0, 0, 3, N - 1); ds_grid_value_exists(global.g, 0, 0, 3, N - 1, -1); "
     "ds_grid_sort(global.g, 1, true); ds_grid_destroy(global.g);"},
    {"ds_grid_write_read_shuffle", "global.g = ds_grid_create(4, N); ds_grid_clear(global.g, 3);",
     "var c; c = ds_grid_create(1, 1); ds_grid_read(c, ds_grid_write(global.g)); ds_grid_shuffle(c); "
     "ds_grid_destroy(c); ds_grid_destroy(global.g);"},
    {"ds_priority_add_delete_min", "",
     "var p, i; p = ds_priority_create(); for (i = 0; i < N; i += 1) ds_priority_add(p, i, (i * 7919) mod 100003); "
     "repeat (N) ds_priority_delete_min(p); ds_priority_destroy(p);"},
    {"ds_stack_queue", "",
     "var s, q, i; s = ds_stack_create(); q = ds_queue_create(); "
     "for (i = 0; i < N; i += 1) { ds_stack_push(s, i); ds_queue_enqueue(q, i); } "
     "ds_stack_read(s, ds_stack_write(s)); ds_queue_read(q, ds_queue_write(q)); "
     "repeat (N) { ds_stack_pop(s); ds_queue_dequeue(q); } ds_stack_destroy(s); ds_queue_destroy(q);"},
    // Texts of N characters.
    {"string_scan", "global.s = string_repeat(\"ab\", N div 2);",
     "var n; n = string_length(global.s) + string_pos(\"z\", global.s) + string_count(\"a\", global.s); "
     "n = string_upper(global.s); n = string_lower(global.s); n = string_letters(global.s); n = string_digits(global.s);"},
    {"string_edit", "global.s = string_repeat(\"ab\", N div 2);",
     "var n; n = string_copy(global.s, 2, N - 2); n = string_delete(global.s, N div 2, 10); "
     "n = string_insert(\"xyz\", global.s, N div 2); n = string_replace_all(global.s, \"a\", \"xy\"); "
     "n = string_replace(global.s, \"ba\", \"c\"); n = string_repeat(\"ab\", N div 2);"},
    {"string_char_walk", "global.s = string_repeat(\"ab\", N div 2);",
     "var i, n; for (i = 1; i <= N; i += 1) n = string_char_at(global.s, i);"},
    {"string_char_walk_utf8", "global.s = string_repeat(\"a\u00e9\", N div 2);",
     "var i, n; for (i = 1; i <= N; i += 1) n = string_char_at(global.s, i);"},
    {"string_char_walk_back_utf8", "global.s = string_repeat(\"a\u00e9\", N div 2);",
     "var i, n; for (i = N; i >= 1; i -= 1) n = string_char_at(global.s, i);"},
    // Places far apart on a text of two-byte characters, each call a jump.
    {"string_char_random_utf8", "global.s = string_repeat(\"a\u00e9\", N div 2);",
     "var i, k, n; k = 0; for (i = 1; i <= N; i += 1) { k = (k * 7919 + 13) mod N; n = string_char_at(global.s, k + 1); }"},
    {"string_ord_copy_random_utf8", "global.s = string_repeat(\"a\u00e9\", N div 2);",
     "var i, k, n; k = 0; for (i = 1; i <= N; i += 1) { k = (k * 7919 + 13) mod N; "
     "n = string_ord_at(global.s, k + 1) + string_length(string_copy(global.s, k + 1, 3)); }"},
    {"string_byte_walk", "global.s = string_repeat(\"ab\", N div 2);",
     "var i, n; for (i = 1; i <= N; i += 1) n = string_byte_at(global.s, i);"},
    {"string_ord_walk", "global.s = string_repeat(\"ab\", N div 2);",
     "var i, n; for (i = 1; i <= N; i += 1) n = string_ord_at(global.s, i);"},
    {"string_append", "", "var s, i; s = \"\"; for (i = 0; i < N; i += 1) s += \"x\";"},
    // Arrays.
    {"array_grow", "", "var a, i; for (i = 0; i < N; i += 1) a[i] = i;"},
    {"array_grow_2d", "", "var a, i; for (i = 0; i < N; i += 1) a[i div 100, i mod 100] = i;"},
    {"array_copy_on_write", "var i; for (i = 0; i < N; i += 1) global.a[i] = i;",
     "var b, s; b = global.a; b[0] = 1; s = array_get(b, N - 1);"},
    // Json.
    {"json_encode_decode",
     "var i; global.m = ds_map_create(); for (i = 0; i < N; i += 1) ds_map_add(global.m, \"k\" + string(i), i);",
     "var t, d; t = json_encode(global.m); d = json_decode(t); ds_map_destroy(d); ds_map_destroy(global.m);"},
};

std::string WithSize(const char* text, int64_t n) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == 'N' && (p == text || (!std::isalnum(static_cast<unsigned char>(p[-1])) && p[-1] != '_')) &&
        !std::isalnum(static_cast<unsigned char>(p[1])) && p[1] != '_') {
      out += std::to_string(n);
    } else {
      out += *p;
    }
  }
  return out;
}

void BM_Function_Growth(benchmark::State& state) {
  const GrowthCase& c = kCases[state.range(0)];
  const int64_t n = state.range(1);
  state.SetLabel(c.name);
  const std::string setupText = WithSize(c.setup, n);
  const std::string workText = WithSize(c.work, n);
  benchscript::TextProgram setup(setupText.c_str());
  benchscript::TextProgram work(workText.c_str());
  if (!setup.ok() || !work.ok()) {
    state.SkipWithError("a case did not compile");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    setup.Run();
    const auto start = std::chrono::steady_clock::now();
    work.Run();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  state.counters["ns_per_item"] = total / static_cast<double>(state.iterations()) / static_cast<double>(n) * 1e9;
}

void GrowthArguments(benchmark::internal::Benchmark* b) {
  for (int64_t i = 0; i < static_cast<int64_t>(std::size(kCases)); ++i) {
    b->Args({i, 4000});
    b->Args({i, 32000});
  }
}
BENCHMARK(BM_Function_Growth)->Apply(GrowthArguments)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
