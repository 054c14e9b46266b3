// The SMTP transport against a real server: what reaches the wire when stored
// notices carry line breaks, how many recipients one mail reaches, and delivery
// over STARTTLS and SSL with the server's certificate checked.
#include "mail/smtp_transport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/mail.h"
#include "engine/outbox.h"
#include "smtp_sink.h"

namespace mail {
namespace {

using std::chrono::seconds;
using testing::SmtpSink;

// Sends mails through the transport to a live sink and judges them by two records: the command
// lines the server read and the messages it stored. notice() builds a mail that a test then spoils
// or extends, and the fixture's settings() points the transport at the fixture's sink. The plain
// tests start that sink; the TLS tests start one of their own for each case and borrow only the
// settings. Stored messages are awaited with waitFor() before they are read, because the sink
// writes them in another process.
engine::OutboxMail notice(std::string to, std::string subject = "Room 1 booked") {
  engine::OutboxMail mail;
  mail.id = 7;
  mail.to = std::move(to);
  mail.from = "booking@example.org";
  mail.subject = std::move(subject);
  mail.body = "Budget meeting";
  return mail;
}

// Compares beginnings only, so an expected text may stop before the part of a line that does not
// matter.
std::size_t countOf(const std::vector<std::string>& lines, const std::string& start) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
}

// The header lines of a stored message.
std::vector<std::string> headerLines(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = message.find('\n', at);
    std::string line = message.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The blank line that closes the header ends the walk, so "A: 1\r\nB: 2\r\n\r\ntext" gives "A:
    // 1" and "B: 2". A last line without a line feed is dropped, which also keeps `at` from being
    // computed from npos.
    if (line.empty() || end == std::string::npos) return lines;
    lines.push_back(std::move(line));
    at = end + 1;
  }
}

class SmtpTransportTest : public ::testing::Test {
 protected:
  // The port is known from the sink's construction on, so this works before start(). Fields not
  // set here keep their defaults, and tests change the copy they get.
  SmtpSettings settings() const {
    SmtpSettings settings;
    settings.host = "127.0.0.1";
    settings.port = sink_.port();
    return settings;
  }

  SmtpSink sink_;
  SmtpTransport transport_{seconds(10)};
};

TEST_F(SmtpTransportTest, LineBreaksInRecipientsOrSubjectMakeNoSecondTransactionAndNoHeader) {
  sink_.start();
  // A subject filled from a field holding line breaks.
  transport_.send(notice("bob@example.org", "Room 1\r\nBcc: victim@example.net\r\nX-Forged: yes"), settings());
  ASSERT_TRUE(sink_.waitFor(1, seconds(10)));
  const std::vector<std::string> header = headerLines(sink_.messages().front());
  std::string shown;
  for (const std::string& line : header) shown += line + "\n";
  // Either name at the start of a line would mean that the subject had broken out into a header of
  // its own.
  EXPECT_EQ(countOf(header, "Bcc:") + countOf(header, "X-Forged:"), 0u) << shown;
  // Each CR LF pair has become one blank: "Room 1\r\nBcc:" arrives as "Room 1 Bcc:", all within
  // the one Subject line.
  EXPECT_EQ(countOf(header, "Subject: Room 1 Bcc: victim@example.net X-Forged: yes"), 1u) << shown;

  // A recipient text that, sent as typed, ends the first transaction and starts
  // another; and one without blanks or brackets, which looser readings of an
  // address let through.
  const std::string smuggled =
      "ann@example.org>\r\nDATA\r\nSubject: forged\r\n\r\nforged\r\n.\r\nMAIL "
      "FROM:<eve@evil.example>\r\n"
      "RCPT TO:<victim@example.net>\r\nDATA\r\nSubject: "
      "forged\r\n\r\nforged\r\n.\r\nRSET\r\nNOOP <x@y.z";
  const std::string bare = "carl@example.org\r\nRSET\r\nNOOP@example.org";
  // Two of the three recipients are malformed. They must be left out without costing the good one
  // its mail, hence no exception.
  EXPECT_NO_THROW(transport_.send(notice(smuggled + ", " + bare + ", bob@example.org"), settings()));
  const std::vector<std::string> commands = sink_.commands();
  std::string transcript;
  for (const std::string& line : commands) transcript += line + "\n";
  // The log still holds the first mail's commands, so 2 means one transaction for each of the two
  // sends. The recipient counts below work the same way: two in all, and both are bob.
  EXPECT_EQ(countOf(commands, "b'MAIL FROM"), 2u) << transcript;
  EXPECT_EQ(countOf(commands, "b'RCPT TO"), 2u) << transcript;
  EXPECT_EQ(countOf(commands, "b'RCPT TO: <bob@example.org>"), 2u) << transcript;
  EXPECT_EQ(countOf(commands, "b'DATA"), 2u) << transcript;
  // These are the commands hidden in the recipient texts; one at the start of a line would show
  // that a line break had reached the wire.
  EXPECT_EQ(countOf(commands, "b'RSET") + countOf(commands, "b'NOOP"), 0u) << transcript;
  ASSERT_TRUE(sink_.waitFor(2, seconds(10)));
  const std::vector<std::string> messages = sink_.messages();
  ASSERT_EQ(messages.size(), 2u) << "one message per mail, none smuggled in";
  EXPECT_EQ(countOf(headerLines(messages.back()), "X-RcptTo: bob@example.org"), 1u) << messages.back();
}

