// What the run state calls above itself; start-up installs it, and a reset clears it.
#pragma once

// Errors the lower areas report without knowing the script machinery that shows them.
class ICoreErrorSink {
 public:
  // A script's run-time error (the fatal report).
  virtual void RuntimeError(const char* message) = 0;
  // A report with the failing event's header that the user may be allowed to ignore.
  virtual void Report(const char* message, bool fatal) = 0;
  // A text shown as it is.
  virtual void Show(const char* text, bool abort) = 0;

 protected:
  ~ICoreErrorSink() = default;
};

struct Core_Hooks {
  // Called before every box, so that a box is seen (leaving full screen); null for none.
  void (*beforeModal)() = nullptr;
  // Without it the errors' texts go to the debug console.
  ICoreErrorSink* errors = nullptr;
};
void Core_SetHooks(const Core_Hooks& hooks);
