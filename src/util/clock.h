// The one source of "today" and "now"; tests pass a FixedClock to pin the date.
#pragma once

#include <atomic>
#include <cstdint>

#include "util/date.h"

namespace util {

class Clock {
 public:
  virtual ~Clock() = default;
  // The server's local wall-clock time. Thread-safe.
  virtual DateTime now() const = 0;
  Date today() const { return now().date(); }
};

// Reads the system clock in the server's local time zone.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  // A process-wide instance for the program's entry point to hand down.
  static const SystemClock& instance();
};

// The system clock moved by whole days so that it starts on `today`: the time of day and the
// passing of time stay real, only the calendar is pinned. For tests of the whole program.
class ShiftedClock final : public Clock {
 public:
  explicit ShiftedClock(Date today);
  DateTime now() const override;

 private:
  std::int64_t offsetMillis_;
};

// A clock that stands still until told otherwise. Thread-safe.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime at) : millis_(at.totalMillis()) {}
  DateTime now() const override { return DateTime::fromTotalMillis(millis_.load()); }
  void set(DateTime at) { millis_.store(at.totalMillis()); }
  void advanceMillis(std::int64_t millis) { millis_.fetch_add(millis); }

 private:
  std::atomic<std::int64_t> millis_;
};

}  // namespace util
