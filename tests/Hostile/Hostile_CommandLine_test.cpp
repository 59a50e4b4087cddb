// The program and the dump tool against odd command lines and damaged or strange game files, run as
// separate processes the way a person would run them: each case's exit status and what it prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

struct ProgramRun {
  int status = -1;   // the exit status; -1 when killed
  std::string text;  // standard output and standard error together
};

// Runs a program headless (no display: no box can wait for a click), without standard input. A run
// that has not ended after two minutes is killed: that is a hang, never a slow answer (a checking
// build on a loaded machine included).
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::function<void(pid_t child, const std::string& capture)>& meanwhile = {}) {
  const std::string capture = folder + "/.captured";
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    // The GL driver a running game loads keeps allocations past exit, which are not this test's.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (meanwhile) meanwhile(child, capture);
  ProgramRun run;
  int status = 0;
  pid_t done = 0;
  test::WaitFor([&] { return (done = waitpid(child, &status, WNOHANG)) != 0; }, 2 * test::kHangBound);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  run.status = done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.text = test::ReadFile(capture);
  return run;
}

std::vector<uint8_t> SmallGame() {
  gamedata::Writer w;
  gamedata::ObjectDef object;
  object.name = "obj_a";
  w.AddObject(object);
  gamedata::RoomDef room;
  room.name = "rm_a";
  w.AddRoom(room);
  return w.Build();
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) { std::memcpy(bytes->data() + at, &v, 4); }

// Printable ASCII, tabs and line breaks only: what a log and a message box can show.
bool OnlyPlainText(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 32 && c != '\n' && c != '\r' && c != '\t') || c >= 127) return false;
  }
  return true;
}

struct CommandCase {
  const char* name;
  // Prepares the folder; the arguments after the program's path.
  std::function<std::vector<std::string>(const std::string& folder)> setUp;
  int status;
  const char* says;  // a piece of what the program must print
};

TEST(HostileCommandLine, ProgramRefusesWhatItCannotRunWithStatusOne) {
  const std::string program = test::BesideTests("corvalen_bare");
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
  const std::vector<uint8_t> game = SmallGame();

  const CommandCase kCases[] = {
      {"missing game",
       [](const std::string& d) {
         return std::vector<std::string>{"-game", d + "/none.win"};
       },
       1, "Unable to find game"},
      {"folder as the game",
       [](const std::string& d) {
         std::filesystem::create_directory(d + "/folder.win");
         return std::vector<std::string>{"-game", d + "/folder.win"};
       },
       1, "names a folder, not a file"},
      {"pipe as the game",
       [](const std::string& d) {
         mkfifo((d + "/pipe.win").c_str(), 0600);
         return std::vector<std::string>{"-game", d + "/pipe.win"};
       },
       1, "names a device or pipe"},
      {"pipe as options.ini beside a damaged game",
       [&](const std::string& d) {
         mkfifo((d + "/options.ini").c_str(), 0600);
         std::vector<uint8_t> bytes = game;
         PutU32(&bytes, 4, 12345);
         Write(d + "/game.win", bytes);
         return std::vector<std::string>{"-game", d + "/game.win"};
       },
       1, "does not match the file size"},
      {"huge file that is no game",
       [](const std::string& d) {
         // Sparse: 1.5 GB that take no disk.
         std::ofstream(d + "/huge.win") << "not a game";
         std::filesystem::resize_file(d + "/huge.win", 1500ull * 1000 * 1000);
         return std::vector<std::string>{"-game", d + "/huge.win"};
       },
       1, "it does not begin with FORM"},
      {"wrong length word",
       [&](const std::string& d) {
         std::vector<uint8_t> bytes = game;
         PutU32(&bytes, 4, static_cast<uint32_t>(bytes.size()));
         Write(d + "/game.win", bytes);
         return std::vector<std::string>{"-game", d + "/game.win"};
       },
       1, "does not match the file size"},
      {"cut short",
       [&](const std::string& d) {
         std::vector<uint8_t> bytes(game.begin(), game.begin() + static_cast<std::ptrdiff_t>(game.size() / 2));
         Write(d + "/game.win", bytes);
         return std::vector<std::string>{"-game", d + "/game.win"};
       },
       1, "does not match the file size"},
      {"damaged chunk inside a sound container",
       [&](const std::string& d) {
         std::vector<uint8_t> bytes = game;
         PutU32(&bytes, 12, 0x7FFFFFF0u);  // the first chunk's length runs past the end
         Write(d + "/game.win", bytes);
         return std::vector<std::string>{"-game", d + "/game.win"};
       },
       1, "runs past the end"},
      {"control bytes in a chunk tag",
       [&](const std::string& d) {
         std::vector<uint8_t> bytes = game;
         PutU32(&bytes, 8, 0x9BFF1B07u);  // BEL, ESC, an invalid UTF-8 byte, CSI
         PutU32(&bytes, 12, 0x7FFFFFF0u);
         Write(d + "/game.win", bytes);
         return std::vector<std::string>{"-game", d + "/game.win"};
       },
       1, "chunk ???? at offset 8"},
      {"over-long game path",
       [](const std::string& d) {
         return std::vector<std::string>{"-game", d + "/" + std::string(5000, 'a') + ".win"};
       },
       1, "longer than the 4095 allowed"},
      {"debugger port out of range",
       [](const std::string& d) {
         return std::vector<std::string>{"-debugger", "99999", "-game", d + "/none.win"};
       },
       1, "-debugger 99999: not a port number"},
  };
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::vector<std::string> arguments = {program};
    for (const std::string& a : c.setUp(dir.path())) arguments.push_back(a);
    const ProgramRun run = RunProgram(arguments, dir.path());
    EXPECT_EQ(run.status, c.status) << run.text;
    EXPECT_NE(run.text.find(c.says), std::string::npos) << run.text;
    EXPECT_TRUE(OnlyPlainText(run.text)) << run.text;
  }
}

