// Building the message and talking SMTP, in the clear or over TLS.
#include "mail/smtp_transport.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/MailMessage.h>
#include <Poco/Net/MailRecipient.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SMTPClientSession.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/StringPartSource.h>
#include <Poco/Timespan.h>

#include <algorithm>
#include <memory>

#include "data/mail_address.h"
#include "engine/outbox.h"

namespace mail {
namespace {

using Poco::Net::Context;
using Poco::Net::MailMessage;
using Poco::Net::MailRecipient;

// A client session that can switch its connection to TLS after STARTTLS: POCO's
// secure session only learns the host name to check the certificate against
// when it opens the connection itself, and then without a connect timeout.
class StartTlsSession final : public Poco::Net::SMTPClientSession {
 public:
  using SMTPClientSession::SMTPClientSession;

  // Asks for STARTTLS and does the handshake; throws when the server refuses or
  // the handshake (or the certificate check) fails. Nothing is sent in the
  // clear before.
  void startTls(const std::string& host, Context::Ptr context) {
    std::string response;
    const int status = sendCommand("STARTTLS", response);
    if (!isPositiveCompletion(status)) {
      throw Poco::Net::SMTPException("the server does not offer STARTTLS", response, status);
    }
    socket() = Poco::Net::SecureStreamSocket::attach(socket(), host, context);
  }
};

Context::Ptr tlsContext(const SmtpSettings& settings) {
  Context::Params params;
  // STRICT: the host name is checked even for a server on this machine.
  params.verificationMode = settings.verifyCertificate ? Context::VERIFY_STRICT : Context::VERIFY_NONE;
  params.caLocation = settings.caFile;
  params.loadDefaultCAs = true;
  Context::Ptr context = new Context(Context::TLS_CLIENT_USE, params);
  context->requireMinimumProtocol(Context::PROTO_TLSV1_2);
  context->enableExtendedCertificateVerification(settings.verifyCertificate);
  return context;
}

// The sender as one address, or UndeliverableMail.
data::Mailbox senderOf(const engine::OutboxMail& mail) {
  std::optional<data::Mailbox> sender = data::parseMailbox(mail.from);
  if (!sender) throw UndeliverableMail("the sender \"" + data::shownText(mail.from) + "\" is not one mail address");
  return std::move(*sender);
}

// The From header: the address, after its name when it has one (quoted, or
// encoded when it is not ASCII). The name never holds "<", so the envelope
// takes the address.
std::string fromHeader(const data::Mailbox& sender) {
  const std::string name = data::mailHeaderText(sender.name);
  if (name.empty()) return sender.address;
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > 127; })) {
    return MailMessage::encodeWord(name, "UTF-8") + " <" + sender.address + ">";
  }
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + sender.address + ">";
}

// Fills `message` (POCO's messages cannot be copied or moved). Every address on
// the wire has passed the strict check, and every header value is one line: a
// line break in a stored notice can never start a command or a header of its
// own.
void buildMessage(const engine::OutboxMail& mail, int maxRecipients, MailMessage& message) {
  const data::Mailbox sender = senderOf(mail);
  message.setSender(fromHeader(sender));
  data::RecipientList to = data::parseRecipients(mail.to);
  data::RecipientList cc = data::parseRecipients(mail.cc);
  Poco::Logger& log = Poco::Logger::get("mail");
  std::vector<std::string> refused = std::move(to.refused);
  refused.insert(refused.end(), cc.refused.begin(), cc.refused.end());
  for (const std::string& entry : refused) {
    log.warning("notice " + std::to_string(mail.id) + ": not sent to \"" + entry + "\": not one mail address");
  }
  std::size_t count = 0;
  std::size_t dropped = 0;
  const auto add = [&](const std::vector<std::string>& addresses, MailRecipient::RecipientType type) {
    for (const std::string& address : addresses) {
      if (count >= static_cast<std::size_t>(std::max(maxRecipients, 0))) {
        ++dropped;
        continue;
      }
      message.addRecipient(MailRecipient(type, address));
      ++count;
    }
  };
  add(to.addresses, MailRecipient::PRIMARY_RECIPIENT);
  add(cc.addresses, MailRecipient::CC_RECIPIENT);
  if (dropped > 0) {
    log.warning("notice " + std::to_string(mail.id) + ": sent to the first " + std::to_string(count) +
                " recipients only; not sent to " + std::to_string(dropped) + " more");
  }
  if (message.recipients().empty()) {
    throw UndeliverableMail("no mail address among the recipients \"" + data::shownText(mail.to) + "\" and \"" +
                            data::shownText(mail.cc) + "\"");
  }
  message.setSubject(MailMessage::encodeWord(data::mailHeaderText(mail.subject), "UTF-8"));
  // The outbox row identifies the notice, so a repeated attempt carries the
  // same ID.
  const std::string domain = sender.address.substr(sender.address.rfind('@') + 1);
  message.set("Message-ID", "<quorval-notice-" + std::to_string(mail.id) + "@" + domain + ">");
  // A part of its own: the body survives (setContent is dropped once parts
  // exist).
  message.addContent(new Poco::Net::StringPartSource(mail.body, "text/plain; charset=UTF-8"),
                     MailMessage::ENCODING_QUOTED_PRINTABLE);
}

// Connects, in the clear or (for SSL) with TLS from the first byte.
Poco::Net::StreamSocket connect(const SmtpSettings& settings, const Poco::Timespan& timeout) {
  const Poco::Net::SocketAddress address(settings.host, settings.port);
  if (settings.security == config::SmtpSecurity::kSsl) {
    Poco::Net::SecureStreamSocket socket(tlsContext(settings));
    socket.setPeerHostName(settings.host);
    socket.connect(address, timeout);
    return socket;
  }
  Poco::Net::StreamSocket socket;
  socket.connect(address, timeout);
  return socket;
}

void converse(StartTlsSession& session, const SmtpSettings& settings, const MailMessage& message) {
  if (settings.security == config::SmtpSecurity::kStartTls) {
    session.login();
    session.startTls(settings.host, tlsContext(settings));
    // The greeting below is a new one: what the server offered in the clear no
    // longer counts.
  }
  if (settings.authentication) {
    session.login(Poco::Net::SMTPClientSession::AUTH_LOGIN, settings.login, settings.password);
  } else {
    session.login();
  }
  session.sendMessage(message);
}

}  // namespace

void SmtpTransport::send(const engine::OutboxMail& mail, const SmtpSettings& settings) {
  MailMessage message;
  buildMessage(mail, settings.maxRecipients, message);
  const Poco::Timespan timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout_).count());
  const std::string server = settings.host + ":" + std::to_string(settings.port);
  try {
    Poco::Net::StreamSocket socket = connect(settings, timeout);
    socket.setReceiveTimeout(timeout);
    socket.setSendTimeout(timeout);
    StartTlsSession session(socket);
    session.setTimeout(timeout);
    try {
      converse(session, settings, message);
    } catch (...) {
      try {
        session.close();
      } catch (const Poco::Exception&) {
        // The connection is being given up anyway.
      }
      throw;
    }
    session.close();
  } catch (const Poco::Exception& error) {
    throw std::runtime_error("could not deliver by way of " + server + ": " + error.displayText());
  }
}

}  // namespace mail
