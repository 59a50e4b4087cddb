/* A small library for the external-call tests: a table of signatures, a text result, sixteen reals,
   a call counter (to show that no library code ran), and RegisterCallbacks. */
#include <stdio.h>
#include <string.h>

static int calls = 0;

double ext_calls(void) { return calls; }

double ext_none(void) {
  ++calls;
  return 42.0;
}

double ext_mixed(double a, const char* s, double b) {
  ++calls;
  return a * 1000.0 + (double)strlen(s) * 10.0 + b;
}

double ext_four(const char* a, double b, const char* c, double d) {
  ++calls;
  return (double)strlen(a) * 1000.0 + b * 100.0 + (double)strlen(c) * 10.0 + d;
}

/* The text lives in one buffer the next call overwrites: the caller must copy it at once. */
const char* ext_text(const char* a, double n) {
  static char buffer[128];
  ++calls;
  snprintf(buffer, sizeof buffer, "%s*%d", a, (int)n);
  return buffer;
}

const char* ext_null_text(void) {
  ++calls;
  return NULL;
}

double ext_sixteen(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                   double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  ++calls;
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 + 12 * a12 +
         13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}

typedef void (*PostFn)(int map, int subtype);
typedef int (*CreateFn)(int count, ...);
typedef int (*AddRealFn)(int map, const char* key, double value);
typedef int (*AddStringFn)(int map, const char* key, const char* value);

void ext_RegisterCallbacks(PostFn post, CreateFn create, AddRealFn add_real, AddStringFn add_string) {
  ++calls;
  int map = create(2, "event", 0.0, "registered", "count", 7.0, (const char*)0);
  add_real(map, "extra", 1.5);
  add_string(map, "name", "sample");
  post(map, 70);
}

/* An extension package's init and final functions. */
static double initialised = 0;
double ext_init(void) {
  ++calls;
  initialised = 1;
  return 0;
}
double ext_final(void) {
  ++calls;
  initialised = 0;
  return 0;
}
double ext_initialised(void) { return initialised; }
