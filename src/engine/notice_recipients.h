// Who a notice may go to: the recipient texts read strictly, addresses the
// organisation does not know passed over unless the settings allow them, and no
// more than a set number of recipients per notice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace config {
class TConfig;
}
namespace db {
class Connection;
}

namespace engine {

struct NoticeRecipients {
  std::vector<std::string> to;  // plain addresses (data::isMailAddress), safe on an SMTP line
  std::vector<std::string> cc;
};

// The recipients of a notice from its "to" and "copy" texts (entries separated
// by "," or ";"):
// 1. entries that are not exactly one address (data::parseRecipients) are
// refused;
// 2. unless MailOptions AllowOutsideRecipients is on, an address is kept only
// when a
//    contact, a user (login + Domain), a resource's contacts or the catering
//    address holds it (letter case aside): the addresses the administrators
//    keep;
// 3. the first MailOptions MaxRecipients addresses are kept, "to" before
// "copy", and an
//    address already in "to" is not repeated in "copy".
// Each entry left out is named in the error log with `subject`, so the sender
// of a booking can be told why someone got nothing. Throws db::Error.
NoticeRecipients chooseNoticeRecipients(db::Connection& db, const config::TConfig& config, std::string_view subject,
                                        std::string_view to, std::string_view cc);

}  // namespace engine
