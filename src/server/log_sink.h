// Where the server's log lines go: the console's standard output or the window's log.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

namespace server {

// Receives whole log lines (no line end). Implementations are thread-safe: lines come from
// the operator's thread and from the web server's worker threads alike.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void append(const std::string& line) = 0;
};

// Writes each line and a line end to a stream, flushed, one line at a time.
class StreamLogSink final : public LogSink {
 public:
  // `out` must outlive the sink.
  explicit StreamLogSink(std::ostream& out) : out_(out) {}
  void append(const std::string& line) override;

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace server
