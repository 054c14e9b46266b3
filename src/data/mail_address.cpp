// Mail-address checks, tested in the order the rules are listed.
#include "data/mail_address.h"

#include <array>

#include "util/ascii.h"
#include "util/encoding.h"

namespace data {
namespace {

bool containsAny(std::string_view text, std::initializer_list<std::string_view> needles) {
  for (std::string_view needle : needles) {
    if (text.find(needle) != std::string_view::npos) return true;
  }
  return false;
}

bool addressChar(char c) {
  return util::isAsciiLetter(c) || util::isDigitChar(c) || c == '.' || c == '-' || c == '_';
}

bool onlyAddressChars(std::string_view text) {
  for (char c : text) {
    if (!addressChar(c)) return false;
  }
  return true;
}

}  // namespace

bool IsInvalidEMail(std::string_view text) {
  if (util::trimBlanks(text).empty()) return true;
  // The lower-case form is what is searched; the capital umlauts fold onto the small ones.
  const std::string lower = util::toLowerAscii(text);
  if (containsAny(lower, {" ", "\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F", "\xC3\x84", "\xC3\x96", "\xC3\x9C",
                          "\xE1\xBA\x9E", "[", "]", "(", ")", ":", ".."})) {
    return true;
  }
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || at == text.size() - 1) return true;
  const std::string_view domain = text.substr(at + 1);
  if (domain.find('@') != std::string_view::npos) return true;
  if (util::countCodePoints(domain) < 2) return true;
  // A domain that begins or ends with a dot ("a@b.cd.") names no host a mail can reach.
  return domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.';
}

bool IsValidEMailAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || text.find("..") != std::string_view::npos) return false;
  const std::string_view name = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (name.empty() || domain.size() < 4) return false;
  const std::size_t dot = domain.find('.');
  if (dot == std::string_view::npos || domain.size() - dot - 1 < 2) return false;
  return onlyAddressChars(name) && onlyAddressChars(domain);
}

}  // namespace data
