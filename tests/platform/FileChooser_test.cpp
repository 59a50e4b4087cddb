// The desktop's file chooser: the portal's over a private session bus (a portal of the test's own on it),
// and the dialog programs, stood on PATH by the test as scripts that record their arguments and answer
// as told.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/DesktopFileChooser.h"
#include "platform/posix/DialogProgramChooser.h"
#include "platform/posix/PortalFileChooser.h"
#include "platform/posix/PortalFileChooser_Testing.h"
#include "tests/support/DateTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"
#include "tests/support/XvfbSupport.h"

extern char** environ;

namespace {

using platform::FileChoice;
using platform::FileChoiceOutcome;
using platform::FileRequest;

// The arguments a fake program was started with (each ends in a NUL in its record).
std::vector<std::string> RecordedArguments(const std::string& file) {
  const std::string text = test::ReadFile(file);
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    args.push_back(text.substr(start, end - start));
  }
  return args;
}

// A folder of fake dialog programs as the whole PATH, no display of ours needed, and no session bus.
class DialogPrograms : public ::testing::Test {
 protected:
  // A program `name` that records its arguments in "<name>.args" and then runs `answer` (shell).
  void Stand(const std::string& name, const std::string& answer) {
    const std::string path = dir.File(name);
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << dir.File(name + ".args")
                        << "'\n"
                        << answer << "\n";
    chmod(path.c_str(), 0755);
  }
  std::vector<std::string> Args(const std::string& name) { return RecordedArguments(dir.File(name + ".args")); }

  test::TempDir dir;
  test::ScopedEnv path{"PATH", dir.path().c_str()};
  test::ScopedEnv display{"DISPLAY", ":321"};
  test::ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
  test::ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "GNOME"};
  test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
};

FileRequest SavesRequest(bool save) {
  FileRequest request;
  request.save = save;
  request.title = "Pick a save";
  request.folder = "/home/player/saves";
  request.name = "slot 1.sav";
  request.filters = {{"Saves", {"*.sav", "*.bak"}}, {"All files", {"*"}}};
  return request;
}

TEST_F(DialogPrograms, EachProgramIsAskedInItsOwnWordsAndItsAnswerIsTaken) {
  struct Row {
    const char* program;
    bool save;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"zenity",
       false,
       {"--file-selection", "--title=Pick a save", "--filename=/home/player/saves/slot 1.sav",
        "--file-filter=Saves | *.sav *.bak", "--file-filter=All files | *"}},
      {"zenity",
       true,
       {"--file-selection", "--save", "--confirm-overwrite", "--title=Pick a save",
        "--filename=/home/player/saves/slot 1.sav", "--file-filter=Saves | *.sav *.bak",
        "--file-filter=All files | *"}},
      {"kdialog",
       false,
       {"--getopenfilename", "/home/player/saves/slot 1.sav", "Saves (*.sav *.bak)\nAll files (*)", "--title",
        "Pick a save"}},
      {"kdialog",
       true,
       {"--getsavefilename", "/home/player/saves/slot 1.sav", "Saves (*.sav *.bak)\nAll files (*)", "--title",
        "Pick a save"}},
  };
  for (const Row& row : rows) {
    std::remove(dir.File("zenity").c_str());
    Stand(row.program, "printf '%s\\n' '/home/player/saves/a b.sav'");
    const FileChoice choice = platform::DialogProgram_Choose(SavesRequest(row.save));
    EXPECT_EQ(choice.outcome, FileChoiceOutcome::Chosen) << row.program << " " << choice.detail;
    EXPECT_EQ(choice.path, "/home/player/saves/a b.sav") << row.program;
    EXPECT_EQ(Args(row.program), row.args) << row.program << (row.save ? " save" : " open");
  }
}

TEST_F(DialogPrograms, AnEmptyRequestLeavesTheProgramsTheirDefaults) {
  Stand("zenity", "printf '/x\\n'");
  EXPECT_EQ(platform::DialogProgram_Choose(FileRequest{}).path, "/x");
  EXPECT_EQ(Args("zenity"), (std::vector<std::string>{"--file-selection"}));
  std::remove(dir.File("zenity").c_str());
  Stand("kdialog", "printf '/x\\n'");
  EXPECT_EQ(platform::DialogProgram_Choose(FileRequest{}).path, "/x");
  EXPECT_EQ(Args("kdialog"), (std::vector<std::string>{"--getopenfilename", ".", ""}));
}