TEST_F(SmtpTransportTest, OneMailReachesAtMostTheRecipientLimit) {
  sink_.start();
  SmtpSettings limited = settings();
  limited.maxRecipients = 2;
  // Two recipients in To and one in Cc make three, one more than the limit of 2, so the Cc
  // recipient is the one left out.
  engine::OutboxMail mail = notice("ann@example.org, bob@example.org");
  mail.cc = "carl@example.org";
  transport_.send(mail, limited);
  ASSERT_TRUE(sink_.waitFor(1, seconds(10)));
  const std::vector<std::string> header = headerLines(sink_.messages().front());
  // Compares the whole line, unlike countOf(), which would also accept a third address appended to
  // these two. The server writes X-RcptTo from the recipients of the transaction, not from the
  // mail's own header.
  EXPECT_NE(std::find(header.begin(), header.end(), "X-RcptTo: ann@example.org, bob@example.org"), header.end());
}

TEST_F(SmtpTransportTest, ASenderThatIsNotOneAddressIsGivenUp) {
  sink_.start();
  engine::OutboxMail mail = notice("ann@example.org");
  mail.from = "booking@example.org>\r\nRCPT TO:<victim@example.net";
  // A bad sender fails the whole mail, whereas a bad recipient is merely skipped in the first
  // test.
  EXPECT_THROW(transport_.send(mail, settings()), UndeliverableMail);
  // A display name around one address is still one address. The name goes into the From header in
  // quotes, and only the bare address goes into MAIL FROM.
  mail.from = "Room Booking <booking@example.org>";
  transport_.send(mail, settings());
  ASSERT_TRUE(sink_.waitFor(1, seconds(10)));
  EXPECT_EQ(countOf(headerLines(sink_.messages().front()), "From: \"Room Booking\" <booking@example.org>"), 1u);
  // The log covers both sends. The refused sender begins with the same address, so a count of 1
  // also shows that its mail never got as far as MAIL FROM.
  EXPECT_EQ(countOf(sink_.commands(), "b'MAIL FROM: <booking@example.org>"), 1u);
}

TEST_F(SmtpTransportTest, StartTlsAndSslDeliverWhenTheServerCertificateIsTrusted) {
  struct Case {
    SmtpSink::Tls sink;
    config::SmtpSecurity security;
    const char* host;
  };
  // The two hosts differ so that both kinds of name in the default certificate are matched, the IP
  // entry and the DNS entry.
  for (const Case& c : {Case{SmtpSink::Tls::kStartTls, config::SmtpSecurity::kStartTls, "127.0.0.1"},
                        Case{SmtpSink::Tls::kSsl, config::SmtpSecurity::kSsl, "localhost"}}) {
    SmtpSink sink;
    sink.start(c.sink);
    SmtpSettings secure = settings();
    secure.host = c.host;
    secure.port = sink.port();
    secure.security = c.security;
    // The certificate is self-signed, so it serves as its own authority in the client's list.
    secure.caFile = sink.certificate().string();
    transport_.send(notice("ann@example.org"), secure);
    ASSERT_TRUE(sink.waitFor(1, seconds(10))) << c.host;
    const std::vector<std::string> commands = sink.commands();
    if (c.security == config::SmtpSecurity::kStartTls) {
      ASSERT_FALSE(commands.empty());
      EXPECT_TRUE(commands.front().starts_with("b'EHLO")) << commands.front();
      // The second command must already be the upgrade. With SSL there is no clear part to check,
      // as encryption starts before the first command.
      EXPECT_EQ(commands.at(1), "b'STARTTLS'") << "nothing but the greeting goes in the clear";
    }
    EXPECT_EQ(countOf(commands, "b'MAIL FROM: <booking@example.org>"), 1u);
  }
}

TEST_F(SmtpTransportTest, AnUntrustedOrMisnamedCertificateStopsTheMailBeforeAnythingIsSent) {
  struct Case {
    SmtpSink::Tls sink;
    config::SmtpSecurity security;
    const char* names;  // the certificate's names
    bool trusted;       // its own certificate among the trusted ones
  };
  for (const Case& c : {Case{SmtpSink::Tls::kStartTls, config::SmtpSecurity::kStartTls, nullptr, false},
                        Case{SmtpSink::Tls::kSsl, config::SmtpSecurity::kSsl, nullptr, false},
                        Case{SmtpSink::Tls::kStartTls, config::SmtpSecurity::kStartTls, "DNS:mail.example.org", true},
                        Case{SmtpSink::Tls::kSsl, config::SmtpSecurity::kSsl, "DNS:mail.example.org", true}}) {
    SmtpSink sink;
    sink.start(c.sink, c.names ? c.names : SmtpSink::kLocalNames);
    SmtpSettings secure = settings();
    secure.port = sink.port();
    secure.security = c.security;
    if (c.trusted) secure.caFile = sink.certificate().string();
    // A try block rather than EXPECT_THROW, because the text of the error is checked too: it has
    // to name the host and port.
    try {
      transport_.send(notice("ann@example.org"), secure);
      ADD_FAILURE() << "delivered with " << (c.names ? c.names : "an untrusted certificate");
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("127.0.0.1:" + std::to_string(sink.port())), std::string::npos)
          << error.what();
    }
    // A greeting or STARTTLS may be in the log, but no sender, recipient or text.
    EXPECT_EQ(countOf(sink.commands(), "b'MAIL FROM"), 0u);
    EXPECT_TRUE(sink.messages().empty());

    // The same mail to the same server now arrives, which shows that the certificate check alone
    // had stopped it.
    secure.verifyCertificate = false;  // the operator's explicit choice
    transport_.send(notice("ann@example.org"), secure);
    EXPECT_TRUE(sink.waitFor(1, seconds(10)));
  }
}

}  // namespace
}  // namespace mail
