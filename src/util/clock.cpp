// The system clock in local time.
#include "util/clock.h"

#include <chrono>
#include <ctime>

namespace util {

DateTime SystemClock::now() const {
  // The clock is read once, so that the seconds and the milliseconds below belong to the same
  // instant.
  const auto point = std::chrono::system_clock::now();
  const auto sinceEpoch = point.time_since_epoch();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  std::tm local{};
  // The form that fills the caller's own buffer keeps `now` usable from several threads.
  localtime_r(&seconds, &local);
  return DateTime(Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                  Time::fromHms(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(millis)));
}

ShiftedClock::ShiftedClock(Date today)
    : offsetMillis_(static_cast<std::int64_t>(SystemClock::instance().today().daysUntil(today)) * kMillisPerDay) {}

DateTime ShiftedClock::now() const {
  return DateTime::fromTotalMillis(SystemClock::instance().now().totalMillis() + offsetMillis_);
}

const SystemClock& SystemClock::instance() {
  // Made at the first call; the language guarantees one initialization even when threads race for
  // it.
  static const SystemClock clock;
  return clock;
}

}  // namespace util
