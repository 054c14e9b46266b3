// Timer: posts its event every interval while enabled (in the browser; nothing is shown).
#pragma once

#include "web/control.h"

namespace web {

class Timer final : public BasicControl<Timer> {
 public:
  explicit Timer(const ControlInit& init, int intervalMillis = 0);

  // Milliseconds between ticks; 0 stops the timer.
  int interval() const { return interval_; }
  Timer& setInterval(int intervalMillis);
  Timer& onTimer(std::function<void()> handler) { return on("timer", std::move(handler)); }

  // A timer has nothing to show, so only being enabled (and on a shown part of the page) counts.
  bool acceptsEvents() const override;

 private:
  void renderVisible(Html& html) const override;
  int interval_;
};

}  // namespace web
