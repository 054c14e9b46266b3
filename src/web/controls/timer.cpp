// Timer rendering: a hidden element that the browser runtime turns into an interval.
#include "web/controls/timer.h"

#include "web/container.h"
#include "web/html.h"

namespace web {

Timer::Timer(const ControlInit& init, int intervalMillis) : BasicControl(init), interval_(intervalMillis) {}

Timer& Timer::setInterval(int intervalMillis) {
  interval_ = intervalMillis < 0 ? 0 : intervalMillis;
  changed();
  return *this;
}

bool Timer::acceptsEvents() const {
  return enabled() && interval_ > 0 && (parent() == nullptr || (parent()->shownOnPage() && parent()->enabledOnPage()));
}

void Timer::renderVisible(Html& html) const {
  html.open("span");
  writeCommonAttributes(html, "q-timer");
  html.flag("hidden");
  if (acceptsEvents() && handles("timer")) html.attr("data-timer", interval_);
  html.close();
}

}  // namespace web
