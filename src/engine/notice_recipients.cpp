// Choosing the recipients of a notice: strict reading, known addresses, the
// cap.
#include "engine/notice_recipients.h"

#include <unordered_set>

#include "config/config.h"
#include "data/mail_address.h"
#include "db/connection.h"
#include "util/ascii.h"

namespace engine {
namespace {

// Keeps a log line short however many addresses a notice has.
constexpr std::size_t kNamedInLog = 10;  // addresses named per log line; the rest are counted

// Twelve entries give the first ten separated by commas, then " and 2 more".
std::string listed(const std::vector<std::string>& entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size() && i < kNamedInLog; ++i) {
    if (i > 0) text += ", ";
    text += entries[i];
  }
  if (entries.size() > kNamedInLog) text += " and " + std::to_string(entries.size() - kNamedInLog) + " more";
  return text;
}

// The addresses the administrators keep, in lower case: contacts, users,
// resources' contacts and the catering address.
std::unordered_set<std::string> knownAddresses(db::Connection& db, const config::TConfig& config) {
  // A set, because each recipient of the notice is looked up in it. Lower case on both sides makes
  // the comparison ignore the case of ASCII letters.
  std::unordered_set<std::string> known;
  // One stored text may hold several addresses; entries the parser refuses do not become known.
  const auto addAll = [&known](std::string_view text) {
    for (const std::string& address : data::parseRecipients(text).addresses) known.insert(util::toLowerAscii(address));
  };
  for (const char* sql : {"SELECT EMail FROM Contacts WHERE EMail IS NOT NULL",
                          "SELECT EmailContacts FROM Resources WHERE "
                          "EmailContacts IS NOT NULL"}) {
    auto rows = db.prepare(sql);
    while (rows->step()) addAll(rows->column(0).asText());
  }
  // A user's address is the login followed by the domain, as the sender of
  // their notices.
  if (!config.Mail.Domain.empty()) {
    // The domain is appended to the login with nothing between them, so the setting has to bring
    // its own separator.
    auto logins = db.prepare("SELECT LoginID FROM Security");
    while (logins->step()) addAll(logins->column(0).asText() + config.Mail.Domain);
  }
  addAll(config.CateringEmail);
  return known;
}

}  // namespace

// Sorts the entries into those sent to, refused, outside and over the cap. Each group left out
// gets its own log line, and none of them stops the notice for the remaining recipients.
NoticeRecipients chooseNoticeRecipients(db::Connection& db, const config::TConfig& config, std::string_view subject,
                                        std::string_view to, std::string_view cc) {
  const std::string notice = "Notice \"" + data::shownText(subject, 80) + "\": ";
  data::RecipientList toList = data::parseRecipients(to);
  data::RecipientList ccList = data::parseRecipients(cc);
  // Only the refused list is moved out; the addresses in `toList` are still needed below.
  std::vector<std::string> refused = std::move(toList.refused);
  refused.insert(refused.end(), ccList.refused.begin(), ccList.refused.end());
  if (!refused.empty()) {
    config.AppendErrorLog(notice + "not sent to " + std::to_string(refused.size()) +
                          " entries that are not one mail address each: " + listed(refused));
  }

  std::vector<std::string> outside;
  std::unordered_set<std::string> known;
  // The known addresses take several queries, so they are read only when the check is on and there
  // is an address to check.
  const bool checkKnown =
      !config.Mail.AllowOutsideRecipients && !(toList.addresses.empty() && ccList.addresses.empty());
  if (checkKnown) known = knownAddresses(db, config);
  std::unordered_set<std::string> taken;
  std::vector<std::string> dropped;
  // A setting of zero or less gives a cap of 0, which means no recipients at all, not an unlimited
  // number.
  const std::size_t cap = config.Mail.MaxRecipients > 0 ? static_cast<std::size_t>(config.Mail.MaxRecipients) : 0;
  NoticeRecipients chosen;
  const auto choose = [&](std::vector<std::string>& addresses, std::vector<std::string>& into) {
    for (std::string& address : addresses) {
      // The lower-case form serves only for comparing; the address is passed on as it was written.
      std::string folded = util::toLowerAscii(address);
      // Tested before the address is counted, so outside addresses use up none of the cap.
      if (checkKnown && !known.contains(folded)) {
        outside.push_back(std::move(address));
      } else if (!taken.insert(std::move(folded)).second) {
        continue;
      } else if (taken.size() > cap) {
        dropped.push_back(std::move(address));
      } else {
        into.push_back(std::move(address));
      }
    }
  };
  // To goes before Cc and both share `taken`: an address in both lists stays in To only, and the
  // To list has first claim on the cap.
  choose(toList.addresses, chosen.to);
  choose(ccList.addresses, chosen.cc);

  if (!outside.empty()) {
    config.AppendErrorLog(notice + "not sent to " + std::to_string(outside.size()) +
                          " addresses outside the contacts and users "
                          "(MailOptions AllowOutsideRecipients is off): " +
                          listed(outside));
  }
  if (!dropped.empty()) {
    config.AppendErrorLog(notice + "sent to the first " + std::to_string(cap) + " recipients only (MailOptions " +
                          "MaxRecipients); not sent to " + std::to_string(dropped.size()) + ": " + listed(dropped));
  }
  // Both lists may be empty here, when every entry was left out or none was given.
  return chosen;
}

}  // namespace engine
