// A real SMTP server for the mail tests: aiosmtpd started as a child process on
// a free local port, writing each message it accepts as one file of a mail
// folder and each command line it reads into its log; in the clear, with
// STARTTLS or over SSL.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mail::testing {

class SmtpSink {
 public:
  enum class Tls {
    kNone,
    kStartTls,  // STARTTLS offered and required before a mail is accepted
    kSsl,       // TLS from the first byte
  };

  // Reserves a free port on 127.0.0.1; nothing listens on it until start().
  SmtpSink();
  // Stops the server.
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // The names of the certificate the server presents by default.
  static constexpr const char* kLocalNames = "DNS:localhost,IP:127.0.0.1";

  // Starts the server and returns once it accepts connections; throws
  // std::runtime_error when it does not within 20 seconds. With TLS the server
  // presents a self-signed certificate (made with the openssl command) for
  // `names`, a subjectAltName list.
  void start(Tls tls = Tls::kNone, const std::string& names = kLocalNames);
  void stop();
  std::uint16_t port() const { return port_; }

  // The messages received so far, as stored (headers added by the server
  // included), in the order of their files' names.
  std::vector<std::string> messages() const;
  // Waits until at least `count` messages arrived; false when `timeout` passed
  // first.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout) const;
  // The command lines the server read so far, in order, as Python writes bytes
  // ("b'MAIL FROM:<ann@example.org>'"); DATA lines are not among them.
  std::vector<std::string> commands() const;
  // The certificate the server presents with TLS (PEM); it is its own issuer.
  std::filesystem::path certificate() const { return folder_.path() / "cert.pem"; }

 private:
  testing_support::TempDir folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = 0;
};

}  // namespace mail::testing
