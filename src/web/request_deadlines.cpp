// The request watchdog: one thread that sleeps while nothing is armed.
#include "web/request_deadlines.h"

#include <Poco/Exception.h>

namespace web {
namespace {

// Copies of a StreamSocket share one impl, so each copy finds the same map entry by this
// descriptor.
std::intptr_t handleOf(const Poco::Net::StreamSocket& socket) {
  return static_cast<std::intptr_t>(socket.impl()->sockfd());
}

}  // namespace

// The thread may enter run() at once, so the members it uses must be declared before watchdog_.
RequestDeadlines::RequestDeadlines(std::chrono::milliseconds tick)
    : tick_(tick), watchdog_([this](std::stop_token stop) { run(stop); }) {}

RequestDeadlines::~RequestDeadlines() {
  // The stop request ends either wait in run(); joining here keeps the thread from outliving the
  // members it uses.
  watchdog_.request_stop();
  watchdog_.join();
}

void RequestDeadlines::watch(const Poco::Net::StreamSocket& socket) {
  std::lock_guard lock(mutex_);
  watched_.insert_or_assign(handleOf(socket), Watched{socket, std::nullopt});
}

void RequestDeadlines::unwatch(const Poco::Net::StreamSocket& socket) {
  std::lock_guard lock(mutex_);
  const auto it = watched_.find(handleOf(socket));
  if (it == watched_.end()) return;
  if (it->second.deadline) --armedCount_;
  watched_.erase(it);
}

void RequestDeadlines::arm(const Poco::Net::StreamSocket& socket, std::chrono::milliseconds within) {
  {
    std::lock_guard lock(mutex_);
    const auto it = watched_.find(handleOf(socket));
    if (it == watched_.end()) return;
    // Re-arming only moves the deadline; counting it again would keep the watchdog ticking with
    // nothing armed.
    if (!it->second.deadline) ++armedCount_;
    it->second.deadline = Clock::now() + within;
  }
  armed_.notify_one();
}

void RequestDeadlines::disarm(const Poco::Net::StreamSocket& socket) {
  std::lock_guard lock(mutex_);
  const auto it = watched_.find(handleOf(socket));
  if (it == watched_.end() || !it->second.deadline) return;
  it->second.deadline.reset();
  --armedCount_;
}

void RequestDeadlines::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (armedCount_ == 0) {
      armed_.wait(lock, stop, [this] { return armedCount_ > 0; });
      continue;
    }
    // The predicate is always false, so arm() cannot cut a tick short; only a stop can. With ticks
    // of 1 s, a deadline 2.5 s into the ticking is noticed at about 3 s.
    armed_.wait_for(lock, stop, tick_, [] { return false; });
    const Clock::time_point now = Clock::now();
    for (auto& [handle, watched] : watched_) {
      if (!watched.deadline || *watched.deadline > now) continue;
      // Clearing first makes a deadline fire once; the entry stays until unwatch() and can be
      // armed again.
      watched.deadline.reset();
      --armedCount_;
      try {
        watched.socket.shutdown();
      } catch (const Poco::Exception&) {
        // Already shut down by the client: its thread is woken all the same.
      }
    }
  }
}

}  // namespace web
