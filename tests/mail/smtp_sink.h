// A real SMTP server for the mail tests: aiosmtpd started as a child process on a free
// local port, writing each message it accepts as one file of a mail folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mail::testing {

class SmtpSink {
 public:
  // Reserves a free port on 127.0.0.1; nothing listens on it until start().
  SmtpSink();
  // Stops the server.
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // Starts the server and returns once it accepts connections; throws std::runtime_error
  // when it does not within 20 seconds.
  void start();
  void stop();
  std::uint16_t port() const { return port_; }

  // The messages received so far, as stored (headers added by the server included), in
  // the order of their files' names.
  std::vector<std::string> messages() const;
  // Waits until at least `count` messages arrived; false when `timeout` passed first.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  testing_support::TempDir folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace mail::testing
