#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runner/Code/VM_Error.h"
#include "runner/Core/Console.h"

namespace test {

ScopedTestHost::ScopedTestHost() : m_previous(platform::Host_Set(this)) {}
ScopedTestHost::~ScopedTestHost() { platform::Host_Set(m_previous); }
void ScopedTestHost::Exit(int code) { throw HostExit(code); }
void ScopedTestHost::ShowMessage(const char* caption, const char* text) {
  messages.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
}

bool ScopedTestHost::ErrorBox(const char* caption, const char* text, bool canIgnore) {
  errorBoxes.emplace_back(text ? text : "");
  errorBoxCanIgnore.push_back(canIgnore);
  return abortAnswer || !canIgnore;
}

ScopedErrorRecorder::ScopedErrorRecorder() {
  VM_SetRuntimeErrorHandler([](const char* message, void* user) {
    static_cast<ScopedErrorRecorder*>(user)->errors.emplace_back(message);
  }, this);
}
ScopedErrorRecorder::~ScopedErrorRecorder() { VM_SetRuntimeErrorHandler(nullptr, nullptr); }

ScopedConsoleCapture::ScopedConsoleCapture() {
  Console_SetStdoutSink([](const char* t, size_t n, void* user) {
    static_cast<ScopedConsoleCapture*>(user)->text.append(t, n);
  }, this);
}
ScopedConsoleCapture::~ScopedConsoleCapture() { Console_SetStdoutSink(nullptr, nullptr); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvalen-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace test