// SIGTERM, or SIGHUP from a closed terminal, to a running game ends it as a closed window does: the
// frame loop stops, the game ends in order (its input recording is closed whole) and the process
// reports success.
TEST(HostileCommandLine, SigtermAndSighupEndARunningGameInOrder) {
  const std::string program = test::BesideTests("corvalen_bare");
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    test::TempDir dir;
    Write(dir.File("game.win"), SmallGame());
    const std::string recording = dir.File("input.rec");
    bool signalled = false;
    const ProgramRun run = RunProgram(
        {program, "-game", dir.File("game.win"), "-record", recording}, dir.path(),
        [&](pid_t child, const std::string& capture) {
          if (test::WaitFor([&] { return test::ReadFile(capture).find("Entering main loop") != std::string::npos; })) {
            kill(child, signal);
            signalled = true;
          }
        });
    ASSERT_TRUE(signalled) << run.text;
    EXPECT_EQ(run.status, 0) << "an orderly end, not the grace period's " << run.text;
    EXPECT_TRUE(std::filesystem::exists(recording)) << run.text;
    EXPECT_FALSE(std::filesystem::exists(recording + ".part"));
  }
}

// An object whose event-row list refers to itself: the dump tool stops at once with a clear error
// instead of listing it count times count.
TEST(HostileCommandLine, DumpToolBoundsASelfReferringEventRowList) {
  const std::string tool = test::BesideTests("gamedata_dump");
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the dump tool is not built";
  // FORM, one OBJT chunk: a list of one object whose record has no physics points and then, at X, a
  // row list of N entries that all point back at X.
  constexpr uint32_t kRows = 20000;
  const uint32_t record = 8 + 8 + 8;
  const uint32_t rowsAt = record + 80;
  std::vector<uint8_t> bytes(rowsAt + 4 + 4ull * kRows, 0);
  const uint32_t chunkLength = static_cast<uint32_t>(bytes.size()) - 16;
  std::memcpy(bytes.data(), "FORM", 4);
  PutU32(&bytes, 4, static_cast<uint32_t>(bytes.size()) - 8);
  std::memcpy(bytes.data() + 8, "OBJT", 4);
  PutU32(&bytes, 12, chunkLength);
  PutU32(&bytes, 16, 1);
  PutU32(&bytes, 20, record);
  PutU32(&bytes, rowsAt, kRows);
  for (uint32_t i = 0; i < kRows; ++i) PutU32(&bytes, rowsAt + 4 + 4 * i, rowsAt);
  test::TempDir dir;
  Write(dir.File("rows.win"), bytes);
  const ProgramRun run = RunProgram({tool, dir.File("rows.win")}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.text.find("20000 event rows, more than the 12 event types"), std::string::npos)
      << run.text.substr(0, 2000);
  EXPECT_LT(run.text.size(), 100000u);
}

}  // namespace
