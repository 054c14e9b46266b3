// What the server tests share: a log kept in memory, a one-label first page, a GET helper.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/log_sink.h"
#include "web/controls.h"
#include "web/page.h"

namespace server_testing {

class MemoryLogSink final : public server::LogSink {
 public:
  void append(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    changed_.notify_all();
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool contains(const std::string& line) const {
    std::lock_guard lock(mutex_);
    for (const auto& held : lines_) {
      if (held == line) return true;
    }
    return false;
  }
  // Waits (at most `limit`) for a line for which `match` holds; true when one came.
  bool waitFor(const std::function<bool(const std::string&)>& match,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      for (const auto& held : lines_) {
        if (match(held)) return true;
      }
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> lines_;
};

class BlankPage final : public web::Page {
 public:
  explicit BlankPage(web::Session& session) : web::Page(session) {
    setTitle("Blank");
    add<web::Label>("lblHello", "Hello");
  }
};

// GET path from 127.0.0.1:port; returns the status (0 when nothing answered).
int getStatus(int port, const std::string& path = "/");

// A port that nothing listens on right now.
int freePort();

}  // namespace server_testing