TEST_F(DialogPrograms, CancelFailureAndAbsenceAreToldApart) {
  struct Row {
    const char* zenity;   // its answer, or null when not installed
    const char* kdialog;  // the same
    FileChoiceOutcome outcome;
    const char* text;  // the path, or what the detail holds
  };
  const Row rows[] = {
      {"exit 1", "printf '/k\\n'", FileChoiceOutcome::Cancelled, ""},
      // A program that cannot show itself gives way to the other.
      {"exit 255", "printf '/k\\n'", FileChoiceOutcome::Chosen, "/k"},
      {"kill -9 $$", nullptr, FileChoiceOutcome::Unavailable, "zenity ended with status -1"},
      {"exit 255", "exit 3", FileChoiceOutcome::Unavailable,
       "zenity ended with status 255, kdialog ended with status 3"},
      // Status 0 without a path chose nothing.
      {"exit 0", nullptr, FileChoiceOutcome::Cancelled, ""},
      {nullptr, nullptr, FileChoiceOutcome::Unavailable, "neither zenity nor kdialog is installed"},
  };
  for (const Row& row : rows) {
    std::remove(dir.File("zenity").c_str());
    std::remove(dir.File("kdialog").c_str());
    if (row.zenity != nullptr) Stand("zenity", row.zenity);
    if (row.kdialog != nullptr) Stand("kdialog", row.kdialog);
    const FileChoice choice = platform::DialogProgram_Choose(FileRequest{});
    const std::string label = std::string(row.zenity ? row.zenity : "-") + " / " + (row.kdialog ? row.kdialog : "-");
    EXPECT_EQ(choice.outcome, row.outcome) << label;
    EXPECT_EQ(row.outcome == FileChoiceOutcome::Unavailable ? choice.detail : choice.path, row.text) << label;
  }
}

