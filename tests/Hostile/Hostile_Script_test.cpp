// A hostile script file given to the command-line script runner, on both interpreters: each case must
// end promptly with the sound outcome (an error and status 1, or the honest answer), never run on,
// alias memory, read outside the script's folder or quietly run half a program.
#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIPT_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define SCRIPT_TEST_ASAN 1
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct Case {
  const char* what;
  std::string program;  // written to prog.cvl unless `setup` makes it
  const char* options;  // before the program's path
  int status;
  const char* errorHas;  // a part of standard error ("" when it must be empty)
  const char* out;       // the end of standard output (console lines may come first)
};

class HostileScript : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    m_tool = test::BesideTests("corvalen_script");
    if (!std::filesystem::exists(m_tool)) GTEST_SKIP() << "corvalen_script is not built";
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = m_dir.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  test::ShellRun RunTool(const std::string& options, const std::string& program) {
    return test::RunShell(
        "cd / && '" + m_tool + "'" + (GetParam() ? " -oldexec " : " ") + options + " '" + program + "'", m_dir);
  }

  void Check(const Case& c, const std::string& programPath) {
    SCOPED_TRACE(c.what);
    const test::ShellRun run = RunTool(c.options, programPath);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.errorHas == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.errorHas), std::string::npos) << run.err;
    }
    const std::string tail = c.out;
    EXPECT_TRUE(run.out.size() >= tail.size() && run.out.compare(run.out.size() - tail.size(), tail.size(), tail) == 0)
        << run.out;
    if (tail.empty()) {
      EXPECT_EQ(run.out, "");
    }
  }

  bool tree() const { return GetParam(); }

  std::string m_tool;
  test::TempDir m_dir;
};

TEST_P(HostileScript, ProgramsEndWithTheSoundOutcome) {
  // The index check's text differs by interpreter; both stop before another element is touched.
  const char* const tooLarge = tree() ? "Array index >= 32000" : "Array index must be < 32000";
  const Case cases[] = {
      {"an endless loop meets the default step budget", "while (true) {}", "", 1, "Step budget exhausted", ""},
      {"a budget given on the command line", "var i; for (i = 0; i < 1000000; i += 1) {}", "-steps 1000", 1,
       "Step budget exhausted", ""},
      {"no budget at all", "var i; for (i = 0; i < 1000; i += 1) {} show_debug_message(i);", "-steps 0", 0, "",
       "1000\n"},
      {"a NUL byte would cut the program short", std::string("show_debug_message(1);\0while (true) {}", 38), "", 1,
       "NUL byte in script text at offset 22", ""},
      {"a one-index alias of another row", "a[1000000000] = 5; show_debug_message(a[31250, 0]);", "", 1, tooLarge, ""},
      {"a column past the row's end", "a[1, 0] = 5; a[0, 32000] = 7; show_debug_message(a[1, 0]);", "", 1, tooLarge,
       ""},
      {"a row past the end", "a[32000, 0] = 5;", "", 1, tooLarge, ""},
      {"in range stays in place", "a[1, 0] = 5; a[0, 31999] = 7; show_debug_message(a[1, 0]);", "", 0, "", "5\n"},
      // An array that holds itself, or shared rows nested 40 deep: an error the program goes on after.
      // The tree interpreter stores only element (0, 0) of a plainly named array, so it makes neither.
      {"the text of an array that holds itself",
       "a = 0; a[0] = 1; a[1] = a; a[2] = a; show_debug_message(\"[\" + string(a) + \"]\"); a[1] = 0; a[2] = 0;", "", 0,
       tree() ? "" : "Cannot make text of an array that holds itself", tree() ? "[1]\n" : "[]\n"},
      {"the text of shared arrays nested 40 deep",
       "a = 0; a[0] = 1; var i; for (i = 0; i < 40; i += 1) { b = 0; b[0] = a; b[1] = a; a = b; }"
       " show_debug_message(string_length(string(a)));",
       "", 0, tree() ? "" : "Cannot make text of an array whose text would pass 256 MiB", tree() ? "1\n" : "0\n"},
      // Files named by the program are read beside it, never from the machine at large.
      {"a model outside the script's folder",
       "show_debug_message(d3d_model_load(d3d_model_create(), \"/etc/passwd\"));", "", 0, "",
       "unable to find file /etc/passwd\n0\n"},
      {"a file that is not a model", "show_debug_message(d3d_model_load(d3d_model_create(), \"notes.txt\"));", "", 0,
       "", "1\n"},
      {"a model beside the script", "show_debug_message(d3d_model_load(d3d_model_create(), \"cube.txt\"));", "", 0, "",
       "1\n"},
  };
  Write("notes.txt", "not a model\n");
  Write("cube.txt", "100\n1\n0 0 0 0 0 0 0 0 0 0 0\n");
  for (const Case& c : cases) Check(c, Write("prog.cvl", c.program));
}

