#include "platform/FileChooser.h"

namespace platform {
namespace {

class UnavailableFileChooser final : public IFileChooser {
 public:
  FileChoice Choose(const FileRequest&) override {
    return {FileChoiceOutcome::Unavailable, "", "this program has no file chooser"};
  }
};

UnavailableFileChooser g_unavailable;
IFileChooser* g_chooser = &g_unavailable;

}  // namespace

IFileChooser& FileChooser() { return *g_chooser; }

IFileChooser* FileChooser_Set(IFileChooser* chooser) {
  IFileChooser* previous = g_chooser;
  g_chooser = chooser != nullptr ? chooser : &g_unavailable;
  return previous;
}

}  // namespace platform
