// A Python peer for the network tests (a server or a client on 127.0.0.1): started with its
// arguments, its first printed line read (a port, or "ready"), its further lines readable, and ended
// when the object goes (its standard input closed; killed if it does not leave within 5 s: nothing is
// checked after that).
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/support/WaitSupport.h"

namespace test {

inline const std::string kPeerDir = test::SourcePath("support/peers/");

// Writes a self-signed certificate for 127.0.0.1 and its key (PEM) with openssl, for TLS peers made per
// run; false when openssl failed.
inline bool MakeLoopbackCertificate(const std::string& cert, const std::string& key) {
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  return std::system(make.c_str()) == 0;
}

class PeerProcess {
 public:
  explicit PeerProcess(std::vector<std::string> args) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), "python3");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    m_first = ReadLine(kHangMillis);
  }
  ~PeerProcess() {
    if (m_in >= 0) close(m_in);
    if (m_pid > 0) {
      int status = 0;
      if (!WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) != 0; }, std::chrono::seconds(5))) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
      }
    }
    if (m_out >= 0) close(m_out);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  const std::string& First() const { return m_first; }
  int Port() const { return std::atoi(m_first.c_str()); }

  // The next line the peer prints (without its end), or "" after `ms` milliseconds.
  std::string ReadLine(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
      const size_t end = m_pending.find('\n');
      if (end != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return line;
      }
      if (m_out < 0) return "";
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{m_out, POLLIN, 0};
      // Looks at least once, even when the time is already up.
      if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) {
        if (std::chrono::steady_clock::now() >= deadline) return "";
        continue;
      }
      char chunk[512];
      const ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return "";
      m_pending.append(chunk, static_cast<size_t>(n));
    }
  }
  // A line to the peer's standard input.
  void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    if (m_in >= 0 && write(m_in, text.data(), text.size()) < 0) return;
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_first;
  std::string m_pending;
};

}  // namespace test
