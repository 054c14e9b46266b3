// Calendar conversions sit on the expansion's hot path.
#include <benchmark/benchmark.h>

#include "util/date.h"

static void BM_DateRoundTrip(benchmark::State& state) {
  std::int32_t day = 39514;
  for (auto _ : state) {
    const util::YearMonthDay v = util::Date(day).ymd();
    benchmark::DoNotOptimize(util::Date::fromYmd(v.year, v.month, v.day));
    day = 36000 + (day + 37) % 20000;
  }
}
BENCHMARK(BM_DateRoundTrip);
