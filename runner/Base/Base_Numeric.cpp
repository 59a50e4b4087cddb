#include "runner/Base/Base_Numeric.h"

#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runner/Base/Base_State.h"

namespace {

// The C locale of Base_State(), made on first use.
locale_t CLocale() {
  std::atomic<locale_t>& slot = Base_State().cLocale;
  locale_t loc = slot.load(std::memory_order_acquire);
  if (loc != static_cast<locale_t>(0)) return loc;
  locale_t made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (slot.compare_exchange_strong(loc, made, std::memory_order_acq_rel, std::memory_order_acquire)) return made;
  if (made != static_cast<locale_t>(0)) freelocale(made);
  return loc;
}

struct CLocaleScope {
  locale_t previous;
  CLocaleScope() : previous(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous); }
};

}  // namespace

double Base_RoundHalfEven(double d) {
  // nearbyint follows the current rounding mode, which the runner never changes from to-nearest-even.
  return std::nearbyint(d);
}

int32_t Base_TruncToInt32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return kInt32Indefinite;
  return static_cast<int32_t>(d);
}

int64_t Base_TruncToInt64(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return kInt64Indefinite;
  return static_cast<int64_t>(d);
}

int64_t Base_RoundToInt64(double d) { return Base_TruncToInt64(Base_RoundHalfEven(d)); }

int Base_FormatV(char* buf, size_t cap, const char* format, va_list args) {
  CLocaleScope scope;
  return std::vsnprintf(buf, cap, format, args);
}

int Base_Format(char* buf, size_t cap, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Base_FormatV(buf, cap, format, args);
  va_end(args);
  return n;
}

std::string Base_FormatStringV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = Base_FormatV(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) Base_FormatV(text.data(), text.size() + 1, format, args);
  return text;
}

std::string Base_FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Base_FormatStringV(format, args);
  va_end(args);
  return text;
}

bool Base_ParseReal(const char* text, double* out) {
  if (text == nullptr) return false;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (!std::isdigit(static_cast<unsigned char>(*e))) return false;
    while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
    p = e;
  }
  const char* end = p;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p != '\0') return false;
  // The shape is checked above, so strtod only ever sees a plain decimal number.
  CLocaleScope scope;
  char* stop = nullptr;
  const double d = std::strtod(start, &stop);
  if (stop != end) return false;
  *out = d;
  return true;
}

bool Base_ParseRealPrefix(const char* text, double* out) {
  if (text == nullptr) return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (digit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (digit(*p)) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (digit(*e)) {
      while (digit(*e)) ++e;
      p = e;
    }
  }
  // The number alone goes through the strict reader.
  const std::string number(text, static_cast<size_t>(p - text));
  return Base_ParseReal(number.c_str(), out);
}

int32_t Base_ParseIntPrefix(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}
