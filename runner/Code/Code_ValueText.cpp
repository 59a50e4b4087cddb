#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/Base/Base_Numeric.h"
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

  size_t Used() const { return *start != nullptr ? static_cast<size_t>(*cursor - *start) : 0; }

  // Room for n more bytes and the terminator.
  void Reserve(size_t n) {
    const size_t used = Used();
    if (*start != nullptr && used + n + 1 <= *capacity) return;
    const size_t need = used + n + 1;
    const size_t grown = std::max(*capacity * 2, need + 1);
    *start = static_cast<char*>(MEM_REALLOC(*start, grown));
    *capacity = grown;
    *cursor = *start + used;
  }

  void Append(const char* text, size_t n) {
    Reserve(n);
    std::memcpy(*cursor, text, n);
    *cursor += n;
    **cursor = '\0';
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }

  // Formats straight into the block; a number too long for the first guess (1e308 with "%.2f" is
  // over 300 characters) is formatted again once the room is there.
  template <typename FormatFn>
  void AppendFormatted(FormatFn format) {
    Reserve(32);
    size_t room = *capacity - Used();
    const int n = format(*cursor, room);
    if (n < 0) {
      **cursor = '\0';
      return;
    }
    if (static_cast<size_t>(n) >= room) {
      Reserve(static_cast<size_t>(n));
      format(*cursor, static_cast<size_t>(n) + 1);
    }
    *cursor += n;
  }
};

void AppendReal(TextSink& sink, double d) {
  if (std::isnan(d)) {
    sink.Append("NaN", 3);
    return;
  }
  const int64_t whole = Base_TruncToInt64(d);
  if (static_cast<double>(whole) == d) {
    sink.AppendFormatted(
        [whole](char* b, size_t cap) { return Base_Format(b, cap, "%lld", static_cast<long long>(whole)); });
  } else {
    sink.AppendFormatted([d](char* b, size_t cap) { return Base_Format(b, cap, "%.2f", d); });
  }
}

void AppendValue(TextSink& sink, const SValue* v, int depth) {
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: AppendReal(sink, v->val); break;
    case VALUE_STRING:
      if (v->str != nullptr) sink.Append(v->str);
      break;
    case VALUE_ARRAY: {
      sink.Append("{ ", 2);
      const SValueArray* record = depth < kValueMaxDepth ? v->arr : nullptr;
      if (record != nullptr) {
        for (int32_t r = 0; r < record->rowCount; ++r) {
          const SValueArrayRow& row = record->rows[r];
          sink.Append("{ ", 2);
          for (int32_t i = 0; i < row.length; ++i) {
            if (i > 0) sink.Append(",", 1);
            AppendValue(sink, &row.items[i], depth + 1);
          }
          sink.Append(" }, ", 4);
        }
      }
      sink.Append(" }", 2);
      break;
    }
    case VALUE_INT64: {
      const long long x = v->v64;
      sink.AppendFormatted([x](char* b, size_t cap) { return Base_Format(b, cap, "%lld", x); });
      break;
    }
    case VALUE_INT32: {
      const int x = v->v32;
      sink.AppendFormatted([x](char* b, size_t cap) { return Base_Format(b, cap, "%d", x); });
      break;
    }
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

void PrintValue(std::string& out, const SValue* v, int depth) {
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
      out += "{ ";
      const SValueArray* record = depth < kValueMaxDepth ? v->arr : nullptr;
      if (record != nullptr) {
        const int32_t rows = std::min(record->rowCount, kPrintLimit);
        for (int32_t r = 0; r < rows; ++r) {
          const SValueArrayRow& row = record->rows[r];
          out += "{ ";
          const int32_t items = std::min(row.length, kPrintLimit);
          for (int32_t i = 0; i < items; ++i) {
            if (i > 0) out += " ,";
            PrintValue(out, &row.items[i], depth + 1);
          }
          if (row.length > kPrintLimit) out += " ... ";
          out += "},  ";
        }
        if (record->rowCount > kPrintLimit) out += " ... ";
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
  TextSink sink{cursor, start, capacity};
  AppendValue(sink, v, 0);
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
  TextSink sink{&cursor, &start, &capacity};
  sink.Reserve(0);  // an empty text is still a block
  *cursor = '\0';
  AppendValue(sink, v, 0);
  return start;
}

void Value_Print(tagIConsole* console, const SValue* v) {
  if (console == nullptr) return;
  std::string text;
  PrintValue(text, v, 0);
  // In pieces: a console's log keeps at most 4095 bytes of one message.
  constexpr size_t kPiece = 4000;
  for (size_t at = 0; at < text.size(); at += kPiece) {
    const size_t n = std::min(kPiece, text.size() - at);
    console->Output("%.*s", static_cast<int>(n), text.data() + at);
  }
}
