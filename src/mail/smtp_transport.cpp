// Building the message and talking SMTP.
#include "mail/smtp_transport.h"

#include <Poco/Exception.h>
#include <Poco/Net/MailMessage.h>
#include <Poco/Net/MailRecipient.h>
#include <Poco/Net/SMTPClientSession.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/StringPartSource.h>
#include <Poco/Timespan.h>

#include "engine/outbox.h"
#include "mail/recipients.h"

namespace mail {
namespace {

using Poco::Net::MailMessage;
using Poco::Net::MailRecipient;

// The domain of the sender's address for the Message-ID; "localhost" without one.
std::string messageIdDomain(const std::string& from) {
  const std::size_t at = from.rfind('@');
  if (at == std::string::npos || at + 1 == from.size()) return "localhost";
  std::string domain = from.substr(at + 1);
  while (!domain.empty() && domain.back() == '>') domain.pop_back();
  return domain.empty() ? "localhost" : domain;
}

// Fills `message` (POCO's messages cannot be copied or moved).
void buildMessage(const engine::OutboxMail& mail, MailMessage& message) {
  message.setSender(mail.from);
  for (const std::string& address : ParseRecipients(mail.to)) {
    message.addRecipient(MailRecipient(MailRecipient::PRIMARY_RECIPIENT, address));
  }
  for (const std::string& address : ParseRecipients(mail.cc)) {
    message.addRecipient(MailRecipient(MailRecipient::CC_RECIPIENT, address));
  }
  if (message.recipients().empty()) {
    throw UndeliverableMail("no mail address among the recipients \"" + mail.to + "\" and \"" + mail.cc + "\"");
  }
  message.setSubject(MailMessage::encodeWord(mail.subject, "UTF-8"));
  // The outbox row identifies the notice, so a repeated attempt carries the same ID.
  message.set("Message-ID", "<quorval-notice-" + std::to_string(mail.id) + "@" + messageIdDomain(mail.from) + ">");
  // A part of its own: the body survives (setContent is dropped once parts exist).
  message.addContent(new Poco::Net::StringPartSource(mail.body, "text/plain; charset=UTF-8"),
                     MailMessage::ENCODING_QUOTED_PRINTABLE);
}

}  // namespace

void SmtpTransport::send(const engine::OutboxMail& mail, const SmtpSettings& settings) {
  MailMessage message;
  buildMessage(mail, message);
  const Poco::Timespan timeout(std::chrono::duration_cast<std::chrono::microseconds>(timeout_).count());
  const std::string server = settings.host + ":" + std::to_string(settings.port);
  try {
    Poco::Net::StreamSocket socket;
    socket.connect(Poco::Net::SocketAddress(settings.host, settings.port), timeout);
    Poco::Net::SMTPClientSession session(socket);
    session.setTimeout(timeout);
    try {
      if (settings.authentication) {
        session.login(Poco::Net::SMTPClientSession::AUTH_LOGIN, settings.login, settings.password);
      } else {
        session.login();
      }
      session.sendMessage(message);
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
