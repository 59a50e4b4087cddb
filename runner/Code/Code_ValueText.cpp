#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Strings.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// The growing text of Value_AppendText: a memory-manager block [start, start + capacity) written up
// to the cursor and always NUL-terminated there.
struct TextSink {
  char** cursor;
  char** start;
  size_t* capacity;
  // Shared nested arrays double the text at each level: past the bound the text stops growing.
  bool over = false;

  size_t Used() const { return *start != nullptr ? static_cast<size_t>(*cursor - *start) : 0; }

  // Room for n more bytes and the terminator; false (and `over`) past kStringsMaxBuilt.
  bool Reserve(size_t n) {
    const size_t used = Used();
    if (over || n > kStringsMaxBuilt - std::min(used, kStringsMaxBuilt)) {
      over = true;
      return false;
    }
    if (*start != nullptr && used + n + 1 <= *capacity) return true;
    const size_t need = used + n + 1;
    const size_t grown = std::min(std::max(*capacity * 2, need + 1), kStringsMaxBuilt + 2);
    *start = static_cast<char*>(MEM_REALLOC(*start, grown));
    *capacity = grown;
    *cursor = *start + used;
    return true;
  }

  void Append(const char* text, size_t n) {
    if (!Reserve(n)) return;
    std::memcpy(*cursor, text, n);
    *cursor += n;
    **cursor = '\0';
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }

  // Formats straight into the block; a number too long for the first guess (1e308 with "%.2f" is
  // over 300 characters) is formatted again once the room is there.
  template <typename FormatFn>
  void AppendFormatted(FormatFn format) {
    if (!Reserve(32)) return;
    size_t room = *capacity - Used();
    const int n = format(*cursor, room);
    if (n < 0) {
      **cursor = '\0';
      return;
    }
    if (static_cast<size_t>(n) >= room) {
      if (!Reserve(static_cast<size_t>(n))) {
        **cursor = '\0';
        return;
      }
      format(*cursor, static_cast<size_t>(n) + 1);
    }
    *cursor += n;
  }
};

// A walk of one value into text: where it is among nested arrays, and why it stopped, if it did.
struct TextWalk {
  TextSink sink;
  SValueArrayPath path;
  bool cycle = false;

  bool Stopped() const { return cycle || sink.over; }
};

// "%lld" of x written backwards from `end`, without the C library's format parser (turning counters into
// texts is most of what `string` does); returns where the text starts.
// "00" to "99", two digits a division.
constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* IntegerText(int64_t x, char* end) {
  uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
  char* at = end;
  while (magnitude >= 100) {
    const auto pair = static_cast<size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    at -= 2;
    at[0] = kDigitPairs[pair];
    at[1] = kDigitPairs[pair + 1];
  }
  if (magnitude >= 10) {
    at -= 2;
    at[0] = kDigitPairs[magnitude * 2];
    at[1] = kDigitPairs[magnitude * 2 + 1];
  } else {
    *--at = static_cast<char>('0' + magnitude);
  }
  if (x < 0) *--at = '-';
  return at;
}
constexpr size_t kIntegerRoom = 20;  // "-9223372036854775808"

void AppendInteger(TextSink& sink, int64_t x) {
  char digits[kIntegerRoom];
  const char* at = IntegerText(x, digits + kIntegerRoom);
  sink.Append(at, static_cast<size_t>(digits + kIntegerRoom - at));
}

// Whether the real prints as a whole number, and which.
inline bool WholeReal(double d, int64_t* whole) {
  if (std::isnan(d)) return false;
  *whole = Base_TruncToInt64(d);
  return static_cast<double>(*whole) == d;
}

void AppendReal(TextSink& sink, double d) {
  if (std::isnan(d)) {
    sink.Append("NaN", 3);
    return;
  }
  int64_t whole;
  if (WholeReal(d, &whole)) {
    AppendInteger(sink, whole);
  } else {
    sink.AppendFormatted([d](char* b, size_t cap) { return Base_Format(b, cap, "%.2f", d); });
  }
}

void AppendValue(TextWalk& walk, const SValue* v) {
  TextSink& sink = walk.sink;
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: AppendReal(sink, v->val); break;
    case VALUE_STRING:
      if (v->str != nullptr) sink.Append(v->str);
      break;
    case VALUE_ARRAY: {
      const SValueArray* record = walk.path.depth < kValueMaxDepth ? v->arr : nullptr;
      if (record != nullptr && walk.path.Contains(record)) {
        walk.cycle = true;
        return;
      }
      sink.Append("{ ", 2);
      if (record != nullptr) {
        walk.path.arrays[walk.path.depth++] = record;
        for (int32_t r = 0; r < record->rowCount && !walk.Stopped(); ++r) {
          const SValueArrayRow& row = record->rows[r];
          sink.Append("{ ", 2);
          for (int32_t i = 0; i < row.length && !walk.Stopped(); ++i) {
            if (i > 0) sink.Append(",", 1);
            AppendValue(walk, &row.items[i]);
          }
          sink.Append(" }, ", 4);
        }
        --walk.path.depth;
      }
      sink.Append(" }", 2);
      break;
    }
    case VALUE_INT64: AppendInteger(sink, v->v64); break;
    case VALUE_INT32: AppendInteger(sink, v->v32); break;
    case VALUE_UNDEFINED: sink.Append("undefined", 9); break;
    case VALUE_PTR: {
      void* p = v->ptr;
      sink.AppendFormatted([p](char* b, size_t cap) { return Base_Format(b, cap, "%p", p); });
      break;
    }
    default: break;
  }
}