TEST_F(DialogPrograms, AKdeDesktopAsksKdialogFirstAndNoDisplayAsksNobody) {
  Stand("zenity", "printf '/z\\n'");
  Stand("kdialog", "printf '/k\\n'");
  EXPECT_EQ(platform::DialogProgram_Choose(FileRequest{}).path, "/z");
  {
    test::ScopedEnv kde("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(platform::DialogProgram_Choose(FileRequest{}).path, "/k");
  }
  std::remove(dir.File("zenity.args").c_str());
  test::ScopedEnv noDisplay("DISPLAY", nullptr);
  const FileChoice choice = platform::DialogProgram_Choose(FileRequest{});
  EXPECT_EQ(choice.outcome, FileChoiceOutcome::Unavailable);
  EXPECT_EQ(choice.detail, "no display for a dialog program");
  EXPECT_FALSE(std::ifstream(dir.File("zenity.args")).good()) << "a program was started without a display";
}

TEST(PortalUris, FileUrisBecomePathsAndOthersNothing) {
  const std::pair<const char*, const char*> rows[] = {
      {"file:///home/p/a%20b.win", "/home/p/a b.win"},
      {"file://localhost/tmp/%C3%A9t%C3%A9", "/tmp/\xC3\xA9t\xC3\xA9"},
      {"file:///100%25", "/100%"},
      {"file:///bad%2", "/bad%2"},
      {"file:///nul%00x", ""},
      {"file://otherhost/tmp/x", ""},
      {"https://example.org/x", ""},
      {"file://", ""},
  };
  for (const auto& [uri, path] : rows) EXPECT_EQ(platform::PortalFileChooser_PathOfUri(uri), path) << uri;
}

// A private session bus (dbus-daemon) for the test's own portal; stopped at the end.
class SessionBus {
 public:
  SessionBus() {
    // A bus of the test's own: no service of the machine can be started on it.
    const std::string config = m_dir.File("bus.conf");
    std::ofstream(config)
        << "<busconfig><type>session</type><listen>unix:dir=" << m_dir.path()
        << "</listen><policy context=\"default\"><allow send_destination=\"*\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // Its first line is the address to connect to.
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (m_pid > 0 && poll(&p, 1, test::kHangMillis) > 0 && read(out[0], &c, 1) == 1 && c != '\n') m_address += c;
    close(out[0]);
  }
  ~SessionBus() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  const std::string& Address() const { return m_address; }

 private:
  test::TempDir m_dir;
  pid_t m_pid = -1;
  std::string m_address;
};

// The test's portal: answers OpenFile and SaveFile with a request handle, records what it was asked,
// then sends the Response it was told to on that handle.
class FakePortal {
 public:
  explicit FakePortal(const std::string& address) {
    if (sd_bus_new(&m_bus) < 0 || sd_bus_set_address(m_bus, address.c_str()) < 0 ||
        sd_bus_set_bus_client(m_bus, 1) < 0 || sd_bus_start(m_bus) < 0) {
      return;
    }
    static const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", OnRequest, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", OnRequest, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_PROPERTY("version", "u", OnVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_VTABLE_END,
    };
    m_ready = sd_bus_add_object_vtable(m_bus, &m_slot, "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.FileChooser", kVtable, this) >= 0 &&
              sd_bus_request_name(m_bus, "org.freedesktop.portal.Desktop", 0) >= 0;
    m_thread = std::thread([this] {
      while (!m_stop) {
        if (sd_bus_process(m_bus, nullptr) > 0) continue;
        sd_bus_wait(m_bus, 20'000);
      }
    });
  }
  ~FakePortal() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    sd_bus_slot_unref(m_slot);
    sd_bus_flush_close_unref(m_bus);
  }
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;

  bool Ready() const { return m_ready; }
  // Told before the request; read after the choice came back.
  uint32_t response = 0;
  std::string uri;
  std::string asked;  // "OpenFile title" then one "key=value" per option, in the order sent

 private:
  static int OnVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "u", 3u);
  }
  static std::string Option(sd_bus_message* m, const std::string& key) {
    const char* type = nullptr;
    sd_bus_message_peek_type(m, nullptr, &type);
    std::string text;
    if (key == "filters" || key == "current_filter") {
      const bool list = key == "filters";
      sd_bus_message_enter_container(m, 'v', type);
      if (list) sd_bus_message_enter_container(m, 'a', "(sa(us))");
      while (sd_bus_message_enter_container(m, 'r', "sa(us)") > 0) {
        const char* name = nullptr;
        sd_bus_message_read(m, "s", &name);
        text += std::string(text.empty() ? "" : ";") + name + ":";
        sd_bus_message_enter_container(m, 'a', "(us)");
        uint32_t kind = 9;
        const char* pattern = nullptr;
        while (sd_bus_message_read(m, "(us)", &kind, &pattern) > 0) text += " " + std::to_string(kind) + pattern;
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
        if (!list) break;
      }
      if (list) sd_bus_message_exit_container(m);
      sd_bus_message_exit_container(m);
    } else if (std::string(type) == "s") {
      const char* value = nullptr;
      sd_bus_message_read(m, "v", "s", &value);
      text = value;
    } else if (std::string(type) == "b") {
      int value = 0;
      sd_bus_message_read(m, "v", "b", &value);
      text = value ? "true" : "false";
    } else if (std::string(type) == "ay") {
      const void* bytes = nullptr;
      size_t size = 0;
      sd_bus_message_enter_container(m, 'v', "ay");
      sd_bus_message_read_array(m, 'y', &bytes, &size);
      sd_bus_message_exit_container(m);
      text = std::string(static_cast<const char*>(bytes), size);
      if (!text.empty() && text.back() == '\0') text.back() = '|';  // the NUL that must end it, made visible
    } else {
      sd_bus_message_skip(m, "v");
      text = std::string("(") + type + ")";
    }
    return text;
  }
  static int OnRequest(sd_bus_message* m, void* user, sd_bus_error*) {
    auto* portal = static_cast<FakePortal*>(user);
    const char *parent = nullptr, *title = nullptr;
    sd_bus_message_read(m, "ss", &parent, &title);
    portal->asked = std::string(sd_bus_message_get_member(m)) + " " + title;
    std::string token;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      const std::string value = Option(m, key);
      const bool isToken = std::string(key) == "handle_token";
      if (isToken) token = value;
      // The token is the chooser's to pick; that its answer came back shows it was used.
      portal->asked += std::string("\n") + key + "=" + (isToken ? "(token)" : value);
      sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    std::string sender = sd_bus_message_get_sender(m) + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    sd_bus_reply_method_return(m, "o", handle.c_str());
    sd_bus_message* signal = nullptr;
    sd_bus_message_new_signal(portal->m_bus, &signal, handle.c_str(), "org.freedesktop.portal.Request", "Response");
    sd_bus_message_append(signal, "u", portal->response);
    sd_bus_message_open_container(signal, 'a', "{sv}");
    if (!portal->uri.empty()) sd_bus_message_append(signal, "{sv}", "uris", "as", 1, portal->uri.c_str());
    sd_bus_message_close_container(signal);
    sd_bus_send(portal->m_bus, signal, nullptr);
    sd_bus_message_unref(signal);
    return 1;
  }

  sd_bus* m_bus = nullptr;
  sd_bus_slot* m_slot = nullptr;
  bool m_ready = false;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class Portal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::FindOnPath("dbus-daemon").empty()) GTEST_SKIP() << "dbus-daemon is not on the PATH (set-up installs it)";
    bus = std::make_unique<SessionBus>();
    ASSERT_FALSE(bus->Address().empty()) << "the session bus did not start";
    address = std::make_unique<test::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", bus->Address().c_str());
  }
  std::unique_ptr<SessionBus> bus;
  std::unique_ptr<test::ScopedEnv> address;
};

