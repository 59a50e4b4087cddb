// The command-line script runner, run as a separate program the way a person would: what it prints on
// standard output and standard error, and its exit status, on both interpreters.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

class ScriptToolTest : public ::testing::TestWithParam<bool> {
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

  // Runs the tool on the given arguments (after the mode flag) with no standard input, its data folder
  // inside the test's own.
  test::ShellRun RunTool(const std::string& arguments) {
    return test::RunShell(
        "XDG_DATA_HOME='" + DataFolder() + "' '" + m_tool + "'" + (GetParam() ? " -oldexec " : " ") + arguments, m_dir);
  }

  std::string DataFolder() const { return m_dir.File("data"); }

  bool tree() const { return GetParam(); }

  std::string m_tool;
  test::TempDir m_dir;
};

TEST_P(ScriptToolTest, PrintsWhatTheProgramShowsAndSucceeds) {
  const std::string program = Write("main.cvl",
                                    "show_debug_message(\"hi\");\n"
                                    "show_debug_message(1.5);\n"
                                    "a[1] = 2;\n"
                                    "show_debug_message(a);\n"
                                    "show_debug_message(scr_add(2, 3));\n");
  const std::string script = Write("add.cvl", "return argument0 + argument1;");
  const test::ShellRun run = RunTool("'" + program + "' 'scr_add=" + script + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // On the tree interpreter a plain reference to an array is its element (0, 0).
  EXPECT_EQ(run.out, tree() ? "hi\n1.50\n0\n5\n" : "hi\n1.50\n{ { 0,2 },  }\n5\n");
  EXPECT_EQ(run.err, "");
}

// A program sees what game code sees: the built-in variables (so `undefined` is the undefined value,
// `pointer_null` a null pointer, and `x` cannot be declared), the constants and a self instance made
// as the runner makes one, of an object of its own and in its lists.
TEST_P(ScriptToolTest, TheProgramRunsWithTheRunnersRegistriesAndSelf) {
  const std::string program = Write("main.cvl",
                                    "show_debug_message(undefined);\n"
                                    "show_debug_message(pointer_null);\n"
                                    "show_debug_message(undefined == undefined);\n"
                                    "show_debug_message(c_red + vk_enter);\n"
                                    "show_debug_message(id);\n"
                                    "show_debug_message(object_index == obj_script);\n"
                                    "show_debug_message(image_xscale);\n"
                                    "show_debug_message(alarm[3]);\n"
                                    "x = 12;\n"
                                    "show_debug_message(x);\n"
                                    "show_debug_message(caption_score);\n"
                                    "show_debug_message(highscore_name(1) + string(highscore_value(10)));\n"
                                    // The run is one step: a change of object is still pending, so
                                    // the instance counts in both objects.
                                    "p = object_add();\n"
                                    "instance_change(p, false);\n"
                                    "show_debug_message(instance_number(obj_script) * 10 + instance_number(p));\n");
  test::ShellRun run = RunTool("'" + program + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "undefined\n(nil)\n1\n268\n100000\n1\n1\n-1\n12\nScore: \n<nobody>0\n11\n");
  EXPECT_EQ(run.err, "");

  const std::string declares = Write("declares.cvl", "var x;\nx = 1;\n");
  run = RunTool("'" + declares + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Error in code at line 1:\n   var x;\n\nat position 5: Cannot redeclare a builtin variable.\n");
}

TEST_P(ScriptToolTest, ARunTimeErrorIsReportedAndFails) {
  const std::string program = Write("main.cvl", "show_debug_message(\"a\");\nz = 0;\nx = 1 / z;\n");
  const test::ShellRun run = RunTool("'" + program + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "a\n");
  EXPECT_EQ(run.err, tree() ? "Error in code at line 3:\n   x = 1 / z;\n\nat position 9: Division by 0.\n"
                            : "DoDiv :: Divide by zero\n");
}

TEST_P(ScriptToolTest, ACompileErrorIsReportedAndNothingRuns) {
  const std::string program = Write("main.cvl", "show_debug_message(1);\nx = 1 # 2;\n");
  test::ShellRun run = RunTool("'" + program + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Error in code at line 2:\n   x = 1 # 2;\n\nat position 7: Unexpected symbol.\n");

  // A script that does not compile is reported the same way, before the program runs.
  const std::string good = Write("good.cvl", "show_debug_message(1);\n");
  const std::string bad = Write("bad.cvl", "return nosuch();");
  run = RunTool("'" + good + "' 'scr_bad=" + bad + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error in code at line 1:\n   return nosuch();\n\n"
            "at position 8: Unknown function or script: nosuch\n");
}

// show_error's report is the runner's, not the program's: it goes to standard error, and with abort
// it ends the run with a failure, as a run-time error does.
TEST_P(ScriptToolTest, ErrorReportsGoToStandardErrorAndAFatalOneFails) {
  const std::string program = Write("main.cvl",
                                    "show_debug_message(\"a\");\n"
                                    "show_error(\"careful\", false);\n"
                                    "show_debug_message(\"b\");\n"
                                    "show_error(\"broken\", true);\n"
                                    "show_debug_message(\"c\");\n");
  const test::ShellRun run = RunTool("'" + program + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "a\nb\n");
  const size_t careful = run.err.find("ERROR in\n"), fatal = run.err.find("FATAL ERROR in\n");
  ASSERT_NE(careful, std::string::npos) << run.err;
  ASSERT_NE(fatal, std::string::npos) << run.err;
  EXPECT_LT(careful, fatal);
  EXPECT_NE(run.err.find("careful", careful), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("broken", fatal), std::string::npos) << run.err;
}

// The file built-ins write where a game's do, in the tool's own folder under the user's data folder,
// and read back from there. The runner's line naming the save area is not output; its line naming the
// file opened, like its other console lines, comes before what the program shows.
TEST_P(ScriptToolTest, FilesAreWrittenToTheToolsOwnSaveArea) {
  const std::string program = Write("main.cvl",
                                    "f = file_text_open_write(\"notes.txt\");\n"
                                    "file_text_write_string(f, \"kept\");\n"
                                    "file_text_close(f);\n"
                                    "g = file_text_open_read(\"notes.txt\");\n"
                                    "show_debug_message(file_text_read_string(g));\n"
                                    "file_text_close(g);\n");
  const test::ShellRun run = RunTool("'" + program + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string saved = DataFolder() + "/corvalen_script/notes.txt";
  EXPECT_EQ(run.out, "Output file is " + saved + "\nkept\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(test::ReadFile(saved), "kept");
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("notes.txt")));
}

// The physics built-ins are registered at start and run from the physics module, opened at the first
// call; a tool whose module is missing reports that once, at the first call, and the program runs on.
TEST_P(ScriptToolTest, PhysicsRunsFromItsModuleAndWithoutItIsReportedUnavailable) {
  const std::string program = Write("main.cvl",
                                    "f = physics_fixture_create();\n"
                                    "g = physics_fixture_create();\n"
                                    "physics_fixture_set_density(g, 2);\n"
                                    "show_debug_message(g - f);\n"
                                    "physics_fixture_delete(f);\n"
                                    "physics_fixture_delete(g);\n"
                                    "show_debug_message(\"done\");\n");
  test::ShellRun run = RunTool("'" + program + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "1\ndone\n");
  EXPECT_EQ(run.err, "");

  const std::string lone = m_dir.File("lone");
  std::filesystem::create_directory(lone);
  std::filesystem::copy_file(m_tool, lone + "/corvalen_script");
  const std::string calls = Write("calls.cvl",
                                  "physics_fixture_create();\n"
                                  "show_debug_message(\"after\");\n"
                                  "physics_world_create(1);\n");
  run = test::RunShell("XDG_DATA_HOME='" + DataFolder() + "' '" + lone + "/corvalen_script'" +
                           (tree() ? " -oldexec " : " ") + "'" + calls + "'",
                       m_dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "after\n");
  const size_t report = run.err.find("physics is unavailable: ");
  EXPECT_NE(report, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("physics is unavailable", report + 1), std::string::npos) << "reported once";
}

TEST_P(ScriptToolTest, BadCommandLinesFail) {
  EXPECT_NE(RunTool("").status, 0);
  EXPECT_NE(RunTool("'" + m_dir.File("missing.cvl") + "'").status, 0);
}

INSTANTIATE_TEST_SUITE_P(Interpreters, ScriptToolTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tree" : "Bytecode"; });

}  // namespace