constexpr int32_t kPrintLimit = 30;
// Thirty rows of thirty items still multiply at each level of shared arrays: a debug print stops here.
constexpr size_t kPrintMaxBytes = size_t{1} << 20;

void PrintValue(std::string& out, const SValue* v, SValueArrayPath& path) {
  if (out.size() > kPrintMaxBytes) return;
  switch (v->kind) {  // the whole word: marked values print nothing
    case VALUE_REAL: {
      const double d = v->val;
      if (static_cast<double>(Base_RoundToInt32(d)) == d) {
        out += Base_FormatString("%d", Base_TruncToInt32(d));
      } else {
        out += Base_FormatString("%f", d);
      }
      break;
    }
    case VALUE_STRING:
      out += '"';
      if (v->str != nullptr) out += v->str;
      out += '"';
      break;
    case VALUE_ARRAY: {
      const SValueArray* record = path.depth < kValueMaxDepth ? v->arr : nullptr;
      if (record != nullptr && path.Contains(record)) {
        out += "{ ... }";  // the array itself, again
        break;
      }
      out += "{ ";
      if (record != nullptr) {
        path.arrays[path.depth++] = record;
        const int32_t rows = std::min(record->rowCount, kPrintLimit);
        for (int32_t r = 0; r < rows; ++r) {
          const SValueArrayRow& row = record->rows[r];
          out += "{ ";
          const int32_t items = std::min(row.length, kPrintLimit);
          for (int32_t i = 0; i < items; ++i) {
            if (i > 0) out += " ,";
            PrintValue(out, &row.items[i], path);
          }
          if (row.length > kPrintLimit) out += " ... ";
          out += "},  ";
        }
        if (record->rowCount > kPrintLimit) out += " ... ";
        --path.depth;
      }
      out += " }";
      break;
    }
    case VALUE_INT64:
      out += Base_FormatString("%d", static_cast<int32_t>(v->v64));  // the low word
      break;
    case VALUE_INT32: out += Base_FormatString("%d", v->v32); break;
    case VALUE_UNDEFINED: out += "undefined"; break;
    case VALUE_PTR: out += Base_FormatString("%p", v->ptr); break;
    default: break;
  }
}

}  // namespace

void Value_AppendText(char** cursor, char** start, size_t* capacity, const SValue* v) {
  TextWalk walk{TextSink{cursor, start, capacity}, SValueArrayPath{}};
  AppendValue(walk, v);
}

void Value_AppendString(char** cursor, char** start, size_t* capacity, const char* text) {
  if (text == nullptr) return;
  TextSink sink{cursor, start, capacity};
  sink.Append(text);
}

char* Value_ToNewText(const SValue* v) {
  char* start = nullptr;
  char* cursor = nullptr;
  size_t capacity = 0;
  TextWalk walk{TextSink{&cursor, &start, &capacity}, SValueArrayPath{}};
  walk.sink.Reserve(0);  // an empty text is still a block
  *cursor = '\0';
  AppendValue(walk, v);
  if (walk.Stopped()) {
    // Such a text has no end, or none the game could hold: the script hears why and goes on.
    *start = '\0';
    if (walk.cycle) {
      Code_ReportError("Cannot make text of an array that holds itself: its text would never end");
    } else {
      Code_ReportError("Cannot make text of an array whose text would pass %zu MiB", kStringsMaxBuilt >> 20);
    }
    if (capacity > 4096) {
      MEM_FREE(start);
      start = static_cast<char*>(MEM_ALLOC(1));
      *start = '\0';
    }
  }
  return start;
}

char* CodeValue_ToText(const SValue* v) {
  int64_t whole;
  if (CodeValue_Kind(v) == VALUE_STRING) return v->str != nullptr ? Code_TextShare(v->str) : Code_TextNew(0);
  if (CodeValue_Kind(v) == VALUE_REAL && WholeReal(v->val, &whole)) {
    char digits[kIntegerRoom];
    const char* at = IntegerText(whole, digits + kIntegerRoom);
    return Code_TextFrom(at, static_cast<size_t>(digits + kIntegerRoom - at));
  }
  return Code_TextAdopt(Value_ToNewText(v));
}

void Value_Print(tagIConsole* console, const SValue* v) {
  if (console == nullptr) return;
  std::string text;
  SValueArrayPath path;
  PrintValue(text, v, path);
  if (text.size() > kPrintMaxBytes) text += " ... ";
  // In pieces: a console's log keeps at most 4095 bytes of one message.
  constexpr size_t kPiece = 4000;
  for (size_t at = 0; at < text.size(); at += kPiece) {
    const size_t n = std::min(kPiece, text.size() - at);
    console->Output("%.*s", static_cast<int>(n), text.data() + at);
  }
}
