// The program as a person starts it on a machine that may have no sound card (this one has none, and
// neither has CI's): the sound libraries say why no device opened, and that goes to the program's log
// with one plain line after it, never to the terminal's standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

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

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Started as a person starts it, and as a program started by another Corvalen program, whose name for
// its own library log it inherits.
TEST(MainSound, TheSoundLibrariesSpeakToTheLogAndStandardErrorStaysClean) {
  const std::string program = test::BesideTests("corvalen_bare");
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
  const std::vector<uint8_t> game = SmallGame();
  for (const std::string environment : {"", "ALSOFT_LOGFILE=parent.log CORVALEN_OPENAL_LOG=parent.log "}) {
    SCOPED_TRACE(environment);
    test::TempDir dir;
    std::ofstream(dir.File("game.win"), std::ios::binary)
        .write(reinterpret_cast<const char*>(game.data()), static_cast<std::streamsize>(game.size()));
    // Headless, and ended once its frames run as a closed terminal ends it; its first frame is waited
    // for at most a minute.
    const test::ShellRun run = test::RunShell(
        "cd '" + dir.path() + "' || exit 1; unset DISPLAY WAYLAND_DISPLAY; " + environment +
            "SDL_VIDEODRIVER=offscreen XDG_DATA_HOME=. '" + program +
            "' -game game.win >log.txt 2>errors.txt & pid=$!; i=0; "
            "until grep -qs 'Entering main loop' log.txt || [ $i -ge 1200 ]; do sleep 0.05; i=$((i+1)); done; "
            "kill -TERM $pid; wait $pid",
        dir);
    const std::string log = test::ReadFile(dir.File("log.txt")), errors = test::ReadFile(dir.File("errors.txt"));
    ASSERT_EQ(run.status, 0) << log << errors;
    EXPECT_EQ(errors, "");
    const size_t silent = Count(log, "No sound device could be opened: the game runs without sound\n");
    EXPECT_LE(silent, 1u);
    // Without a device both libraries said why, each line in the log before the plain one.
    if (silent == 1) {
      const size_t alsa = log.find("Sound library: ALSA "), openal = log.find("Sound library: AL lib: ");
      ASSERT_NE(alsa, std::string::npos) << log;
      ASSERT_NE(openal, std::string::npos) << log;
      EXPECT_LT(openal, log.find("No sound device could be opened"));
    }
  }
}

}  // namespace
