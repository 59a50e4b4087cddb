#include "runner/Code/Code_Error.h"

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Frame.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
bool Code_Error_Box(const char* text, bool canIgnore);

namespace {

const char* NameOr(const char* name) { return name != nullptr ? name : "<undefined>"; }

constexpr size_t kHeaderLimit = 32767;
constexpr int32_t kEventShaderCompile = -1;
constexpr int32_t kEventTimeLineMoment = 100000;

// A report's rules, 92 wide: constant text, where strings made at start were a heap block each.
template <char kMark>
constexpr std::array<char, 94> Rule() {
  std::array<char, 94> rule{};
  for (size_t i = 0; i < 92; ++i) rule[i] = kMark;
  rule[92] = '\n';
  return rule;
}
constexpr std::array<char, 94> kHashRuleText = Rule<'#'>();
constexpr std::array<char, 94> kDashRuleText = Rule<'-'>();
constexpr const char* kHashRule = kHashRuleText.data();
constexpr const char* kDashRule = kDashRuleText.data();

// Texts handed out through the state are memory-manager blocks, so their readers can free or replace them.
void ReplaceBlock(char*& slot, const char* text, size_t length) {
  MEM_FREE(slot);
  slot = static_cast<char*>(MEM_ALLOC(length + 1));
  std::memcpy(slot, text, length);
  slot[length] = '\0';
}

// Cut at a byte count without leaving half a UTF-8 character at the end.
void CutText(std::string& text, size_t limit) {
  if (text.size() <= limit) return;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

// Marker names of object events end in their action number ("cvl_Object..._3").
void TakeActionNumber(const std::string& sourceName, int32_t* actionNumber) {
  if (sourceName.compare(0, 10, "cvl_Object") != 0) return;
  size_t start = sourceName.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(sourceName[start - 1]))) --start;
  if (start == sourceName.size()) return;  // no digits: keep the event's own number
  int64_t number = 0;
  for (size_t i = start; i < sourceName.size() && number <= INT32_MAX; ++i) {
    number = number * 10 + (sourceName[i] - '0');
  }
  if (number <= INT32_MAX) *actionNumber = static_cast<int32_t>(number);
}

// A level is named by its "#line" source when it has one.
const std::string& LevelName(const VMFrameLevel& level) {
  return level.hasLineTable && !level.sourceName.empty() ? level.sourceName : level.codeName;
}

std::string Header(const char* prefix, int32_t actionNumber, const char* message) {
  SEventNames names;
  if (const auto eventNames = Code_State().hooks.eventNames) eventNames(&names);
  if (Core_State().currentEvent.type == kEventShaderCompile) {
    const char* stage = names.fragment ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                       : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
    return stage + Base_FormatString("%s\n\n\n%s\n", NameOr(names.shader), message);
  }
  if (Core_State().currentEvent.type == kEventTimeLineMoment) {
    return Base_FormatString("%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix,
                             actionNumber, Core_State().currentEvent.subtype, NameOr(names.timeline), message);
  }
  return Base_FormatString("%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, actionNumber,
                           names.event.c_str(), NameOr(names.object), message);
}

// Variables whose values must never reach a log, a console or a dialog: the web service's private key
// and session tokens live in globals.
bool IsSecretName(const char* name) {
  if (name == nullptr) return true;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"key", "token", "password", "secret", "pass"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

// Passes a variable list's dump through to the output console with the values of secret variables
// replaced. A dump writes, per variable, the line head "%s(%d) = ", the value's text and "\n"; anything
// outside that form is dropped rather than risk printing a value unchecked.
class RedactingDumpConsole final : public tagIConsole {
 public:
  static constexpr const char* kLineHead = "%s(%d) = ";

  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    if (std::strcmp(format, kLineHead) == 0) {
      const char* name = va_arg(args, const char*);
      const int id = va_arg(args, int);
      m_inValue = true;
      m_redacting = IsSecretName(name);
      OutputConsole.Output("%s(%d) = %s", name ? name : "<unknown>", id, m_redacting ? "<redacted>" : "");
    } else if (m_inValue && std::strcmp(format, "\n") == 0) {
      m_inValue = false;
      OutputConsole.Output("\n");
    } else if (m_inValue && !m_redacting) {
      OutputConsole.OutputV(format, args);
    }
    va_end(args);
  }

 private:
  bool m_inValue = false;
  bool m_redacting = false;
};

void DumpList(const char* title, const CVariableList* list) {
  if (list == nullptr || list->Count() <= 0) return;
  OutputConsole.Output("%s", kDashRule);
  OutputConsole.Output("%s", title);
  RedactingDumpConsole console;
  list->Dump(&console);
}

}  // namespace

void Code_Error_ClearSource() { Code_State().codeErrorFlag = false; }

void Code_Error_ResetState() {
  SCodeState& s = Code_State();
  s.codeErrorFlag = false;
  MEM_FREE(s.codeErrorText);
  s.codeErrorText = nullptr;
  s.errorAborting = false;
  s.errorOccurred = false;
  MEM_FREE(s.errorLast);
  s.errorLast = nullptr;
}

void Code_Error_SetText(const char* text) {
  if (text == nullptr) text = "";
  ReplaceBlock(Code_State().codeErrorText, text, std::strlen(text));
}

