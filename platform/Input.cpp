#include "platform/Input.h"

namespace platform {
namespace {

IInputSink g_dropAll;
IInputSink* g_sink = &g_dropAll;
CursorReader g_cursorReader = nullptr;

}  // namespace

IInputSink& InputSink() { return *g_sink; }

IInputSink* InputSink_Set(IInputSink* sink) {
  IInputSink* previous = g_sink == &g_dropAll ? nullptr : g_sink;
  g_sink = sink != nullptr ? sink : &g_dropAll;
  return previous;
}

void Input_SetCursorReader(CursorReader reader) { g_cursorReader = reader; }

bool Input_ReadCursor(int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  return g_cursorReader != nullptr && g_cursorReader(x, y);
}

}  // namespace platform
