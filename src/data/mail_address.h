// The two mail-address checks: a strict one for contacts and a character-set one for
// the configuration's sender and catering addresses.
#pragma once

#include <string_view>

namespace data {

// True when `text` is not an acceptable contact mail address: blank; holding a space,
// a German umlaut or sharp s (either case), "[", "]", "(", ")", ":" or ".."; without
// "@" or with it first or last; with a second "@"; with a domain (after the "@") shorter
// than two characters, without "." or beginning or ending with ".".
bool IsInvalidEMail(std::string_view text);

// True when `text` is a mail address by the configuration check: it holds "@" and no
// ".."; the part before the first "@" is not empty and the part after it has at least
// four characters, with its first "." at least two characters before its end; both parts
// hold only ASCII letters, digits, ".", "-" and "_".
bool IsValidEMailAddress(std::string_view text);

}  // namespace data
