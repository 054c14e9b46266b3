// Calendar conversions sit on the expansion's hot path.
#include <benchmark/benchmark.h>

#include "util/date.h"
#include "util/locale.h"

static void BM_DateRoundTrip(benchmark::State& state) {
  std::int32_t day = 39514;
  for (auto _ : state) {
    const util::YearMonthDay v = util::Date(day).ymd();
    benchmark::DoNotOptimize(util::Date::fromYmd(v.year, v.month, v.day));
    day = 36000 + (day + 37) % 20000;
  }
}
BENCHMARK(BM_DateRoundTrip);

// Every planner item and time list entry formats a date or a time.
static void BM_FormatDateTime(benchmark::State& state) {
  const util::LocaleSettings locale = util::LocaleSettings::englishUnitedStates();
  util::DateTime value(util::Date(39514), util::Time::fromHms(7, 30));
  for (auto _ : state) {
    benchmark::DoNotOptimize(util::formatDateTime("dddd, mmmm d, yyyy h:nn AMPM", value, locale));
    value = value.addMinutes(37);
  }
}
BENCHMARK(BM_FormatDateTime);
