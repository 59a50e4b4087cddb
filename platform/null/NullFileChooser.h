// A chooser for tests: it shows nothing, records every request and gives the answer it was set.
#pragma once

#include <vector>

#include "platform/FileChooser.h"

namespace platform {

class NullFileChooser final : public IFileChooser {
 public:
  FileChoice Choose(const FileRequest& request) override {
    requests.push_back(request);
    return answer;
  }

  FileChoice answer{FileChoiceOutcome::Unavailable, "", "no chooser in this program"};
  std::vector<FileRequest> requests;
};

// Installs a NullFileChooser for its lifetime.
class ScopedNullFileChooser {
 public:
  ScopedNullFileChooser() : m_previous(FileChooser_Set(&chooser)) {}
  ~ScopedNullFileChooser() { FileChooser_Set(m_previous); }
  ScopedNullFileChooser(const ScopedNullFileChooser&) = delete;
  ScopedNullFileChooser& operator=(const ScopedNullFileChooser&) = delete;
  NullFileChooser chooser;

 private:
  IFileChooser* m_previous;
};

}  // namespace platform