// Calls that never come back end the run instead of crashing: the tree's nesting bound with an error and
// status 1, the bytecode's stack that cannot grow with its "Stack overflow..." box (no failure).
TEST_P(HostileScript, EndlessRecursionEndsTheRun) {
  Write("scr_deep.cvl", "return scr_deep(argument0 + 1);");
  const test::ShellRun run =
      RunTool("", Write("prog.cvl", "show_debug_message(scr_deep(0));") + "' 'scr_deep=" + m_dir.File("scr_deep.cvl"));
  EXPECT_EQ(run.status, tree() ? 1 : 0) << run.err;
  EXPECT_NE(run.err.find(tree() ? "nested too deeply" : "Stack overflow..."), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// Script files that are not plain files of a sound size are refused before anything is compiled.
TEST_P(HostileScript, OnlyRegularScriptFilesOfABoundedSizeAreRead) {
  const std::string fifo = m_dir.File("pipe.cvl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = Write("big.cvl", std::string(4 << 20, ' '));
  struct FileCase {
    std::string path;
    const char* errorHas;
  };
  const FileCase cases[] = {
      {fifo, "is not a regular file"},
      {m_dir.path(), "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {big, "too large"},
      {m_dir.File("missing.cvl"), "cannot read"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.path);
    const test::ShellRun run = RunTool("", c.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.errorHas), std::string::npos) << run.err;
  }
  // Just under the limit compiles (spaces only: an empty program).
  const test::ShellRun fits = RunTool("", Write("fits.cvl", std::string((4 << 20) - 1, ' ')));
  EXPECT_EQ(fits.status, 0) << fits.err;
}

// Under an address-space limit, a call whose work a script's data sizes (a 240 MB text in a map, a list
// or on its own) fails with its message, the data it read is untouched, and the program goes on;
// nothing ends in an abort. A sanitizer's shadow memory does not fit such a limit.
TEST_P(HostileScript, ExhaustionFailsTheCallWithItsMessage) {
#ifdef SCRIPT_TEST_ASAN
  GTEST_SKIP() << "an address-space limit leaves no room for the sanitizer";
#endif
  const char* const setUp =
      "var s, m, l, r; s = string_repeat(\"x\", 240000000); m = ds_map_create(); ds_map_add(m, \"k\", s); "
      "l = ds_list_create(); ds_list_add(l, s); ";
  const struct {
    const char* call;
    const char* says;
  } cases[] = {
      {"r = json_encode(m);", "json_encode: Out of memory"},
      {"ds_map_secure_save(m, \"big.dat\");", "ds_map_secure_save: Out of memory"},
      {"r = ds_map_write(m);", "ds_map_write: Out of memory"},
      {"r = ds_list_write(l);", "ds_list_write: Out of memory"},
      {"r = base64_encode(s);", "base64_encode: Out of memory"},
  };
  // One run: each call fails on its own, and the next one runs.
  std::string program = setUp;
  for (const auto& c : cases) {
    program +=
        std::string(c.call) + " show_debug_message(string_length(ds_map_find_value(m, \"k\")) + ds_list_size(l)); ";
  }
  Write("prog.cvl", program);
  const test::ShellRun run = test::RunShell("cd / && ulimit -v 512000 && '" + m_tool + "'" +
                                                (GetParam() ? " -oldexec '" : " '") + m_dir.File("prog.cvl") + "'",
                                            m_dir);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const auto& c : cases)
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.call << run.out << run.err;
  size_t lines = 0;
  for (size_t at = run.out.find("240000001\n"); at != std::string::npos; at = run.out.find("240000001\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, std::size(cases)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileScript, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "tree" : "bytecode"; });

}  // namespace
