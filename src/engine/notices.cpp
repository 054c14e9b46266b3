// Composing the notices of a save and of a delete, and storing them in the
// outbox.
#include "engine/notices.h"

#include "config/config.h"
#include "data/lookups.h"
#include "data/mail_address.h"
#include "db/connection.h"
#include "db/error.h"
#include "engine/booking_rights.h"
#include "engine/notice_recipients.h"
#include "engine/outbox.h"
#include "engine/schedule.h"
#include "util/system_user.h"
#include "util/text.h"
#include "util/translate.h"

namespace engine {
namespace {

// The contacts of the resource the notices of a save concern: those of the
// loaded booking's resource when one is loaded, else those of the booking's.
std::string resourceContacts(TSchedule& engine) {
  const std::string& resource = engine.OldMeetRec.Resource.empty() ? engine.MeetRec.Resource.str()
                                                                     : engine.OldMeetRec.Resource.str();
  return data::ResourceEmailContacts(engine.connection(), resource);
}

// Runs `compose`; a failure that is not the database's (a template the code
// cannot read) is logged and the change goes on without that notice. A database
// error ends the change as every database error does.
template <class Compose>
void composeSafely(TSchedule& engine, Compose&& compose) {
  try {
    compose();
  } catch (const db::Error&) {
    throw;
  } catch (const std::exception& error) {
    engine.configuration().AppendErrorLog(std::string("Notice not composed: ") + error.what());
  }
}

std::string joinAddresses(const std::vector<std::string>& addresses) {
  std::string text;
  for (const std::string& address : addresses) {
    if (!text.empty()) text += ", ";
    text += address;
  }
  return text;
}

}  // namespace

void TSchedule::ComposeNotice(std::string to, std::string cc, NoticeSender sender, std::string subject,
                              std::string body) {
  config::TMail& mail = config_.Mail;
  if (!mail.DefaultFromEMailAddress.empty()) {
    mail.MailFrom = mail.DefaultFromEMailAddress;
  } else {
    mail.MailFrom = (sender == NoticeSender::kServerAccount ? util::WindowsUserName() : config_.LoginID) + mail.Domain;
  }
  // Header values are single lines: a line break typed into a field that a
  // subject template shows would otherwise start a header of its own.
  mail.MailFrom = data::mailHeaderText(mail.MailFrom);
  mail.MailSubject = data::mailHeaderText(subject);
  mail.MailBody = std::move(body);
  const NoticeRecipients recipients = chooseNoticeRecipients(db_, config_, mail.MailSubject, to, cc);
  mail.MailTo = joinAddresses(recipients.to);
  mail.MailCC = joinAddresses(recipients.cc);
  // A notice nobody is to receive is composed (the fields show it) but not
  // sent.
  if (mail.MailTo.empty() && mail.MailCC.empty()) return;
  enqueueMail(db_, mail, config_.clock().now());
}

void composeRequestNotices(TSchedule& engine) {
  composeSafely(engine, [&] {
    const config::TConfig& config = engine.configuration();
    const TMeetRec& booking = engine.MeetRec;
    if (!config.RequireBookingApproval) return;
    if (isPlainUser(config.AccessLevel)) {
      const config::EMailTemplate& request = config.RequestEMailScript;
      engine.ComposeNotice(resourceContacts(engine), {}, NoticeSender::kServerAccount,
                           engine.FillTemplate(booking, request.Subject), engine.FillTemplate(booking, request.Body));
    }
    if (mayApprove(config.AccessLevel) && booking.Status == "P" && engine.OldMeetRec.Status == "Q") {
      const std::string address = data::ContactEMail(engine.connection(), booking.Contact);
      if (address.empty()) return;
      const config::EMailTemplate& approved = config.ApprovedEMailScript;
      engine.ComposeNotice(address, {}, NoticeSender::kServerAccount, engine.FillTemplate(booking, approved.Subject),
                           engine.FillTemplate(booking, approved.Body));
    }
  });
}

void composeSavedNotices(TSchedule& engine) {
  composeSafely(engine, [&] {
    const config::TConfig& config = engine.configuration();
    const TMeetRec& booking = engine.MeetRec;
    const std::string contacts = resourceContacts(engine);
    const bool catering = !config.CateringEmail.empty() && !booking.Catering.empty();
    if (!((config.Mail.NotifyAttendees && !booking.Attendees.empty()) ||
          (config.Mail.RemindResourceContact && !contacts.empty()) || catering)) {
      return;
    }
    const config::EMailTemplate& script =
        config.BookingAction == "E" ? config.ChangedEMailScript : config.AddedEMailScript;
    const std::string subject = engine.FillTemplate(booking, script.Subject);
    const std::string body = engine.FillTemplate(booking, script.Body);
    engine.ComposeNotice(contacts, booking.Attendees, NoticeSender::kServerAccount, subject, body);
    for (int index = 0;; ++index) {
      const std::string item = util::GetField(booking.Equipment, ';', index);
      if (item.empty()) break;
      engine.ComposeNotice(data::ResourceEmailContacts(engine.connection(), item), {}, NoticeSender::kServerAccount,
                           subject, body + "\r\n" + util::TranslateText("Equipment needed:") + " " + item);
    }
    if (catering) {
      const config::EMailTemplate& script = config.CateringEMailScript;
      engine.ComposeNotice(config.CateringEmail, {}, NoticeSender::kServerAccount,
                           engine.FillTemplate(booking, script.Subject) + subject,
                           body + engine.FillTemplate(booking, script.Body));
    }
  });
}

void composeDeleteNotices(TSchedule& engine) {
  composeSafely(engine, [&] {
    const config::TConfig& config = engine.configuration();
    const TMeetRec& booking = engine.OldMeetRec;
    if (mayReject(config.AccessLevel) && config.RequireBookingApproval && booking.Status == "Q") {
      const config::EMailTemplate& rejection = config.RejectionEMailScript;
      engine.ComposeNotice(data::ContactEMail(engine.connection(), booking.Contact), {}, NoticeSender::kLogin,
                           engine.FillTemplate(booking, rejection.Subject),
                           engine.FillTemplate(booking, rejection.Body));
    }
    const std::string contacts = data::ResourceEmailContacts(engine.connection(), booking.Resource);
    if ((config.Mail.NotifyAttendees && !booking.Attendees.empty()) || !contacts.empty() ||
        !booking.Catering.empty()) {
      const config::EMailTemplate& deletion = config.DeletionEMailScript;
      engine.ComposeNotice(booking.Attendees, contacts, NoticeSender::kLogin, engine.FillTemplate(booking, deletion.Subject),
                           engine.FillTemplate(booking, deletion.Body));
    }
  });
}

}  // namespace engine
