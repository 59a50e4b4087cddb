// The date module's conversions, in New York time and in UTC, and the text form (compared with bare
// strftime_l on a locale made once, the floor under it).
#include <benchmark/benchmark.h>
#include <locale.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_Testing.h"

namespace {

// TZ for one benchmark, restored after it.
class BenchZone {
 public:
  explicit BenchZone(const char* tz) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~BenchZone() {
    if (m_had) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    Core_DateSetUtc(false);
  }

 private:
  std::string m_old;
  bool m_had = false;
};

const double kDay = Core_DateFromSeconds(1626350400);  // 15 July 2021, 12:00 UTC

void BM_Date_GetHour(benchmark::State& state) {
  const BenchZone zone("America/New_York");
  Core_DateSetUtc(state.range(0) != 0);
  double d = kDay;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Core_DateGet(d, DatePart::Hour));
    d += 1.0 / 24;
  }
  state.SetLabel(state.range(0) != 0 ? "utc" : "local");
}
BENCHMARK(BM_Date_GetHour)->Arg(0)->Arg(1);

void BM_Date_MakeDateTime(benchmark::State& state) {
  const BenchZone zone("America/New_York");
  Core_DateSetUtc(state.range(0) != 0);
  int32_t day = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Core_DateMakeDateTime(2021, 7, day, 12, 30, 15));
    day = day % 28 + 1;
  }
  state.SetLabel(state.range(0) != 0 ? "utc" : "local");
}
BENCHMARK(BM_Date_MakeDateTime)->Arg(0)->Arg(1);

void BM_Date_IncMonth(benchmark::State& state) {
  const BenchZone zone("America/New_York");
  for (auto _ : state) benchmark::DoNotOptimize(Core_DateAdd(kDay, DateStep::Month, 1));
}
BENCHMARK(BM_Date_IncMonth);

void BM_Date_DateTimeString(benchmark::State& state) {
  const BenchZone zone("America/New_York");
  for (auto _ : state) benchmark::DoNotOptimize(Core_DateText(kDay, DateText::DateTime));
}
BENCHMARK(BM_Date_DateTimeString);

// The floor under the text form: the same formatting with a locale made once.
void BM_Date_StrftimeOnOneLocale(benchmark::State& state) {
  const BenchZone zone("America/New_York");
  locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::tm fields{};
  Core_DateFields(kDay, &fields);
  char text[1024];
  for (auto _ : state) benchmark::DoNotOptimize(strftime_l(text, sizeof text, "%c", &fields, locale));
  freelocale(locale);
}
BENCHMARK(BM_Date_StrftimeOnOneLocale);

}  // namespace