void Code_Error_Compile(CCode* code, int position, const char* message) {
  Core_BeforeModal();
  SCodeState& s = Code_State();
  if (s.codeErrorFlag) return;
  s.codeErrorFlag = true;
  MEM_FREE(s.codeErrorText);
  s.codeErrorText = nullptr;

  const char* text = code && code->text ? code->text : "";
  if (message == nullptr) message = "";
  const int length = static_cast<int>(std::strlen(text));
  if (position < 0) position = 0;
  if (position > length) position = length;

  int line = 1;
  int column = 0;
  int lineStart = 0;
  for (int i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
      lineStart = i + 1;
    } else if (text[i] != '\r') {
      ++column;
    }
  }
  const char* lineEnd = std::strchr(text + position, '\n');
  const std::string sourceLine(text + lineStart, lineEnd ? lineEnd - (text + lineStart) : length - lineStart);

  const bool program = code == nullptr || code->kind == CODE_KIND_PROGRAM;
  const std::string error =
      program ? Base_FormatString("Error in code at line %d:\n   %s\n\nat position %d: %s", line, sourceLine.c_str(),
                                  column + 1, message)
              : Base_FormatString("Error in expression: %s\n position %d: %s", text, column + 1, message);
  ReplaceBlock(s.codeErrorText, error.data(), error.size());
}

void Code_Error_Report(const char* message, bool fatal) {
  // A debugger watch only learns that it failed: even a fatal error must not end the game.
  if (Code_State().suppressErrors) {
    Code_State().codeErrorFlag = true;
    return;
  }
  if (message == nullptr) message = "";
  const char* prefix = fatal ? "FATAL " : "";
  int32_t actionNumber = Core_State().currentEvent.actionIndex + 1;

  IVMFrameView* frame = Code_CurrentFrame();
  VMFrameLevel current;
  std::string stack;
  if (frame != nullptr) {
    current = frame->Level(0);
    if (current.hasLineTable) TakeActionNumber(current.sourceName, &actionNumber);
    const int32_t depth = frame->CallDepth();
    if (depth > 0) {
      stack = kDashRule;
      stack += Base_FormatString("stack frame is\n%s (line %d)\n", LevelName(current).c_str(), current.line);
      for (int32_t i = 1; i <= depth; ++i) {
        const VMFrameLevel caller = frame->Level(i);
        if (caller.hasLineTable) {
          stack += Base_FormatString("called from - %s (line %d) - %s\n", LevelName(caller).c_str(), caller.line,
                                     caller.lineText.c_str());
          TakeActionNumber(caller.sourceName, &actionNumber);
        } else {
          stack += caller.codeName + "\n";
        }
      }
    }
  }

  std::string header = Header(prefix, actionNumber, message);
  CutText(header, kHeaderLimit);

  std::string report = kHashRule + header + "\n";
  if (frame != nullptr) {
    if (current.hasLineTable) {
      report += Base_FormatString(" at %s (line %d) - %s\n", LevelName(current).c_str(), current.line,
                                  current.lineText.c_str());
    } else {
      report += "at " + current.codeName + "\n";
    }
  }
  report += kHashRule;
  report += stack;

  if (Code_State().errorAborting) return;
  Code_Error_Show(report.c_str(), fatal);

  // The dumps can hold anything the game keeps in variables, credentials included: secret values are
  // replaced.
  if (!Core_State().launch.showErrors) return;
  if (frame != nullptr) {
    DumpList("Local Variables : \n", frame->Locals());
    CInstance* self = frame->Self();
    const Code_Hooks& hooks = Code_State().hooks;
    const CVariableList* variables =
        self != nullptr && hooks.instanceVariables != nullptr ? hooks.instanceVariables(self) : nullptr;
    DumpList("Self Variables : \n", variables);
  }
  DumpList("Global Variables : \n", CodeVariable_Globals());
}

void Code_Error_Show(const char* text, bool abort) {
  SCodeState& s = Code_State();
  if (s.suppressErrors) {
    s.codeErrorFlag = true;
    return;
  }
  if (s.errorAborting) return;
  if (text == nullptr) text = "";
  if (Core_State().abortOnAllErrors) abort = true;

  Core_BeforeModal();
  if (Core_State().launch.showErrors) {
    if (abort) {
      Code_Error_Box(text, false);
    } else {
      abort = Code_Error_Box(text, true);
    }
  }
  ReplaceBlock(s.errorLast, text, std::strlen(text));
  if (s.hooks.reported != nullptr) s.hooks.reported(text);
  if (s.errorSink != nullptr) {
    s.errorSink(text, abort);
  } else {
    OutputConsole.Output("ERROR!!! :: %s\n", text);
  }
  s.errorOccurred = true;

  if (abort) {
    s.errorAborting = true;
    Core_State().newRoom = ROOM_CODE_ABORT;
    Core_PostQuit();
  }
}

bool Code_Error_Box(const char* text, bool canIgnore) {
  if (text == nullptr) text = "";
  // A connected debugger stands in for the dialog, and the game goes on when it resumes.
  const auto debugger = Code_State().hooks.debuggerErrorBox;
  if (debugger != nullptr && debugger(text)) return false;

  // The dialog shows CR/LF lines; a line break takes one directly following CR or LF with it, so a
  // single empty line between two lines disappears.
  std::string shown = "\r\n" + std::string(43, '_') + "\r\n";
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') {
      shown += "\r\n";
      if (p[1] == '\r' || p[1] == '\n') ++p;
    } else if (*p == '\t') {
      shown.append(7, ' ');
    } else {
      shown += *p;
    }
  }
  return Core_ErrorBox("Code Error", shown.c_str(), canIgnore);
}

void Code_Error_SetSink(CodeErrorSink sink) { Code_State().errorSink = sink; }