TEST_F(Portal, TheRequestCarriesTheDialogsTextsAndTheAnswerIsTheChosenPath) {
  FakePortal portal(bus->Address());
  ASSERT_TRUE(portal.Ready());
  struct Row {
    bool save;
    uint32_t response;
    const char* uri;
    FileChoiceOutcome outcome;
    const char* path;
  };
  const Row rows[] = {
      {false, 0, "file:///home/player/saves/a%20b.sav", FileChoiceOutcome::Chosen, "/home/player/saves/a b.sav"},
      {true, 0, "file:///home/player/saves/new.sav", FileChoiceOutcome::Chosen, "/home/player/saves/new.sav"},
      {false, 1, "", FileChoiceOutcome::Cancelled, ""},
      {false, 2, "", FileChoiceOutcome::Cancelled, ""},
      // A location that is no local file cannot be opened: nothing chosen.
      {false, 0, "sftp://host/x.sav", FileChoiceOutcome::Cancelled, ""},
  };
  for (const Row& row : rows) {
    portal.response = row.response;
    portal.uri = row.uri;
    const FileChoice choice = platform::PortalFileChooser_Choose(SavesRequest(row.save));
    EXPECT_EQ(choice.outcome, row.outcome) << row.uri << " " << choice.detail;
    EXPECT_EQ(choice.path, row.path) << row.uri;
  }
  // The last request's options, and a save request's.
  const std::string filters =
      "filters=Saves: 0*.sav 0*.bak;All files: 0*\ncurrent_filter=Saves: 0*.sav 0*.bak\n"
      "current_folder=/home/player/saves|";
  EXPECT_EQ(portal.asked, "OpenFile Pick a save\nhandle_token=(token)\nmodal=true\n" + filters);
  platform::PortalFileChooser_Choose(SavesRequest(true));
  EXPECT_EQ(portal.asked,
            "SaveFile Pick a save\nhandle_token=(token)\nmodal=true\n"
            "filters=Saves: 0*.sav 0*.bak;All files: 0*\ncurrent_filter=Saves: 0*.sav 0*.bak\n"
            "current_name=slot 1.sav\ncurrent_folder=/home/player/saves|");
}

TEST_F(Portal, WithoutAPortalOnTheBusTheDialogProgramsAreAsked) {
  test::TempDir programs;
  const std::string zenity = programs.File("zenity");
  std::ofstream(zenity) << "#!/bin/sh\nprintf '/from/zenity\\n'\n";
  chmod(zenity.c_str(), 0755);
  test::ScopedEnv path("PATH", programs.path().c_str());
  test::ScopedEnv display("DISPLAY", ":321");
  platform::DesktopFileChooser chooser;
  FileChoice choice = platform::PortalFileChooser_Choose(FileRequest{});
  EXPECT_EQ(choice.outcome, FileChoiceOutcome::Unavailable);
  EXPECT_EQ(choice.detail, "no file chooser portal on the session bus");
  EXPECT_EQ(chooser.Choose(FileRequest{}).path, "/from/zenity");
  // With the portal there, it answers and no program is started.
  FakePortal portal(bus->Address());
  ASSERT_TRUE(portal.Ready());
  portal.uri = "file:///from/portal";
  EXPECT_EQ(chooser.Choose(FileRequest{}).path, "/from/portal");
  // Nothing at all: both reasons are given.
  std::remove(zenity.c_str());
  test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  choice = chooser.Choose(FileRequest{});
  EXPECT_EQ(choice.outcome, FileChoiceOutcome::Unavailable);
  EXPECT_EQ(choice.detail, "no session bus; neither zenity nor kdialog is installed");
}

}  // namespace
