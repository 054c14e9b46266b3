// The mail-address checks (a strict one for contacts and a character-set one
// for the configuration's sender and catering addresses), and the reading of
// recipient texts into addresses that are safe to put on an SMTP command line
// or into a header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// True when `text` is not an acceptable contact mail address: blank; holding a
// space, a German umlaut or sharp s (either case), "[", "]", "(", ")", ":" or
// ".."; without
// "@" or with it first or last; with a second "@"; with a domain (after the
// "@") shorter than two characters, without "." or beginning or ending with
// ".".
bool IsInvalidEMail(std::string_view text);

// True when `text` is a mail address by the configuration check: it holds "@"
// and no
// ".."; the part before the first "@" is not empty and the part after it has at
// least four characters, with its first "." at least two characters before its
// end; both parts hold only ASCII letters, digits, ".", "-" and "_".
bool IsValidEMailAddress(std::string_view text);

// One address with the name it was written with ("Ann Lee <ann@example.org>").
struct Mailbox {
  std::string name;     // without its quotes; may be empty
  std::string address;  // the plain address, always isMailAddress
};

// True when `text` is one plain ASCII address: an atom-and-dot local part of at
// most 64 characters, one "@", a domain of letters, digits and hyphens in
// dot-separated labels; 254 characters at most. No blank, quote, bracket or
// control character can pass, so the address is safe on an SMTP command line.
bool isMailAddress(std::string_view text);

// One recipient entry: "address", "Name <address>" or "\"Name\" <address>",
// blanks around it ignored. Empty when the entry is not exactly one such
// address: it holds a control character (CR and LF included), a second "<", ">"
// or unquoted "@" beside the address, or an address isMailAddress refuses.
std::optional<Mailbox> parseMailbox(std::string_view entry);

// The recipients of a text users type: entries separated by "," or ";" (not
// inside double quotes).
struct RecipientList {
  std::vector<std::string> addresses;  // in order, repeats (ignoring case) left out
  std::vector<std::string> refused;    // entries that looked like addresses but
                                       // failed, shown by shownText
};
// Entries without "@", "<" or a control character are names and are passed over
// quietly; empty entries too.
RecipientList parseRecipients(std::string_view text);

// `text` made safe as one header value: every control character (CR, LF and tab
// included) becomes a blank, and runs of blanks so made become one.
std::string mailHeaderText(std::string_view text);

// `text` for a log line: control characters written as \r, \n or \xHH, cut to
// `limit` bytes with "..." after.
std::string shownText(std::string_view text, std::size_t limit = 200);

}  // namespace data
